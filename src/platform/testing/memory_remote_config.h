// In-memory remote configuration: the test sets the settings and completes the fetch.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/remote_config.h"

namespace lido::platform {

class MemoryRemoteConfig final : public IRemoteConfig {
 public:
  std::size_t SettingCount() const override { return settings.size(); }
  std::optional<float> GetFloat(const std::string& key) const override {
    auto it = settings.find(key);
    if (it == settings.end()) return std::nullopt;
    return it->second;
  }
  // Delivers the given settings and raises Completed.
  void Complete(std::map<std::string, float> delivered) {
    settings = std::move(delivered);
    Completed.Invoke();
  }

  std::map<std::string, float> settings;
};

}  // namespace lido::platform
