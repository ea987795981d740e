// The slide-in/slide-out of an interface panel by its pivot, with an optional fade, as state to draw.
#pragma once

#include "core/brindle/frame_loop.h"
#include "core/brindle/math.h"
#include "core/brindle/routine.h"
#include "core/brindle/tween_eases.h"

namespace lido {

class UIAppearance {
 public:
  explicit UIAppearance(brindle::FrameLoop& frames);
  UIAppearance(const UIAppearance&) = delete;
  UIAppearance& operator=(const UIAppearance&) = delete;

  // The creation handler: with showOnStart the panel waits off screen.
  void Awake();
  // The start handler: with showOnStart it slides in.
  void Start();

  // With a transition the pivot moves over `duration`; without, it jumps.
  void Show(bool visible, bool useTransition);
  // Cancels running moves, jumps off screen (fully transparent with fading), then Show.
  void ResetAndShow(bool visible, bool useTransition);

  bool IsShown() const { return isShown_; }
  brindle::Vec2 Pivot() const { return pivot_; }
  // The alpha of the element's text and of its group, or else of its image.
  float Alpha() const { return alpha_; }
  bool IsMoving() const { return move_.IsRunning(); }

  // Scene settings.
  brindle::Vec2 offScreenPivot{0.5f, -1.0f};
  brindle::Vec2 onScreenPivot{0.5f, 0.5f};
  float duration = 0.3f;
  bool useFade = false;
  bool ignoreTimeScale = false;
  bool showOnStart = false;
  brindle::TweenEases::EaseType ease = brindle::TweenEases::EaseType::easeOutQuad;
  float fadeRatio = 0.3f;
  // Whether the element is active; an inactive one does not fade.
  bool Active = true;

 private:
  brindle::Routine Move(brindle::Vec2 from, brindle::Vec2 to);
  brindle::Routine FadeAfterDelay(float to);

  brindle::Vec2 pivot_{0.5f, 0.5f};
  float alpha_ = 1.0f;
  bool isShown_ = false;
  brindle::RoutineHost host_;
  brindle::RoutineHandle move_;
  brindle::RoutineHandle fade_;
};

}  // namespace lido
