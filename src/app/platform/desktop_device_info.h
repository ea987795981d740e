// Device facts of the desktop: the operating system, the interfaces' addresses, the locale's language,
// and an identifier made once and kept in the preference store.
#pragma once

#include <string>

#include "core/brindle/preference_store.h"
#include "platform/device_info.h"

namespace lido::app {

class DesktopDeviceInfo final : public platform::IDeviceInfo {
 public:
  static constexpr const char* DeviceIdKey = "LidoDeviceId";

  // The store keeps the identifier; it is not owned.
  DesktopDeviceInfo(brindle::IPreferenceStore& store, std::string appVersion);
  const platform::DeviceFacts& Facts() const override { return facts_; }
  // There is no advertising-id service on the desktop: always empty, never an error.
  platform::AdvertisingIdResult AdvertisingId() override { return {}; }

  // The language name of a locale text such as "zh_TW.UTF-8": "ChineseTraditional", "ChineseSimplified",
  // "Chinese", else "English".
  static std::string LanguageOfLocale(const std::string& locale);

 private:
  platform::DeviceFacts facts_;
};

}  // namespace lido::app
