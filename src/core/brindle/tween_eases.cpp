/*
 * Maps a fraction value, normally 0..1, to a point between start and end along curves of different
 * shape. Each function depends on its arguments alone, so calls share no state and need no order.
 * The span end - start is signed, so a falling pair such as 10 to 0 needs no case of its own. The
 * in/out variants, except the sine one, join two half curves at the middle, and both halves must
 * give the same point there. GetEasingFunction turns an enum value into a function pointer, so a
 * caller can choose the curve once and call it for every step.
 */
#include "core/brindle/tween_eases.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brindle {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the back curves swing outside the span, here about 10 percent: easeInBack bottoms
// out near -0.1 of it at value 0.42.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 1.70158f * 1.525f;
constexpr float kElasticPeriod = 0.3f;
// A quarter period puts the sine at -1 where an elastic curve needs its full swing. For
// easeOutElastic near value 0 that is sin(-pi / 2) = -1, so wave + 1 begins at 0.
constexpr float kElasticShift = kElasticPeriod / 4;

float Pow2(float exponent) { return std::pow(2.0f, exponent); }

// Unit out-bounce on 0..1.
float OutBounce(float v) {
  // Four parabolas share the steepness 7.5625 = 2.75 * 2.75, so the first reaches 1 at v = 1 /
  // 2.75. Each later one is moved to its own lowest point and lifted to meet its neighbour at 1:
  // at v = 2 / 2.75 the second gives 0.25 + 0.75. Changing one constant alone opens a jump.
  if (v < 1 / 2.75f) return 7.5625f * v * v;
  if (v < 2 / 2.75f) {
    v -= 1.5f / 2.75f;
    return 7.5625f * v * v + 0.75f;
  }
  if (v < 2.5f / 2.75f) {
    v -= 2.25f / 2.75f;
    return 7.5625f * v * v + 0.9375f;
  }
  v -= 2.625f / 2.75f;
  return 7.5625f * v * v + 0.984375f;
}

}  // namespace

float TweenEases::linear(float start, float end, float value) { return start + (end - start) * value; }

float TweenEases::clerp(float start, float end, float value) {
  constexpr float kMax = 360.0f, kHalf = 180.0f;
  // Going from 350 to 10 the difference is -340, so the path runs 10 + 10 = 20 degrees upward and
  // ends at 370. The result is not wrapped back into 0..360. A difference of exactly 180 either
  // way takes the plain line below.
  if (end - start < -kHalf) return start + ((kMax - start) + end) * value;
  if (end - start > kHalf) return start - ((kMax - end) + start) * value;
  return start + (end - start) * value;
}

float TweenEases::spring(float start, float end, float value) {
  // The clamp keeps 1 - v from going negative, since std::pow of a negative base with exponent 2.2
  // is not a number. The factor g is 0 at v = 0 and 1 at v = 1 but overshoots between: at 0.5 it
  // is already about 1.05.
  const float v = std::clamp(value, 0.0f, 1.0f);
  const float g = (v + std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1.0f - v, 2.2f)) *
                  (1.0f + 1.2f * (1.0f - v));
  return start + (end - start) * g;
}

float TweenEases::easeInQuad(float start, float end, float value) { return start + (end - start) * value * value; }
float TweenEases::easeOutQuad(float start, float end, float value) {
  return start - (end - start) * value * (value - 2);
}
float TweenEases::easeInOutQuad(float start, float end, float value) {
  const float d = end - start;
  value *= 2;
  if (value < 1) return start + d / 2 * value * value;
  // The second half counts from 0 again: an input of 0.75 arrives here as 0.5 and gives 0.875 of
  // the span. The higher powers subtract 2 instead, because their formulas are written around the
  // end point.
  value -= 1;
  return start - d / 2 * (value * (value - 2) - 1);
}

float TweenEases::easeInCubic(float start, float end, float value) {
  return start + (end - start) * value * value * value;
}
float TweenEases::easeOutCubic(float start, float end, float value) {
  // Shifted to -1..0, the odd power runs from -1 to 0, and adding 1 turns that into a factor of
  // 0..1 that slows towards the end.
  value -= 1;
  return start + (end - start) * (value * value * value + 1);
}
float TweenEases::easeInOutCubic(float start, float end, float value) {
  const float d = end - start;
  value *= 2;
  if (value < 1) return start + d / 2 * value * value * value;
  value -= 2;
  return start + d / 2 * (value * value * value + 2);
}

