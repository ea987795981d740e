/*
 * Covers an overlay at once, or shrinks the cover away in a routine that then runs the caller's
 * callback.
 */
#include "game/ui/overlay_blocker.h"

#include <utility>

#include "core/brindle/fast_tween.h"
#include "core/brindle/tween_eases.h"

namespace lido {

void OverlayBlocker::Set(bool block, std::function<void()> onLifted) {
  host_.Stop(lift_);
  if (block) {
    cover_.Shown = true;
    // Covering again halfway through a lift puts the height back from 0.5 to 1.
    height_ = 1.0f;
    return;
  }
  if (cover_.Shown) lift_ = host_.Start(Lift(std::move(onLifted)));
}

brindle::Routine OverlayBlocker::Lift(std::function<void()> onLifted) {
  co_await brindle::FastTween::Tween(1.0f, 0.0f, liftDuration_, false, [this](float h) { height_ = h; },
                                     brindle::TweenEases::EaseType::easeInOutQuad);
  cover_.Shown = false;
  if (onLifted) onLifted();
}

}  // namespace lido
