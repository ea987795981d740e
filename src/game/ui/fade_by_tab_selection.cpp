/*
 * Fades one image between opaque and transparent according to whether the new screen is in a fixed
 * list. Start only subscribes, so the image keeps its alpha until a screen change arrives; with an
 * empty list the target is always transparent.
 */
#include "game/ui/fade_by_tab_selection.h"

#include <algorithm>
#include <utility>

#include "game/ui/screen_controller.h"

namespace lido {

FadeByTabSelection::FadeByTabSelection(brindle::FrameLoop& frames, ScreenController& screens,
                                       std::vector<ScreenStates> visibleOn)
    : screens_(screens), visibleOn_(std::move(visibleOn)), host_(frames) {}

void FadeByTabSelection::Start() {
  changed_ = screens_.ScreenStateChanged.Subscribe([this](ScreenStates state) { OnScreenStateChanged(state); },
                                                   "FadeByTabSelection", "OnScreenStateChanged");
}

void FadeByTabSelection::OnScreenStateChanged(ScreenStates state) {
  const bool visible = std::find(visibleOn_.begin(), visibleOn_.end(), state) != visibleOn_.end();
  const float target = visible ? 1.0f : 0.0f;
  if (image_.color.a == target) return;
  // A new change takes over from a fade still running, from where that one got to.
  host_.Stop(fade_);
  // Starting at the present alpha avoids a jump: cut off at 0.6, a fade back in runs from 0.6 to
  // 1, still over the full FadeDuration.
  fade_ = host_.Start(brindle::FastTween::FadeUiImage(&image_, image_.color.a, target, FadeDuration, false,
                                                      brindle::FastTween::Ease::easeOutCubic));
}

}  // namespace lido
