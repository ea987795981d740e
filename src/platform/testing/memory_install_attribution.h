// In-memory install attribution: records start and events; the test raises the answers.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/install_attribution.h"

namespace lido::platform {

class MemoryInstallAttribution final : public IInstallAttribution {
 public:
  void Start(const AttributionSettings& s) override {
    settings = s;
    ++startCount;
  }
  std::string AttributionId() override {
    ++idRequests;
    return attributionId;
  }
  void TrackRichEvent(const std::string& name, const std::map<std::string, std::string>& values) override {
    richEvents.emplace_back(name, values);
  }
  void TrackEvent(const std::string& name, const std::string& value) override { events.emplace_back(name, value); }

  AttributionSettings settings;
  int startCount = 0;
  std::string attributionId = "test-attribution-id";
  int idRequests = 0;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> richEvents;
  std::vector<std::pair<std::string, std::string>> events;
};

}  // namespace lido::platform
