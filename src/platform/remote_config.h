// Remote configuration: settings that arrive some time after start, then read as floats by key.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/brindle/event.h"

namespace lido::platform {

class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;
  // How many settings arrived; 0 before completion or when none came.
  virtual std::size_t SettingCount() const = 0;
  // Absent when the key was not delivered or is not a number.
  virtual std::optional<float> GetFloat(const std::string& key) const = 0;

  // Raised once the fetch has finished, successfully or not.
  brindle::Event<> Completed;
};

}  // namespace lido::platform
