#include "game/ui/hit_scaler.h"

#include "core/brindle/fast_tween.h"

namespace lido {

HitScaler::HitScaler(brindle::FrameLoop& frames, float baseScale) : base_(baseScale), scale_(baseScale), host_(frames) {}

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
  co_await brindle::FastTween::Tween(from, base_, animationTime, false, [this](float s) { scale_ = s; },
                                     brindle::TweenEases::EaseType::easeOutSine);
}

}  // namespace lido
