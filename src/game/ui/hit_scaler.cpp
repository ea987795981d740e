#include "game/ui/hit_scaler.h"

#include <cmath>

#include "core/brindle/fast_tween.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/tween_eases.h"

namespace lido {

HitScaler::HitScaler(brindle::FrameLoop& frames, float baseScale)
    : frames_(frames), base_(baseScale), scale_(baseScale), host_(frames) {}

void HitScaler::Hit(float) {
  host_.StopAll();
  ++hits_;
  scale_ = base_ * hitSize;
  pulse_ = host_.Start(Back(scale_));
}

brindle::Routine HitScaler::Back(float from) {
  if (useCustomCurve && customCurve) {
    const float to = base_;
    co_await brindle::FastTween::Tween(0.0f, 1.0f, animationTime, false,
                                       [this, from, to](float t) { scale_ = from + (to - from) * customCurve(t); });
    scale_ = base_;
    co_return;
  }
  constexpr auto ease = brindle::TweenEases::EaseType::easeOutSine;
  // Headless, the tween would show its start, wait its time and end at the base: that much, without
  // building the tween nobody draws.
  if (const float time = animationTime; frames_.Headless() && time > 0.0f && std::isfinite(time)) {
    scale_ = brindle::TweenEases::GetEasingFunction(ease)(from, base_, 0.0f);
    co_await brindle::WaitForSeconds(time);
    scale_ = base_;
    co_return;
  }
  co_await brindle::FastTween::Tween(from, base_, animationTime, false, [this](float s) { scale_ = s; }, ease);
}

}  // namespace lido
