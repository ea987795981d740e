// Device Device set by the test; the advertising id can be made to fail.
#pragma once

#include <string>

#include "platform/device_info.h"

namespace lido::platform {

class MemoryDeviceInfo final : public IDeviceInfo {
 public:
  MemoryDeviceInfo() {
    Device.UniqueIdentifier = "test-device-0001";
    Device.OperatingSystem = "TestOS 1.0";
    Device.PlatformName = "LinuxPlayer";
    Device.AppVersion = "0.0.0";
    Device.CompanyName = "Lido";
    Device.ProductName = "Lido";
    Device.BundleIdentifier = "lido.test";
    Device.EngineVersion = "test";
    Device.SystemLanguage = "English";
    Device.HostAddresses = {"127.0.0.1"};
  }

  const DeviceFacts& Facts() const override { return Device; }
  AdvertisingIdResult AdvertisingId() override {
    ++AdIdRequests;
    if (!AdIdError.empty()) return {"", AdIdError};
    return {AdId, ""};
  }

  DeviceFacts Device;
  std::string AdId = "00000000-0000-0000-0000-000000000000";
  std::string AdIdError;  // non-empty: the service fails with this text
  int AdIdRequests = 0;
};

}  // namespace lido::platform
