// An image seen only on some screens: it fades in or out as the screen changes.
#pragma once

#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/fast_tween.h"
#include "core/brindle/routine.h"
#include "game/data/enums.h"

namespace lido {

class ScreenController;

// Lifecycle: Start subscribes to the screen changes; destroying it leaves them and stops its fade.
class FadeByTabSelection {
 public:
  static constexpr float FadeDuration = 0.4f;

  FadeByTabSelection(brindle::FrameLoop& frames, ScreenController& screens, std::vector<ScreenStates> visibleOn);
  FadeByTabSelection(const FadeByTabSelection&) = delete;
  FadeByTabSelection& operator=(const FadeByTabSelection&) = delete;

  void Start();

  brindle::UiImageState& Image() { return image_; }
  const brindle::UiImageState& Image() const { return image_; }

 private:
  void OnScreenStateChanged(ScreenStates state);

  ScreenController& screens_;
  std::vector<ScreenStates> visibleOn_;
  brindle::UiImageState image_;
  brindle::Subscription changed_;
  brindle::RoutineHandle fade_;
  brindle::RoutineHost host_;  // last: its fade goes first
};

}  // namespace lido
