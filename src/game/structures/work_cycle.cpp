#include "game/structures/work_cycle.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/brindle/console.h"
#include "game/structures/work_handler.h"
#include "game/progression/player_progress.h"

namespace lido {

WorkCycle::WorkCycle(brindle::FrameLoop& frames, PlayerProgress* progress) : frames_(frames), progress_(progress) {
  timer_ = brindle::Timer(frames, [this] { Finish(); }, "WorkCycle");
}

void WorkCycle::Init(WorkHandler* handler, FloorProgression* /*roomProgression*/, bool hideProgressBar,
                     float heightOffset) {
  handler_ = handler;
  heightOffset_ = heightOffset;
  cycleDuration_ = 1.0f;
  hasBar_ = !hideProgressBar;
  barShown_ = false;
  fill_ = 0.0f;
  isInitialized_ = true;
  saving_.Reset();
  if (handler_ && progress_)
    saving_ = progress_->Saving.Subscribe([this] { SaveProgressNow(); }, "WorkCycle", "SaveProgressNow");
}

void WorkCycle::SetCycleDuration(float cycleDuration) {
  if (!std::isfinite(cycleDuration) || cycleDuration < 0.0f) {
    brindle::Debug::LogError("WorkCycle: refused cycle duration " + std::to_string(cycleDuration) +
                             "; it must be a finite number of seconds >= 0");
    return;
  }
  if (cycleDuration == cycleDuration_) return;
  cycleDuration_ = cycleDuration;
  // A cycle not yet begun takes its length when it begins.
  if (StartPending()) {
    dueTime_ = startTime_ + static_cast<double>(cycleDuration_);
    timer_.ArmIn(dueTime_ - frames_.Time());
  }
}

void WorkCycle::StartCycle() {
  if (!isInitialized_) return;
  isWorking_ = true;
  pending_ = false;
  startTime_ = frames_.Time();
  dueTime_ = startTime_ + static_cast<double>(cycleDuration_);
  fill_ = 0.0f;
  barShown_ = true;
  timer_.ArmIn(static_cast<double>(cycleDuration_));
}

bool WorkCycle::CancelPendingStart() {
  if (!isWorking_ || !pending_) return false;
  timer_.Disarm();
  isWorking_ = false;
  pending_ = false;
  barShown_ = false;
  dueTime_ = previousDue_;
  return true;
}

void WorkCycle::FinishCycle() {
  timer_.Disarm();
  EndCycle();
}

void WorkCycle::EndCycle() {
  // Only a cycle under way ends in the call; the call usually starts the next cycle.
  const bool wasWorking = isWorking_;
  isWorking_ = false;
  pending_ = false;
  barShown_ = false;
  if (wasWorking && onFinished_) onFinished_->OnCycleFinished();
}

void WorkCycle::Finish() {
  // Due now: the bar is full (as ProgressFill reads it, without its checks).
  if (isWorking_ && dueTime_ != 0.0 && cycleDuration_ > 0.0f && Begun()) fill_ = 1.0f;
  WorkHandler* handler = handler_;
  EndCycle();  // the timer that called this is no longer armed
  // The callback may have started the next cycle; the finished one is what gets reset.
  if (handler) handler->SaveCycleProgression(0.0f);
}

float WorkCycle::ProgressFill() const {
  if (!isInitialized_ || !IsWorking() || dueTime_ == 0.0 || !(cycleDuration_ > 0.0f)) return fill_;
  const double now = frames_.Time();
  if (TimeReached(now, dueTime_)) return 1.0f;
  return static_cast<float>((now - dueTime_ + cycleDuration_) / cycleDuration_);
}

void WorkCycle::SaveProgressNow() {
  if (!handler_ || !IsWorking() || !(cycleDuration_ > 0.0f)) return;
  // Game time passes to the nearest whole second n at n - 0.5.
  const double now = frames_.Time();
  const double passed = std::floor(now + 0.5) - 0.5;
  // Nothing done yet is 0 exactly, not the rounding left by the start and end times; a start within
  // rounding of that moment is at it.
  if (TimeReached(startTime_, passed)) {
    handler_->SaveCycleProgression(0.0f);
    return;
  }
  handler_->SaveCycleProgression(static_cast<float>((passed - dueTime_ + cycleDuration_) / cycleDuration_));
}

}  // namespace lido
