// The frame-stepped tween runner: drives a value from one end to the other through an easing function.
#pragma once

#include <cstdint>
#include <functional>

#include "core/brindle/math.h"
#include "core/brindle/routine.h"
#include "core/brindle/tween_eases.h"

namespace brindle {

// What a front-end draws of an interface image.
struct UiImageState {
  Color color;
};

// Each tween is a routine: start it on the owner's RoutineHost, or co_await it.
// The first report comes at once with the value at time 0; the last one is always exactly `to`.
// Punch has no easing function: a tween started with it reports an error and does nothing.
// On a headless loop (FrameLoop::SetHeadless) only the first and the last value are reported.
class FastTween {
 public:
  using Ease = TweenEases::EaseType;

  static Routine Tween(float from, float to, float time, bool ignoreTimeScale, std::function<void(float)> progressCallback,
                       Ease easeType = Ease::linear);
  // Whole numbers report only when the whole-number part changes.
  static Routine Tween(std::int64_t from, std::int64_t to, float time, bool ignoreTimeScale,
                       std::function<void(std::int64_t)> progressCallback, Ease easeType = Ease::linear);
  static Routine Tween(int from, int to, float time, bool ignoreTimeScale, std::function<void(int)> progressCallback,
                       Ease easeType = Ease::linear);
  static Routine Tween(Vec2 from, Vec2 to, float time, bool ignoreTimeScale, std::function<void(Vec2)> progressCallback,
                       Ease easeType = Ease::linear);
  static Routine Tween(Vec3 from, Vec3 to, float time, bool ignoreTimeScale, std::function<void(Vec3)> progressCallback,
                       Ease easeType = Ease::linear);
  static Routine Tween(Quaternion from, Quaternion to, float time, bool ignoreTimeScale,
                       std::function<void(Quaternion)> progressCallback, Ease easeType = Ease::linear);
  static Routine Tween(Color from, Color to, float time, bool ignoreTimeScale, std::function<void(Color)> progressCallback,
                       Ease easeType = Ease::linear);
  // Tweens the image's alpha, keeping its colour. The image must outlive the routine.
  static Routine FadeUiImage(UiImageState* image, float from, float to, float time, bool ignoreTimeScale,
                             Ease easeType = Ease::linear);
};

}  // namespace brindle
