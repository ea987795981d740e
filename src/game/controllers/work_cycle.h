// The timer of one work cycle: a scheduled update that moves a progress bar and calls back when done.
#pragma once

#include <functional>
#include <optional>

#include "core/brindle/event.h"
#include "core/brindle/frame_loop.h"

namespace lido {

class WorkHandler;
class FloorProgression;

// Whether `now` has reached `due`, allowing the rounding of a step made straight to a due time.
inline bool TimeReached(double now, double due) {
  const double scale = due < 0 ? -due : due;
  return now >= due - 1e-9 * (scale > 1.0 ? scale : 1.0);
}

class WorkCycle {
 public:
  explicit WorkCycle(brindle::FrameLoop& frames);
  WorkCycle(const WorkCycle&) = delete;
  WorkCycle& operator=(const WorkCycle&) = delete;

  // handler may be none (the elevator). The record is the holder's; progress goes through the handler.
  void Init(WorkHandler* handler, FloorProgression* roomProgression, bool hideProgressBar, float heightOffset);
  // A duration that is not a finite number of seconds >= 0 is refused with an error line.
  void SetCycleDuration(float cycleDuration);
  // Nothing before Init. The running cycle's end is fixed now; a later SetCycleDuration moves only the bar.
  void StartCycle(std::function<void()> callback);
  void FinishCycle();

  bool IsInitialized() const { return isInitialized_; }
  bool IsWorking() const { return isWorking_; }
  float CycleDuration() const { return cycleDuration_; }
  double DueTime() const { return dueTime_; }  // game time; 0 before the first cycle
  bool HasProgressBar() const { return hasBar_; }
  bool ProgressBarShown() const { return hasBar_ && barShown_; }
  // Worked out from the time while a cycle runs, so it is right between the update's calls too.
  float ProgressFill() const;
  float HeightOffset() const { return heightOffset_; }

 private:
  void Step();
  std::optional<brindle::DueTime> NextDue() const;

  brindle::FrameLoop& frames_;
  WorkHandler* handler_ = nullptr;
  float cycleDuration_ = 1.0f;
  bool isWorking_ = false;
  bool isInitialized_ = false;
  double dueTime_ = 0.0;
  int lastSavedSecond_ = 0;
  float heightOffset_ = 0.0f;
  bool hasBar_ = false;
  bool barShown_ = false;
  float fill_ = 0.0f;
  std::function<void()> callback_;
  brindle::ScheduledUpdate update_;
};

}  // namespace lido
