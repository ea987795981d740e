// In-memory remote configuration: the test sets the Settings and completes the fetch.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/remote_config.h"

namespace lido::platform {

class MemoryRemoteConfig final : public IRemoteConfig {
 public:
  std::size_t SettingCount() const override { return Settings.size(); }
  std::optional<float> GetFloat(const std::string& key) const override {
    auto it = Settings.find(key);
    if (it == Settings.end()) return std::nullopt;
    return it->second;
  }
  // Delivers the given Settings and raises Completed.
  void Complete(std::map<std::string, float> delivered) {
    Settings = std::move(delivered);
    Completed.Invoke();
  }

  std::map<std::string, float> Settings;
};

}  // namespace lido::platform
