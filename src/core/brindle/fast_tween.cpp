/*
 * Steps values over time inside coroutines. The float Tween holds the timing loop, and the other
 * overloads give it a callback that turns its float into their own type: whole numbers run between
 * their two ends, while vectors, rotations and colours run an eased fraction and mix the ends with
 * it. The loop reports, waits a frame and adds that frame's length until the time is used up.
 * EvalueteValue repeats this pattern without easing.
 */
#include "core/brindle/fast_tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/brindle/animation_utils.h"
#include "core/brindle/console.h"

namespace brindle {

namespace {

// The frame loop the awaiting routine runs on.
struct ThisLoop {
  FrameLoop* loop = nullptr;
  bool await_ready() const noexcept { return false; }
  // Returning false resumes the routine at once, so this await only reads the loop and costs no
  // frame.
  bool await_suspend(Routine::Handle h) noexcept {
    loop = h.promise().task ? h.promise().task->loop : nullptr;
    return false;
  }
  FrameLoop* await_resume() const noexcept { return loop; }
};

float FrameSeconds(const FrameLoop* loop, bool realTime) {
  if (!loop) return 0.0f;
  return static_cast<float>(realTime ? loop->UnscaledDeltaTime() : loop->DeltaTime());
}

// Whole-number part (toward zero), defined for every float: NaN reads as 0, the rest saturates.
std::int64_t WholePart(float value) {
  if (std::isnan(value)) return 0;
  // Casting a float outside the 64-bit range is undefined. The largest 64-bit integer itself
  // becomes 2^63 as a float, one too many, hence >= below.
  constexpr float kLimit = 9.2233720368547758e18f;  // 2^63
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// Drives a 0..1 fraction and reports an interpolation of two ends.
template <class V, class Mix>
Routine TweenBetween(V from, V to, float time, bool ignoreTimeScale, std::function<void(V)> callback,
                     TweenEases::EaseType ease, Mix mix) {
  // Negated so that NaN ends here too. A time of zero or less reports nothing, where the float
  // Tween still reports its end.
  if (!callback || !(time > 0)) co_return;
  // The lambda's references stay valid: this routine's frame holds the ends and the callback until
  // the awaited tween is over.
  co_await FastTween::Tween(
      0.0f, 1.0f, time, ignoreTimeScale, [&](float p) { callback(mix(from, to, p)); }, ease);
}

template <class I>
Routine TweenWhole(I from, I to, float time, bool ignoreTimeScale, std::function<void(I)> callback,
                   TweenEases::EaseType ease) {
  if (!callback || !(time > 0)) co_return;
  bool first = true;
  I last{};
  co_await FastTween::Tween(
      static_cast<float>(from), static_cast<float>(to), time, ignoreTimeScale,
      [&](float value) {
        const std::int64_t whole = WholePart(value);
        // For int, a `to` of 2147483647 becomes 2147483648 as a float; the clamp brings it back
        // before the narrowing cast.
        const I current = static_cast<I>(std::clamp<std::int64_t>(whole, std::numeric_limits<I>::min(),
                                                                  std::numeric_limits<I>::max()));
        // `last` starts at 0, so without `first` a tween from 0 would lose its opening report.
        if (first || current != last) {
          first = false;
          last = current;
          callback(current);
        }
      },
      ease);
}

}  // namespace

Routine FastTween::Tween(float from, float to, float time, bool ignoreTimeScale,
                         std::function<void(float)> progressCallback, Ease easeType) {
  // Without a callback a positive time is still waited out.
  if (!progressCallback && time <= 0) co_return;
  if (time == std::numeric_limits<float>::infinity()) {
    Debug::LogWarning("Attempted to tween with positive infinity time!");
    co_return;
  }
  const EasingFunction ease = TweenEases::GetEasingFunction(easeType);
  if (!ease) {
    Debug::LogError("FastTween: punch is not an easing of two ends; the tween was not started");
    co_return;
  }
  auto report = [&](float value) {
    if (progressCallback) progressCallback(value);
  };
  FrameLoop* loop = co_await ThisLoop{};
  float t = 0;
  // One timed wait, on the clock ignoreTimeScale picks, replaces the frames in between; setting t
  // to time then skips the loop.
  if (loop != nullptr && loop->Headless() && t < time) {
    report(ease(from, to, 0.0f));
    if (ignoreTimeScale)
      co_await WaitForSecondsRealtime(time);
    else
      co_await WaitForSeconds(time);
    t = time;
  }
  while (t < time) {
    report(ease(from, to, t / time));
    co_await NextFrame();
    // Read after the wait, so the delta is the new frame's. With time 0.25 and frames of 0.1, t
    // goes 0, 0.1, 0.2, 0.25: three eased reports, then `to`.
    t = std::min(t + FrameSeconds(loop, ignoreTimeScale), time);
  }
  report(to);
}

Routine FastTween::Tween(std::int64_t from, std::int64_t to, float time, bool ignoreTimeScale,
                         std::function<void(std::int64_t)> progressCallback, Ease easeType) {
  return TweenWhole<std::int64_t>(from, to, time, ignoreTimeScale, std::move(progressCallback), easeType);
}

Routine FastTween::Tween(int from, int to, float time, bool ignoreTimeScale, std::function<void(int)> progressCallback,
                         Ease easeType) {
  return TweenWhole<int>(from, to, time, ignoreTimeScale, std::move(progressCallback), easeType);
}

Routine FastTween::Tween(Vec2 from, Vec2 to, float time, bool ignoreTimeScale,
                         std::function<void(Vec2)> progressCallback, Ease easeType) {
  return TweenBetween<Vec2>(from, to, time, ignoreTimeScale, std::move(progressCallback), easeType, &Vec2::LerpUnclamped);
}

Routine FastTween::Tween(Vec3 from, Vec3 to, float time, bool ignoreTimeScale,
                         std::function<void(Vec3)> progressCallback, Ease easeType) {
  return TweenBetween<Vec3>(from, to, time, ignoreTimeScale, std::move(progressCallback), easeType, &Vec3::LerpUnclamped);
}

Routine FastTween::Tween(Quaternion from, Quaternion to, float time, bool ignoreTimeScale,
                         std::function<void(Quaternion)> progressCallback, Ease easeType) {
  return TweenBetween<Quaternion>(from, to, time, ignoreTimeScale, std::move(progressCallback), easeType,
                                  &Quaternion::Nlerp);
}

Routine FastTween::Tween(Color from, Color to, float time, bool ignoreTimeScale,
                         std::function<void(Color)> progressCallback, Ease easeType) {
  return TweenBetween<Color>(from, to, time, ignoreTimeScale, std::move(progressCallback), easeType,
                             &Color::LerpUnclamped);
}

Routine FastTween::FadeUiImage(UiImageState* image, float from, float to, float time, bool ignoreTimeScale,
                               Ease easeType) {
  // A null image ends the routine at once, without waiting out the time.
  if (!image) co_return;
  co_await Tween(
      from, to, time, ignoreTimeScale, [image](float alpha) { image->color.a = alpha; }, easeType);
}

Routine AnimationUtils::EvalueteValue(float duration, std::function<void(float)> onProgress,
                                      std::function<void()> /*onComplete*/) {
  auto report = [&](float value) {
    if (onProgress) onProgress(value);
  };
  FrameLoop* loop = co_await ThisLoop{};
  float t = 0;
  // An infinite duration cannot be one timed wait, so it takes the frame loop below and reports 0
  // each frame.
  if (loop != nullptr && loop->Headless() && t < duration && std::isfinite(duration)) {
    report(0.0f);
    co_await WaitForSeconds(duration);
    t = duration;
  }
  while (t < duration) {
    report(t / duration);
    co_await NextFrame();
    // t may pass duration unclamped, because the loop then ends and the last report is a fixed 1.
    t += FrameSeconds(loop, false);
  }
  report(1.0f);
}

}  // namespace brindle
