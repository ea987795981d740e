/*
 * Runs one timed cycle at a time on the frame loop. Starting a cycle fixes its end in game time
 * and reschedules the update; the update refreshes the bar's fill and passes progress to the
 * handler until the end is reached, when the callback runs. Init must come first, since starting
 * does nothing before it.
 */
#include "game/controllers/work_cycle.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/brindle/console.h"
#include "game/controllers/work_handler.h"
#include "game/economy/number_conversion.h"

namespace lido {

WorkCycle::WorkCycle(brindle::FrameLoop& frames) : frames_(frames) {
  update_ = frames.Schedule([this] { Step(); }, [this] { return NextDue(); }, "WorkCycle.Update");
}

void WorkCycle::Init(WorkHandler* handler, FloorProgression* /*roomProgression*/, bool hideProgressBar,
                     float heightOffset) {
  handler_ = handler;
  heightOffset_ = heightOffset;
  // Init puts the duration back to one second, so SetCycleDuration has to follow it.
  cycleDuration_ = 1.0f;
  hasBar_ = !hideProgressBar;
  barShown_ = false;
  fill_ = 0.0f;
  isInitialized_ = true;
  update_.Reschedule();
}

void WorkCycle::SetCycleDuration(float cycleDuration) {
  if (!std::isfinite(cycleDuration) || cycleDuration < 0.0f) {
    brindle::Debug::LogError("WorkCycle: refused cycle duration " + std::to_string(cycleDuration) +
                             "; it must be a finite number of seconds >= 0");
    return;
  }
  cycleDuration_ = cycleDuration;
}

// Starting while a cycle runs replaces both its end and its callback, and the earlier callback is
// then not called.
void WorkCycle::StartCycle(std::function<void()> callback) {
  if (!isInitialized_) return;
  callback_ = std::move(callback);
  isWorking_ = true;
  dueTime_ = frames_.Time() + static_cast<double>(cycleDuration_);
  barShown_ = true;
  update_.Reschedule();
}

void WorkCycle::FinishCycle() {
  isWorking_ = false;
  barShown_ = false;
  update_.Reschedule();
  // The callback usually starts the next cycle, so it is taken out first.
  auto callback = std::exchange(callback_, nullptr);
  if (callback) callback();
}

float WorkCycle::ProgressFill() const {
  if (!isInitialized_ || !isWorking_ || dueTime_ == 0.0 || !(cycleDuration_ > 0.0f)) return fill_;
  const double now = frames_.Time();
  if (TimeReached(now, dueTime_)) return fill_;  // finishes in this frame's update
  // Elapsed share, counted back from the end: a 4 second cycle started at 10 is due at 14, so at
  // 11 this gives (11 - 14 + 4) / 4 = 0.25.
  return static_cast<float>((now - dueTime_ + cycleDuration_) / cycleDuration_);
}

std::optional<brindle::DueTime> WorkCycle::NextDue() const {
  if (!isInitialized_ || !isWorking_ || dueTime_ == 0.0) return std::nullopt;
  return brindle::DueTime{dueTime_, brindle::TimeKind::Scaled};
}

void WorkCycle::Step() {
  if (!isInitialized_ || !isWorking_ || dueTime_ == 0.0) return;
  const double now = frames_.Time();
  if (TimeReached(now, dueTime_)) {
    // Taken before the callback runs, so a callback that calls Init with another handler does not
    // redirect the reset.
    WorkHandler* handler = handler_;
    FinishCycle();
    // The callback may have started the next cycle; the finished one is what gets reset.
    if (handler) handler->SaveCycleProgression(0.0f);
    return;
  }
  const float p = static_cast<float>((now - dueTime_ + cycleDuration_) / cycleDuration_);
  fill_ = p;
  const int second = RoundHalfEvenToInt(now);
  // Progress is handed over once per rounded second, not on each update: 10.6 and 11.4 both round
  // to 11 and give one save.
  if (second != lastSavedSecond_) {
    if (handler_) handler_->SaveCycleProgression(p);
    lastSavedSecond_ = second;
  }
}

}  // namespace lido