float TweenEases::easeInQuart(float start, float end, float value) {
  return start + (end - start) * value * value * value * value;
}
float TweenEases::easeOutQuart(float start, float end, float value) {
  value -= 1;
  // An even power loses the sign of the shifted value, so the formula is 1 - value^4 and the span
  // is subtracted, unlike in the cubic and quintic versions.
  return start - (end - start) * (value * value * value * value - 1);
}
float TweenEases::easeInOutQuart(float start, float end, float value) {
  const float d = end - start;
  value *= 2;
  if (value < 1) return start + d / 2 * value * value * value * value;
  value -= 2;
  return start - d / 2 * (value * value * value * value - 2);
}

float TweenEases::easeInQuint(float start, float end, float value) {
  return start + (end - start) * value * value * value * value * value;
}
float TweenEases::easeOutQuint(float start, float end, float value) {
  value -= 1;
  return start + (end - start) * (value * value * value * value * value + 1);
}
float TweenEases::easeInOutQuint(float start, float end, float value) {
  const float d = end - start;
  value *= 2;
  if (value < 1) return start + d / 2 * value * value * value * value * value;
  value -= 2;
  return start + d / 2 * (value * value * value * value * value + 2);
}

float TweenEases::easeInSine(float start, float end, float value) {
  const float d = end - start;
  return start + d - d * std::cos(value * (kPi / 2));
}
float TweenEases::easeOutSine(float start, float end, float value) {
  return start + (end - start) * std::sin(value * (kPi / 2));
}
float TweenEases::easeInOutSine(float start, float end, float value) {
  return start - (end - start) / 2 * (std::cos(kPi * value) - 1);
}

float TweenEases::easeInExpo(float start, float end, float value) {
  // The factor doubles with each tenth of value: 1/1024 at 0, 1/32 at 0.5 and 1 at value 1.
  return start + (end - start) * Pow2(10 * (value - 1));
}
float TweenEases::easeOutExpo(float start, float end, float value) {
  return start + (end - start) * (1 - Pow2(-10 * value));
}
float TweenEases::easeInOutExpo(float start, float end, float value) {
  const float d = end - start;
  value *= 2;
  if (value < 1) return start + d / 2 * Pow2(10 * (value - 1));
  value -= 1;
  return start + d / 2 * (2 - Pow2(-10 * value));
}

float TweenEases::easeInCirc(float start, float end, float value) {
  // A quarter circle: value 0.6 gives 1 - 0.8 = 0.2 of the span. Beyond 1 the root would get a
  // negative number and the result would not be a number.
  return start - (end - start) * (std::sqrt(1 - value * value) - 1);
}
float TweenEases::easeOutCirc(float start, float end, float value) {
  value -= 1;
  return start + (end - start) * std::sqrt(1 - value * value);
}
float TweenEases::easeInOutCirc(float start, float end, float value) {
  const float d = end - start;
  value *= 2;
  if (value < 1) return start - d / 2 * (std::sqrt(1 - value * value) - 1);
  value -= 2;
  return start + d / 2 * (std::sqrt(1 - value * value) + 1);
}

float TweenEases::easeOutBounce(float start, float end, float value) {
  return start + (end - start) * OutBounce(value);
}
float TweenEases::easeInBounce(float start, float end, float value) {
  const float d = end - start;
  // The out-bounce played backwards and upside down. The inner call works on 0..d, so start is
  // added just once.
  return start + d - easeOutBounce(0, d, 1 - value);
}
float TweenEases::easeInOutBounce(float start, float end, float value) {
  const float d = end - start;
  if (value < 0.5f) return start + easeInBounce(0, d, value * 2) * 0.5f;
  return start + easeOutBounce(0, d, value * 2 - 1) * 0.5f + d * 0.5f;
}

float TweenEases::easeInBack(float start, float end, float value) {
  return start + (end - start) * value * value * ((kBack + 1) * value - kBack);
}
float TweenEases::easeOutBack(float start, float end, float value) {
  value -= 1;
  return start + (end - start) * (value * value * ((kBack + 1) * value + kBack) + 1);
}
float TweenEases::easeInOutBack(float start, float end, float value) {
  const float d = end - start;
  value *= 2;
  if (value < 1) return start + d / 2 * (value * value * ((kBackInOut + 1) * value - kBackInOut));
  value -= 2;
  return start + d / 2 * (value * value * ((kBackInOut + 1) * value + kBackInOut) + 2);
}

