// Steps a frame loop and a manual device clock together through virtual time, in fixed or fast frames.
#pragma once

#include <cstdint>
#include <functional>

#include "core/brindle/date_time.h"

namespace brindle {
class FrameLoop;
}
namespace lido::platform {
class ManualClock;
}

namespace lido {

class FrameDriver {
 public:
  static constexpr double FixedFrame = 1.0 / 60.0;

  // Neither is owned; both must outlive the driver. The clock keeps the offset it has now from the
  // loop's real time, so the two never drift apart (the clock itself counts whole milliseconds).
  FrameDriver(brindle::FrameLoop& frames, platform::ManualClock& clock);

  // Runs `seconds` of real time in frames of 1/60 s with a shorter last one. fast: the frames in
  // which nothing is due are left out: each frame goes straight to the first 1/60 s frame at or
  // after the loop's next due moment (capped at the end of the span; with nothing due, one frame to
  // the end), so a fast run plays the game fixed frames play. A negative or non-finite span runs nothing.
  void Advance(double seconds, bool fast);
  // One frame of that length (0 allowed).
  void Step(double seconds);
  // Moves the device clock alone, as a user changing the time would; no frame runs.
  void MoveClock(double seconds);

  std::int64_t FramesStepped() const { return framesStepped_; }
  // Called after every frame this driver steps (a recording hashes the state there).
  void SetAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }

 private:
  void SyncClock();
  void StepFrame(double seconds);  // a length already checked

  brindle::FrameLoop& frames_;
  platform::ManualClock& clock_;
  brindle::DateTime clockAtZero_;  // the clock's time when the loop's real time was 0
  std::int64_t framesStepped_ = 0;
  std::function<void()> afterFrame_;
};

}  // namespace lido
