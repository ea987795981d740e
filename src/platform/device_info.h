// Facts about the device and the installed application, and the advertising identifier.
#pragma once

#include <string>
#include <vector>

namespace lido::platform {

struct DeviceFacts {
  std::string UniqueIdentifier;
  std::string OperatingSystem;   // a description such as "Linux 6.1 x86_64"
  std::string PlatformName;      // "Android", "IPhonePlayer", "LinuxPlayer", ...
  std::string AppVersion;
  std::string CompanyName;
  std::string ProductName;
  std::string BundleIdentifier;
  std::string EngineVersion;
  std::string SystemLanguage;
  std::vector<std::string> HostAddresses;  // what the device's own host name resolves to, in order
};

// The advertising id, or why it could not be had (then Id is empty).
struct AdvertisingIdResult {
  std::string Id;
  std::string Error;
};

class IDeviceInfo {
 public:
  virtual ~IDeviceInfo() = default;
  virtual const DeviceFacts& Facts() const = 0;
  // Asks the advertising-id service each time; it may fail or answer empty.
  virtual AdvertisingIdResult AdvertisingId() = 0;
};

}  // namespace lido::platform
