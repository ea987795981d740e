/*
 * Stores the sound switch, turns a force into a platform vibration, and controls when the screen
 * may sleep. The sleep guard combines a per-frame pointer check with a routine that waits for the
 * idle limit; both share lastTouch_, and the limit event switches the device back to its own
 * setting.
 */
#include "shell/device_services.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/brindle/frame_loop.h"
#include "core/brindle/preference_store.h"
#include "platform/vibration.h"

namespace orbis {

// Only a stored 1 means on; a missing value counts as 1.
bool SettingsManager::Sounds() const { return store_.GetInt(SoundsKey).value_or(1) == 1; }

void SettingsManager::Sounds(bool on) {
  store_.SetInt(SoundsKey, on ? 1 : 0);
  store_.Flush();
}

void DeviceVibration::Vibrate(lido::platform::IVibration& vibration, const std::string& platformName, float force) {
  // NaN would pass through clamp unchanged and make the integer conversion below undefined.
  if (!std::isfinite(force)) return;
  force = std::clamp(force, 0.0f, 1.0f);
  if (platformName == "IPhonePlayer") {
    // The bounds belong to the upper level: 0.33 gives 2 and 0.66 gives 3, while 0 still gives 1.
    vibration.HapticImpact(force < 0.33f ? 1 : force < 0.66f ? 2 : 3);
  } else if (platformName == "Android") {
    vibration.Vibrate(1, static_cast<int>(std::nearbyint(force * 255.0f)));
  }
}

ScreenTimeoutManager::ScreenTimeoutManager(brindle::FrameLoop& frames, std::function<void(int)> applySleepTimeout)
    : frames_(frames), apply_(std::move(applySleepTimeout)), host_(frames) {
  lastTouch_ = frames_.Time();
  limit_ = NoInputLimitPassed.Subscribe([this] { Apply(SleepTimeoutType::SystemSetting); }, "ScreenTimeoutManager",
                                        "OnNoInput");
  Apply(SleepTimeoutType::NeverSleep);
  host_.Start(CheckNoInput());
  update_ = frames_.OnUpdate([this] { Update(); }, {}, "ScreenTimeoutManager.Update");
  pause_ = frames_.ApplicationPause.Subscribe(
      [this](bool paused) {
        if (!paused) Touch();
      },
      "ScreenTimeoutManager", "OnApplicationPause");
}

void ScreenTimeoutManager::Update() {
  if (pointerHeld_) Touch();
}

void ScreenTimeoutManager::Touch() {
  lastTouch_ = frames_.Time();
  // While the screen is kept awake, the running routine picks up the new lastTouch_ by itself.
  // Once the limit has passed, that routine is finished and a new one must be started.
  if (current_ == SleepTimeoutType::SystemSetting) {
    Apply(SleepTimeoutType::NeverSleep);
    host_.StopAll();
    host_.Start(CheckNoInput());
  }
}

void ScreenTimeoutManager::Apply(SleepTimeoutType type) {
  current_ = type;
  if (apply_) apply_(type == SleepTimeoutType::NeverSleep ? NeverSleepValue : SystemSettingValue);
}

brindle::Routine ScreenTimeoutManager::CheckNoInput() {
  // Touches move the limit on; the wait is taken again until it is really reached.
  while (frames_.Time() < lastTouch_ + MAX_ALLOWED_NO_INPUT_TIME)
    co_await brindle::WaitForSeconds(lastTouch_ + MAX_ALLOWED_NO_INPUT_TIME - frames_.Time());
  NoInputLimitPassed.Invoke();
}

}  // namespace orbis
