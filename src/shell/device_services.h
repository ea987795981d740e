// The sound setting, device vibration and the screen-sleep guard.
#pragma once

#include <functional>
#include <string>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"

namespace brindle {
class FrameLoop;
class IPreferenceStore;
}  // namespace brindle
namespace lido::platform {
class IVibration;
}

namespace orbis {

// The sound setting, stored under "Sounds" as 1 or 0 (default on).
class SettingsManager {
 public:
  static constexpr const char* SoundsKey = "Sounds";
  explicit SettingsManager(brindle::IPreferenceStore& store) : store_(store) {}
  bool Sounds() const;
  void Sounds(bool on);

 private:
  brindle::IPreferenceStore& store_;
};

class DeviceVibration {
 public:
  // force 0..1 (clamped). iPhone: a haptic impact of level 1, 2 or 3 by thirds; Android: a vibration
  // of duration 1 with amplitude force × 255 to the nearest integer; other platforms: nothing.
  static void Vibrate(lido::platform::IVibration& vibration, const std::string& platformName, float force);
};

enum class SleepTimeoutType { NeverSleep = 0, SystemSetting = 1 };

// Keeps the screen awake while the player touches it; after a minute without input the device's own
// sleep setting applies again, until the next touch.
class ScreenTimeoutManager {
 public:
  static constexpr double MAX_ALLOWED_NO_INPUT_TIME = 60.0;
  static constexpr int NeverSleepValue = -1;
  static constexpr int SystemSettingValue = -2;

  // applySleepTimeout receives the platform's value (-1 or -2). Neither is owned.
  ScreenTimeoutManager(brindle::FrameLoop& frames, std::function<void(int)> applySleepTimeout);

  // The front-end's pointer state, read once per frame.
  void SetPointerHeld(bool held) { pointerHeld_ = held; }
  SleepTimeoutType Current() const { return current_; }

  brindle::Event<> NoInputLimitPassed;

 private:
  void Update();
  void Touch();
  void Apply(SleepTimeoutType type);
  brindle::Routine CheckNoInput();

  brindle::FrameLoop& frames_;
  std::function<void(int)> apply_;
  bool pointerHeld_ = false;
  double lastTouch_ = 0.0;
  SleepTimeoutType current_ = SleepTimeoutType::NeverSleep;
  brindle::Subscription update_, pause_, limit_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace orbis
