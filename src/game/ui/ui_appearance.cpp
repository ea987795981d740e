/*
 * Slides a panel between two pivots and can fade it, through routines that write pivot_ and alpha_
 * for drawing. Awake places the panel off screen so that it is not seen before Start slides it in.
 */
#include "game/ui/ui_appearance.h"

#include "core/brindle/fast_tween.h"

namespace lido {

UIAppearance::UIAppearance(brindle::FrameLoop& frames) : host_(frames) {}

void UIAppearance::Awake() {
  if (showOnStart) pivot_ = offScreenPivot;
}

void UIAppearance::Start() {
  if (showOnStart) ResetAndShow(true, true);
}

void UIAppearance::ResetAndShow(bool visible, bool useTransition) {
  host_.StopAll();
  pivot_ = offScreenPivot;
  if (useFade) alpha_ = 0.0f;
  Show(visible, useTransition);
}

void UIAppearance::Show(bool visible, bool useTransition) {
  isShown_ = visible;
  const brindle::Vec2 target = visible ? onScreenPivot : offScreenPivot;
  // A new move replaces the one under way rather than fighting it.
  host_.Stop(move_);
  host_.Stop(fade_);
  if (!useTransition) {
    pivot_ = target;
    return;
  }
  // Starting from the current pivot lets a reversed slide turn around without a jump.
  move_ = host_.Start(Move(pivot_, target));
  if (useFade && Active) fade_ = host_.Start(FadeAfterDelay(visible ? 1.0f : 0.0f));
}

brindle::Routine UIAppearance::Move(brindle::Vec2 from, brindle::Vec2 to) {
  co_await brindle::FastTween::Tween(from, to, duration, ignoreTimeScale, [this](brindle::Vec2 p) { pivot_ = p; }, ease);
}

brindle::Routine UIAppearance::FadeAfterDelay(float to) {
  // With the defaults the fade waits 0.3 * (1 - 0.3) = 0.21 s, then runs for 0.3 s, so it ends
  // after the slide.
  co_await brindle::WaitForSecondsRealtime(static_cast<double>(duration) * (1.0 - static_cast<double>(fadeRatio)));
  co_await brindle::FastTween::Tween(alpha_, to, duration, ignoreTimeScale, [this](float a) { alpha_ = a; }, ease);
}

}  // namespace lido
