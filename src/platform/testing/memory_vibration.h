// Records haptic Impacts and Vibrations.
#pragma once

#include <utility>
#include <vector>

#include "platform/vibration.h"

namespace lido::platform {

class MemoryVibration final : public IVibration {
 public:
  void HapticImpact(int level) override { Impacts.push_back(level); }
  void Vibrate(long durationMilliseconds, int amplitude) override {
    Vibrations.emplace_back(durationMilliseconds, amplitude);
  }
  std::vector<int> Impacts;
  std::vector<std::pair<long, int>> Vibrations;  // (duration ms, amplitude)
};

}  // namespace lido::platform
