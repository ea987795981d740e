// The easing functions of the tween runner: f(start, end, value) for a fraction value in 0..1.
#pragma once

namespace brindle {

using EasingFunction = float (*)(float start, float end, float value);

// Holds no data, so nothing has to be created or kept alive: a pointer from GetEasingFunction
// stays valid for the whole run.
class TweenEases {
 public:
  // Each enumerator has a function of the same name. clerp has no enumerator and is reached by
  // calling it directly.
  enum class EaseType {
    // The numbers follow from the position in this list, so inserting a name in the middle
    // renumbers those after it. A new name also needs a case in GetEasingFunction, or the answer
    // for it is nullptr.
    easeInQuad, easeOutQuad, easeInOutQuad, easeInCubic, easeOutCubic, easeInOutCubic, easeInQuart,
    easeOutQuart, easeInOutQuart, easeInQuint, easeOutQuint, easeInOutQuint, easeInSine, easeOutSine,
    easeInOutSine, easeInExpo, easeOutExpo, easeInOutExpo, easeInCirc, easeOutCirc, easeInOutCirc, linear,
    spring, easeInBounce, easeOutBounce, easeInOutBounce, easeInBack, easeOutBack, easeInOutBack,
    easeInElastic, easeOutElastic, easeInOutElastic, punch
  };

  // nullptr for punch, which takes an amplitude instead of two ends.
  static EasingFunction GetEasingFunction(EaseType type);

  static float linear(float start, float end, float value);
  // Angles in degrees, the short way across 0/360.
  static float clerp(float start, float end, float value);
  // Unlike its neighbours it clamps value to 0..1 first, and it overshoots end before settling.
  static float spring(float start, float end, float value);
  static float easeInQuad(float start, float end, float value);
  static float easeOutQuad(float start, float end, float value);
  static float easeInOutQuad(float start, float end, float value);
  static float easeInCubic(float start, float end, float value);
  static float easeOutCubic(float start, float end, float value);
  static float easeInOutCubic(float start, float end, float value);
  static float easeInQuart(float start, float end, float value);
  static float easeOutQuart(float start, float end, float value);
  static float easeInOutQuart(float start, float end, float value);
  static float easeInQuint(float start, float end, float value);
  static float easeOutQuint(float start, float end, float value);
  static float easeInOutQuint(float start, float end, float value);
  static float easeInSine(float start, float end, float value);
  static float easeOutSine(float start, float end, float value);
  static float easeInOutSine(float start, float end, float value);
  static float easeInExpo(float start, float end, float value);
  static float easeOutExpo(float start, float end, float value);
  static float easeInOutExpo(float start, float end, float value);
  // The three circ curves take square roots and need value within 0..1.
  static float easeInCirc(float start, float end, float value);
  static float easeOutCirc(float start, float end, float value);
  static float easeInOutCirc(float start, float end, float value);
  static float easeInBounce(float start, float end, float value);
  static float easeOutBounce(float start, float end, float value);
  static float easeInOutBounce(float start, float end, float value);
  // The back curves leave the range between start and end by design, so a target that cannot take
  // such values, such as an opacity, needs its own clamp.
  static float easeInBack(float start, float end, float value);
  static float easeOutBack(float start, float end, float value);
  static float easeInOutBack(float start, float end, float value);
  // The elastic curves also swing outside the two ends on the way.
  static float easeInElastic(float start, float end, float value);
  static float easeOutElastic(float start, float end, float value);
  static float easeInOutElastic(float start, float end, float value);
  // A decaying shake around 0: 0 at value 0 and 1.
  static float punch(float amplitude, float value);
};

}  // namespace brindle
