#include "game/scene/frame_driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/brindle/frame_loop.h"
#include "platform/testing/manual_clock.h"

namespace lido {

namespace {
// Whole milliseconds of a span, halves away from zero (as std::round, without its call: this runs
// twice a frame); far inside the integer range.
[[gnu::always_inline]] inline brindle::Milliseconds ToMilliseconds(double seconds) {
  constexpr double limit = 9.0e15;
  double ms = seconds * 1000.0;
  if (!std::isfinite(ms)) return brindle::Milliseconds(0);
  ms = std::clamp(ms, -limit, limit);
  // Below 2^53 the truncated value and the fraction left are exact; above it ms is whole.
  std::int64_t whole = static_cast<std::int64_t>(ms);
  const double fraction = ms - static_cast<double>(whole);
  if (fraction >= 0.5) ++whole;
  if (fraction <= -0.5) --whole;
  return brindle::Milliseconds(whole);
}

}  // namespace

FrameDriver::FrameDriver(brindle::FrameLoop& frames, platform::ManualClock& clock)
    : frames_(frames), clock_(clock), clockAtZero_(clock.Now() - ToMilliseconds(frames.RealtimeSinceStartup())) {
  // Fast or fixed, Advance steps whole fixed frames.
  frames_.SetFrameGrid(FixedFrame);
}

void FrameDriver::SyncClock() { clock_.Set(clockAtZero_ + ToMilliseconds(frames_.RealtimeSinceStartup())); }

void FrameDriver::Step(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  StepFrame(seconds);
}

// Inlined into Advance, which steps every frame of a run through it.
[[gnu::always_inline]] inline void FrameDriver::StepFrame(double seconds) {
  // The clock moves first: what a frame reads from it is the frame's own moment.
  const double target = frames_.RealtimeSinceStartup() + seconds;
  const brindle::DateTime at = clockAtZero_ + ToMilliseconds(target);
  clock_.Set(at);
  frames_.Step(seconds);
  // The loop's real time is now `target` to the bit: the frame's moment, set again in case a
  // frame moved the clock.
  clock_.Set(at);
  ++framesStepped_;
  if (afterFrame_) afterFrame_();
}

void FrameDriver::MoveClock(double seconds) {
  if (!std::isfinite(seconds)) return;
  clockAtZero_ += ToMilliseconds(seconds);
  SyncClock();
}

void FrameDriver::Advance(double seconds, bool fast) {
  if (!std::isfinite(seconds) || seconds <= 0.0) return;
  const double end = frames_.RealtimeSinceStartup() + seconds;
  while (true) {
    const double now = frames_.RealtimeSinceStartup();
    const double left = end - now;
    if (left <= 1e-9) break;
    double step = FixedFrame;
    if (fast) {
      // A device running fixed frames acts on a due moment in its first frame at or after it; fast
      // frames leave out the frames in between and land on that one, so both play the same game.
      // A moment within rounding of a frame counts as on it, as the loop's own test does.
      const auto next = frames_.NextDueTime();
      const double wait = next ? std::min(*next, end) - now : left;
      const double rounding = next ? 1e-9 * std::max(1.0, std::abs(*next)) : 0.0;
      step = brindle::detail::FramesAtLeastOne((wait - rounding) / FixedFrame) * FixedFrame;
    }
    if (step > left) step = left;
    // The last frame lands exactly on the end, so spans add up without rounding drift.
    if (left - step <= 1e-9) step = left;
    StepFrame(step);
  }
}

}  // namespace lido
