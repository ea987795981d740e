/*
 * Jumps the scale to a peak and brings it back to base, either through a routine that eases it
 * over time or, in headless runs, through a single timer that restores the base at the end. Each
 * hit cancels both before choosing again.
 */
#include "game/ui/hit_scaler.h"

#include <cmath>

#include "core/brindle/fast_tween.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/tween_eases.h"

namespace lido {

HitScaler::HitScaler(brindle::FrameLoop& frames, float baseScale)
    : frames_(frames), base_(baseScale), scale_(baseScale),
      settle_(frames, [this] { scale_ = base_; }, "HitScaler.Settle"), host_(frames) {}

bool HitScaler::SettlesByTimer() const {
  // A custom curve, or a zero, negative or non-finite time, is left to the routine.
  const float time = animationTime;
  return frames_.Headless() && !(useCustomCurve && customCurve) && time > 0.0f && std::isfinite(time);
}

void HitScaler::Hit(float) {
  host_.StopAll();
  settle_.Disarm();
  ++hits_;
  // Measured from the base, not the present scale, so quick repeated hits don't build up: with the
  // default size, base 1 peaks at 1.1 each time.
  scale_ = base_ * hitSize;
  // The timer is armed where the routine would start its wait: it acts in the same frame, in the same
  // place among the routines.
  if (SettlesByTimer()) {
    scale_ = brindle::TweenEases::GetEasingFunction(brindle::TweenEases::EaseType::easeOutSine)(scale_, base_, 0.0f);
    settle_.ArmIn(animationTime);
    return;
  }
  pulse_ = host_.Start(Back(scale_));
}

brindle::Routine HitScaler::Back(float from) {
  if (useCustomCurve && customCurve) {
    const float to = base_;
    co_await brindle::FastTween::Tween(0.0f, 1.0f, animationTime, false,
                                       [this, from, to](float t) { scale_ = from + (to - from) * customCurve(t); });
    // The curve may not end at exactly 1, so the base is set outright.
    scale_ = base_;
    co_return;
  }
  constexpr auto ease = brindle::TweenEases::EaseType::easeOutSine;
  co_await brindle::FastTween::Tween(from, base_, animationTime, false, [this](float s) { scale_ = s; }, ease);
}

}  // namespace lido