// The elastic family hits its ends exactly, whatever the rounding of the wave in between.
float TweenEases::easeInElastic(float start, float end, float value) {
  // The guard matters at this end: the wave at value 0 is 2^-10 * 0.5, which would put the result
  // about 0.0005 of the span away from start.
  if (value == 0) return start;
  if (value == 1) return end;
  value -= 1;
  const float wave = Pow2(10 * value) * std::sin((value - kElasticShift) * (2 * kPi) / kElasticPeriod);
  return start - (end - start) * wave;
}
float TweenEases::easeOutElastic(float start, float end, float value) {
  if (value == 0) return start;
  if (value == 1) return end;
  const float wave = Pow2(-10 * value) * std::sin((value - kElasticShift) * (2 * kPi) / kElasticPeriod);
  return start + (end - start) * (wave + 1);
}
float TweenEases::easeInOutElastic(float start, float end, float value) {
  if (value == 0) return start;
  if (value == 1) return end;
  const float d = end - start;
  // Rescaled to -1..1 with the middle at 0, where the wave is -1 and both branches give start + d
  // / 2.
  value = value * 2 - 1;
  const float wave = std::sin((value - kElasticShift) * (2 * kPi) / kElasticPeriod);
  if (value < 0) return start - d / 2 * Pow2(10 * value) * wave;
  return start + d / 2 * Pow2(-10 * value) * wave + d;
}

float TweenEases::punch(float amplitude, float value) {
  // At value 1 the sine is about 0.87 rather than 0, so without this test a remainder of some
  // 0.0008 of the amplitude would be left over.
  if (value == 0 || value == 1) return 0;
  return amplitude * Pow2(-10 * value) * std::sin(value * (2 * kPi) / kElasticPeriod);
}

EasingFunction TweenEases::GetEasingFunction(EaseType type) {
  // There is no default label, so a compiler can warn when a new enumerator has no case. The
  // return after the switch covers numbers outside the enum, and callers have to test for nullptr
  // before calling.
  switch (type) {
    case EaseType::easeInQuad: return &easeInQuad;
    case EaseType::easeOutQuad: return &easeOutQuad;
    case EaseType::easeInOutQuad: return &easeInOutQuad;
    case EaseType::easeInCubic: return &easeInCubic;
    case EaseType::easeOutCubic: return &easeOutCubic;
    case EaseType::easeInOutCubic: return &easeInOutCubic;
    case EaseType::easeInQuart: return &easeInQuart;
    case EaseType::easeOutQuart: return &easeOutQuart;
    case EaseType::easeInOutQuart: return &easeInOutQuart;
    case EaseType::easeInQuint: return &easeInQuint;
    case EaseType::easeOutQuint: return &easeOutQuint;
    case EaseType::easeInOutQuint: return &easeInOutQuint;
    case EaseType::easeInSine: return &easeInSine;
    case EaseType::easeOutSine: return &easeOutSine;
    case EaseType::easeInOutSine: return &easeInOutSine;
    case EaseType::easeInExpo: return &easeInExpo;
    case EaseType::easeOutExpo: return &easeOutExpo;
    case EaseType::easeInOutExpo: return &easeInOutExpo;
    case EaseType::easeInCirc: return &easeInCirc;
    case EaseType::easeOutCirc: return &easeOutCirc;
    case EaseType::easeInOutCirc: return &easeInOutCirc;
    case EaseType::linear: return &linear;
    case EaseType::spring: return &spring;
    case EaseType::easeInBounce: return &easeInBounce;
    case EaseType::easeOutBounce: return &easeOutBounce;
    case EaseType::easeInOutBounce: return &easeInOutBounce;
    case EaseType::easeInBack: return &easeInBack;
    case EaseType::easeOutBack: return &easeOutBack;
    case EaseType::easeInOutBack: return &easeInOutBack;
    case EaseType::easeInElastic: return &easeInElastic;
    case EaseType::easeOutElastic: return &easeOutElastic;
    case EaseType::easeInOutElastic: return &easeInOutElastic;
    case EaseType::punch: return nullptr;
  }
  return nullptr;
}

}  // namespace brindle
