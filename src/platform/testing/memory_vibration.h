// Records haptic impacts and vibrations.
#pragma once

#include <utility>
#include <vector>

#include "platform/vibration.h"

namespace lido::platform {

class MemoryVibration final : public IVibration {
 public:
  void HapticImpact(int level) override { impacts.push_back(level); }
  void Vibrate(long durationMilliseconds, int amplitude) override {
    vibrations.emplace_back(durationMilliseconds, amplitude);
  }
  std::vector<int> impacts;
  std::vector<std::pair<long, int>> vibrations;  // (duration ms, amplitude)
};

}  // namespace lido::platform
