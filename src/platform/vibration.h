// Device vibration: a haptic impact where the device has one, else a timed vibration.
#pragma once

namespace lido::platform {

class IVibration {
 public:
  virtual ~IVibration() = default;
  // level 1 (light) to 3 (heavy).
  virtual void HapticImpact(int level) = 0;
  // amplitude 1 to 255.
  virtual void Vibrate(long durationMilliseconds, int amplitude) = 0;
};

}  // namespace lido::platform
