// The timer of one work cycle: one due time on the frame loop, a progress bar and a call back when done.
#pragma once

#include <utility>

#include "core/brindle/event.h"
#include "core/brindle/frame_loop.h"

namespace lido {

class PlayerProgress;

class WorkHandler;
class FloorProgression;

// Whether `now` has reached `due`, allowing the rounding of a step made straight to a due time.
inline bool TimeReached(double now, double due) {
  const double scale = due < 0 ? -due : due;
  return now >= due - 1e-9 * (scale > 1.0 ? scale : 1.0);
}

// Who a cycle's end goes to: the one owner of the cycle, for as long as cycles follow one another.
class ICycleEnd {
 public:
  virtual void OnCycleFinished() = 0;

 protected:
  ~ICycleEnd() = default;
};

class WorkCycle {
 public:
  // The progress, when given, takes the running cycle's progress just before it is saved.
  explicit WorkCycle(brindle::FrameLoop& frames, PlayerProgress* progress = nullptr);
  WorkCycle(const WorkCycle&) = delete;
  WorkCycle& operator=(const WorkCycle&) = delete;

  // handler may be none (the elevator). The record is the holder's; progress goes through the handler.
  void Init(WorkHandler* handler, FloorProgression* roomProgression, bool hideProgressBar, float heightOffset);
  // A duration that is not a finite number of seconds >= 0 is refused with an error line.
  void SetCycleDuration(float cycleDuration);
  // What every cycle that runs to its end calls; given once, as cycles follow one another all game.
  void SetOnFinished(ICycleEnd* onFinished) { onFinished_ = onFinished; }
  // Nothing before Init. The running cycle's end is fixed now; a later SetCycleDuration moves only the bar.
  void StartCycle();
  // The same cycle begun at the game time `start` to come, on the same one timer: until then it reads
  // as not begun, and a SetCycleDuration still sets its length. For steps nobody sees between.
  void StartCycleAt(double start);
  // A cycle given by StartCycleAt is called off, as if never started, by one who knows it has not
  // begun (also in the frame it would begin, before it acts). Returns whether there was one.
  bool CancelPendingStart();
  bool StartPending() const { return isWorking_ && !Begun(); }
  void FinishCycle();

  bool IsInitialized() const { return isInitialized_; }
  bool IsWorking() const { return isWorking_ && Begun(); }
  float CycleDuration() const { return cycleDuration_; }
  double DueTime() const { return Begun() ? dueTime_ : previousDue_; }  // game time; 0 before the first cycle
  double StartTime() const { return startTime_; }  // game time the last cycle began (or begins)
  bool HasProgressBar() const { return hasBar_; }
  bool ProgressBarShown() const { return hasBar_ && barShown_ && Begun(); }
  // Worked out from the time while a cycle runs.
  float ProgressFill() const;
  float HeightOffset() const { return heightOffset_; }
  // Writes the running cycle's progress through the handler as a once-a-second writer would have
  // left it by now: the fraction done when game time last passed to another nearest whole second
  // during the cycle, else 0. Called before the progress is stored, so any frame length saves the same.
  void SaveProgressNow();

 private:
  void Finish();
  void EndCycle();
  bool Begun() const { return !pending_ || TimeReached(frames_.Time(), startTime_); }

  brindle::FrameLoop& frames_;
  PlayerProgress* progress_ = nullptr;
  WorkHandler* handler_ = nullptr;
  float cycleDuration_ = 1.0f;
  bool isWorking_ = false;
  bool isInitialized_ = false;
  double dueTime_ = 0.0;
  double startTime_ = 0.0;
  double previousDue_ = 0.0;  // what DueTime reads until a pending start
  bool pending_ = false;  // the cycle under way was given a start to come
  float heightOffset_ = 0.0f;
  bool hasBar_ = false;
  bool barShown_ = false;
  float fill_ = 0.0f;
  ICycleEnd* onFinished_ = nullptr;
  brindle::Timer timer_;
  brindle::Subscription saving_;
};

// Always in line: a headless worker's every cycle starts here, on its walk back, and called out of
// line the register saves cost about as much as the start.
[[gnu::always_inline]] inline void WorkCycle::StartCycleAt(double start) {
  if (!isInitialized_) return;
  if (!StartPending()) previousDue_ = DueTime();
  isWorking_ = true;
  pending_ = true;
  startTime_ = start;
  dueTime_ = startTime_ + static_cast<double>(cycleDuration_);
  barShown_ = true;
  timer_.ArmIn(dueTime_ - frames_.Time());
}

}  // namespace lido
