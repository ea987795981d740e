// In-memory install attribution: records start and events; the test raises the answers.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/install_attribution.h"

namespace lido::platform {

// Calls are stored for the test to inspect, and starting raises no conversion event: the test
// invokes ConversionDataReceived or ConversionDataFailed when it wants an answer.
class MemoryInstallAttribution final : public IInstallAttribution {
 public:
  void Start(const AttributionSettings& s) override {
    // A repeated start overwrites the settings, while StartCount still shows how often it
    // happened.
    Settings = s;
    ++StartCount;
  }
  std::string AttributionId() override {
    // Counted on every call, so a test can tell whether the caller asks again or keeps the id.
    ++IdRequests;
    return Id;
  }
  void TrackRichEvent(const std::string& name, const std::map<std::string, std::string>& values) override {
    RichEvents.emplace_back(name, values);
  }
  void TrackEvent(const std::string& name, const std::string& value) override { Events.emplace_back(name, value); }

  AttributionSettings Settings;
  int StartCount = 0;
  std::string Id = "test-attribution-id";
  int IdRequests = 0;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> RichEvents;
  std::vector<std::pair<std::string, std::string>> Events;
};

}  // namespace lido::platform
