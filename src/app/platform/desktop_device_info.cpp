/*
 * Gathers the device facts once, in the constructor, so that Facts only hands out what was stored.
 * The identifier comes from the preference store, or is made and saved there on the first run; the
 * rest is read from the system and the locale variables or is fixed.
 */
#include "app/platform/desktop_device_info.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <random>

namespace lido::app {

namespace {

// 32 hex digits carry 128 random bits, four from each draw.
std::string NewDeviceId() {
  std::random_device entropy;
  static const char hex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += hex[entropy() % 16];
  return id;
}

std::string LocaleText() {
  // LC_ALL overrides LC_MESSAGES, which overrides LANG; an empty variable counts as unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v != nullptr && *v != '\0') return v;
  return {};
}

}  // namespace

std::string DesktopDeviceInfo::LanguageOfLocale(const std::string& locale) {
  if (locale.rfind("zh", 0) != 0) return "English";
  // Traditional is tested first, so "zh_Hant_CN" counts as Traditional despite its CN.
  if (locale.find("TW") != std::string::npos || locale.find("HK") != std::string::npos ||
      locale.find("Hant") != std::string::npos)
    return "ChineseTraditional";
  if (locale.find("CN") != std::string::npos || locale.find("SG") != std::string::npos ||
      locale.find("Hans") != std::string::npos)
    return "ChineseSimplified";
  return "Chinese";
}

DesktopDeviceInfo::DesktopDeviceInfo(brindle::IPreferenceStore& store, std::string appVersion) {
  auto id = store.GetString(DeviceIdKey);
  if (!id || id->empty()) {
    id = NewDeviceId();
    store.SetString(DeviceIdKey, *id);
    // Flushed at once, so the next start finds the same identifier even if this run ends abruptly.
    store.Flush();
  }
  facts_.UniqueIdentifier = *id;
  utsname u{};
  facts_.OperatingSystem = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release + " " + u.machine : "Linux";
  facts_.PlatformName = "LinuxPlayer";
  facts_.AppVersion = std::move(appVersion);
  facts_.CompanyName = "Lido";
  facts_.ProductName = "Lido";
  facts_.BundleIdentifier = "lido.desktop";
  // Reads the stored field because appVersion has been moved from.
  facts_.EngineVersion = "lido " + facts_.AppVersion;
  facts_.SystemLanguage = LanguageOfLocale(LocaleText());
  // The interfaces' own IPv4 addresses, read locally (no name lookup, nothing leaves the machine).
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
      // An interface may have no address at all, so null is checked before the family is read.
      if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
      char text[INET_ADDRSTRLEN] = {};
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
      if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) facts_.HostAddresses.emplace_back(text);
    }
    freeifaddrs(list);
  }
}

}  // namespace lido::app
