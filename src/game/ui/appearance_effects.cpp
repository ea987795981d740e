#include "game/ui/appearance_effects.h"

#include "core/brindle/fast_tween.h"

namespace lido {

ScaleAppearance::ScaleAppearance(brindle::FrameLoop& frames, int subObjects)
    : subScales_(static_cast<std::size_t>(subObjects > 0 ? subObjects : 0), 1.0f), host_(frames) {}

void ScaleAppearance::OnEnable() {
  host_.StopAll();
  if (scale_ == 0.0f) return;
  scale_ = 0.0f;
  host_.Start(Grow(&scale_));
  if (!subScales_.empty()) {
    for (float& s : subScales_) s = 0.0f;
    host_.Start(GrowSubObjects());
  }
}

brindle::Routine ScaleAppearance::Grow(float* scale) {
  const auto ease = easeBack ? brindle::TweenEases::EaseType::easeOutBack : brindle::TweenEases::EaseType::easeOutExpo;
  co_await brindle::FastTween::Tween(0.0f, 1.0f, duration, ignoreTimeScale, [scale](float s) { *scale = s; }, ease);
}

brindle::Routine ScaleAppearance::GrowSubObjects() {
  const double spacing = static_cast<double>(fullAppearanceDuration) / static_cast<double>(subScales_.size());
  for (std::size_t i = 0; i < subScales_.size(); ++i) {
    if (i > 0) co_await brindle::WaitForSecondsRealtime(spacing);
    host_.Start(Grow(&subScales_[i]));
  }
}

}  // namespace lido
