// Install-attribution service: start tracking, conversion data as events, attribution id, events.
#pragma once

#include <map>
#include <string>

#include "core/brindle/event.h"

namespace lido::platform {

struct AttributionSettings {
  std::string DeveloperKey;  // a deployment secret, never built into the program
  std::string AppId;
  bool Debug = false;
};

class IInstallAttribution {
 public:
  virtual ~IInstallAttribution() = default;
  // Configures the service and starts tracking; conversion data follows through the events.
  virtual void Start(const AttributionSettings& settings) = 0;
  virtual std::string AttributionId() = 0;
  virtual void TrackRichEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
  virtual void TrackEvent(const std::string& name, const std::string& value) = 0;

  // The service's answer (a JSON text) or its error text.
  brindle::Event<std::string> ConversionDataReceived;
  brindle::Event<std::string> ConversionDataFailed;
};

}  // namespace lido::platform
