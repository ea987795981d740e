// Device facts set by the test; the advertising id can be made to fail.
#pragma once

#include <string>

#include "platform/device_info.h"

namespace lido::platform {

class MemoryDeviceInfo final : public IDeviceInfo {
 public:
  MemoryDeviceInfo() {
    facts.UniqueIdentifier = "test-device-0001";
    facts.OperatingSystem = "TestOS 1.0";
    facts.PlatformName = "LinuxPlayer";
    facts.AppVersion = "0.0.0";
    facts.CompanyName = "Lido";
    facts.ProductName = "Lido";
    facts.BundleIdentifier = "lido.test";
    facts.EngineVersion = "test";
    facts.SystemLanguage = "English";
    facts.HostAddresses = {"127.0.0.1"};
  }

  const DeviceFacts& Facts() const override { return facts; }
  AdvertisingIdResult AdvertisingId() override {
    ++advertisingIdRequests;
    if (!advertisingIdError.empty()) return {"", advertisingIdError};
    return {advertisingId, ""};
  }

  DeviceFacts facts;
  std::string advertisingId = "00000000-0000-0000-0000-000000000000";
  std::string advertisingIdError;  // non-empty: the service fails with this text
  int advertisingIdRequests = 0;
};

}  // namespace lido::platform
