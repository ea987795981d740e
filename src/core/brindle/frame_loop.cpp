#include "core/brindle/frame_loop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/brindle/brindle_log.h"
#include "core/brindle/console.h"
#include "core/brindle/routine.h"

namespace brindle {
namespace {

// Stepping by NextDueTime() − now lands on a due time up to rounding; such a wait counts as reached.
// Nearly every due time a frame meets is behind it: that test alone settles those.
bool Reached(double now, double due) { return due <= now || now >= due - 1e-9 * std::max(1.0, std::abs(due)); }

}  // namespace

namespace detail {

struct UpdateEntry {
  FrameLoop* loop = nullptr;
  std::function<void()> update;
  DueTimeProvider dueTime;
  std::string label;
  bool alive = true;
};

}  // namespace detail

namespace {

bool Waiting(const detail::RoutineTask& task, std::uint64_t waitId) {
  return !task.Finished() && task.waitId == waitId && task.wait != detail::WaitKind::None;
}

}  // namespace

FrameLoop::FrameLoop(const IClock* clock) : log_(std::make_unique<BrindleLog>(this, clock)) {}

FrameLoop::~FrameLoop() {
  // What belongs to the process goes while the loop it follows is still whole.
  locals_.clear();
  // Hosts outlive nothing here: they own their routines; the loop only forgets them.
  std::vector<std::shared_ptr<detail::RoutineTask>> filed;
  for (auto* waits : {&scaledWaits_, &realWaits_})
    waits->ForEach([&filed](const TimedWait& w) {
      w.task->loop = nullptr;
      filed.push_back(std::move(w.task->filed));
    });
  filed.clear();  // may free the tasks: done once no entry is read again
  for (auto& w : frameWaits_) w.task->loop = nullptr;
  for (auto& w : endWaits_) w.task->loop = nullptr;
  for (auto& e : updates_) e->loop = nullptr;
}


void FrameLoop::SetTimeScale(double scale) {
  if (!std::isfinite(scale) || scale < 0.0)
    throw std::invalid_argument("FrameLoop: time scale must be finite and >= 0, got " + std::to_string(scale));
  timeScale_ = scale;
}

void FrameLoop::Step(double realSeconds) {
  // Finite and not negative, in one test (NaN fails it too).
  if (!(realSeconds >= 0.0 && realSeconds <= std::numeric_limits<double>::max())) [[unlikely]]
    throw std::invalid_argument("FrameLoop::Step: frame length must be finite and >= 0, got " +
                                std::to_string(realSeconds));
  if (InFrame()) throw std::logic_error("FrameLoop::Step called from inside a frame");
  ++frameCount_;
  unscaledDeltaTime_ = realSeconds;
  deltaTime_ = realSeconds * timeScale_;
  realTime_ += realSeconds;
  time_ += deltaTime_;
  try {
    phase_ = Phase::Updates;
    RunUpdates();
    phase_ = Phase::Routines;
    if (deadUpdates_ > 0) CompactUpdates();
    RunRoutines();
    phase_ = Phase::EndOfFrame;
    if (!endWaits_.empty()) RunEndOfFrame();
    phase_ = Phase::Destroy;
    if (!destructions_.empty()) RunDestructions();
  } catch (...) {
    phase_ = Phase::Idle;
    if (deadUpdates_ > 0) CompactUpdates();
    throw;
  }
  phase_ = Phase::Idle;
}

// ---- per-frame updates ----

Subscription FrameLoop::OnUpdate(std::function<void()> update, DueTimeProvider dueTime, std::string label) {
  auto entry = std::make_shared<detail::UpdateEntry>();
  entry->loop = this;
  entry->update = std::move(update);
  entry->dueTime = std::move(dueTime);
  entry->label = std::move(label);
  if (entry->update) calls_.push_back(entry.get());
  if (entry->dueTime) dueTimes_.push_back(entry.get());
  updates_.push_back(entry);
  std::weak_ptr<detail::UpdateEntry> weakEntry = entry;
  return Subscription([weakEntry] {
    auto e = weakEntry.lock();
    if (e && e->alive && e->loop) e->loop->RemoveUpdate(*e);
  });
}

void FrameLoop::RemoveUpdate(detail::UpdateEntry& entry) {
  entry.alive = false;
  ++deadUpdates_;
  // Entries stay in place while the update phase walks them; they go right after it.
  if (phase_ != Phase::Updates) CompactUpdates();
}

void FrameLoop::CompactUpdates() {
  // The plain lists first: their entries are owned by updates_.
  auto deadEntry = [](const detail::UpdateEntry* e) { return !e->alive; };
  std::erase_if(calls_, deadEntry);
  std::erase_if(dueTimes_, deadEntry);
  auto dead = [](const std::shared_ptr<detail::UpdateEntry>& e) { return !e->alive; };
  std::erase_if(updates_, dead);
  deadUpdates_ = 0;
}

[[gnu::always_inline]] inline void FrameLoop::CallUpdate(detail::UpdateEntry& e) {
  try {
    e.update();
  } catch (const std::exception& ex) {
    Debug::LogError("Per-frame update '" + e.label + "' failed: " + ex.what());
  } catch (...) {
    Debug::LogError("Per-frame update '" + e.label + "' failed: unknown exception");
  }
}

void FrameLoop::RunUpdates() {
  // Updates subscribed during the phase start next frame; removed ones are skipped, then compacted.
  const std::size_t count = calls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::UpdateEntry& e = *calls_[i];
    if (e.alive) CallUpdate(e);
  }
}

// ---- timers ----

Timer::Timer(FrameLoop& loop, std::function<void()> onDue, std::string label, TimeKind kind)
    : loop_(&loop), slot_(loop.AddTimer(std::move(onDue), std::move(label), kind)) {}

void Timer::Release() {
  if (auto* loop = std::exchange(loop_, nullptr)) loop->ReleaseTimer(slot_);
}

std::uint32_t FrameLoop::AddTimer(std::function<void()> onDue, std::string label, TimeKind kind) {
  std::uint32_t slot = 0;
  if (!freeTimers_.empty()) {
    slot = freeTimers_.back();
    freeTimers_.pop_back();
  } else {
    timers_.emplace_back();
    timerCalls_.emplace_back();
    slot = static_cast<std::uint32_t>(timers_.size());
  }
  TimerSlot& t = timers_[slot - 1];
  const std::uint32_t armId = t.armId;  // kept, so entries of an earlier user stay stale
  t = TimerSlot{};
  t.armId = armId + 1;
  t.call = &timerCalls_[slot - 1];  // a deque's elements stay put as it grows
  *t.call = {std::move(onDue), std::move(label)};
  t.kind = kind;
  t.inUse = true;
  return slot;
}

double FrameLoop::NoDelay(std::uint32_t slot, double seconds) const {
  if (std::isnan(seconds))
    Debug::LogError("Timer '" + timerCalls_[slot - 1].label + "' armed for NaN seconds: due now instead");
  return 0.0;  // negative counts as 0
}

void FrameLoop::ReleaseTimer(std::uint32_t slot) {
  DisarmTimer(slot);
  TimerSlot& t = timers_[slot - 1];
  t.inUse = false;
  if (t.firing) {
    t.released = true;  // the callback running now is freed once it returns
    return;
  }
  timerCalls_[slot - 1].onDue = nullptr;
  freeTimers_.push_back(slot);
}

bool FrameLoop::TimerWaiting(const TimerEntry& e) const {
  const TimerSlot& t = timers_[e.slot - 1];
  return t.armed && t.armId == e.armId;
}

void FrameLoop::PopReachedTimers(TimerCalendar& timers, double now, double reach) {
  timers.Take(now, reach, [this, now](const TimerEntry& item) {
    if (!TimerWaiting(item)) return false;
    if (!Reached(now, item.due)) return true;
    const TimerSlot& t = timers_[item.slot - 1];
    if (t.armFrame >= frameCount_) return true;  // armed in this frame: due from the next one on
    ready_.push_back({t.seq, nullptr, item.slot});
    return false;
  });
}

// Inlined into the routine phase: it runs for every timer of a run.
[[gnu::always_inline]] inline void FrameLoop::FireTimer(std::uint32_t slot) {
  TimerCall* callPtr;
  {
    TimerSlot& t = timers_[slot - 1];
    t.armed = false;
    ++t.armId;
    t.firing = true;
    callPtr = t.call;
  }
  TimerCall& call = *callPtr;
  try {
    call.onDue();  // may add timers, which moves timers_
  } catch (const std::exception& ex) {
    Debug::LogError("Timer '" + call.label + "' failed: " + ex.what());
  } catch (...) {
    Debug::LogError("Timer '" + call.label + "' failed: unknown exception");
  }
  TimerSlot& t = timers_[slot - 1];
  t.firing = false;
  if (t.released) [[unlikely]] {
    t.released = false;
    call.onDue = nullptr;
    freeTimers_.push_back(slot);
  }
}

// ---- routines ----

void FrameLoop::AddRoutine(const std::shared_ptr<detail::RoutineTask>& task) { task->seq = ++nextRoutineSeq_; }

void FrameLoop::AddWait(std::shared_ptr<detail::RoutineTask> task) {
  const std::uint64_t waitId = task->waitId;
  switch (task->wait) {
    case detail::WaitKind::Scaled:
    case detail::WaitKind::Realtime: {
      TimedWaits& waits = task->wait == detail::WaitKind::Scaled ? scaledWaits_ : realWaits_;
      detail::RoutineTask* raw = task.get();
      raw->filed = std::move(task);
      waits.Push({raw->due, raw->seq, waitId, raw});
      break;
    }
    case detail::WaitKind::NextFrame:
    case detail::WaitKind::Until: frameWaits_.push_back({waitId, std::move(task)}); break;
    case detail::WaitKind::EndOfFrame: endWaits_.push_back({waitId, std::move(task)}); break;
    case detail::WaitKind::None: break;
  }
}

void FrameLoop::PopReached(TimedWaits& waits, double now, double reach) {
  waits.Take(now, reach, [this, now](const TimedWait& item) {
    if (!Reached(now, item.due)) return true;
    // The entry pins its task; a stale one is let go with the ready ones, after the phase.
    std::shared_ptr<detail::RoutineTask> task = std::move(item.task->filed);
    if (!task || !Waiting(*task, item.waitId)) {
      readyTasks_.push_back(std::move(task));
      return false;
    }
    if (task->frame >= frameCount_) {
      item.task->filed = std::move(task);  // begun in this frame: tested from the next one on
      return true;
    }
    ready_.push_back({task->seq, task.get(), 0});
    readyTasks_.push_back(std::move(task));
    return false;
  });
}

// Inlined: every frame sorts its few ready ones, most often one or two.
[[gnu::always_inline]] inline void FrameLoop::SortReady() {
  // Seqs are unique, so any sort gives the one order; a frame's few are often filed in it already.
  const std::size_t n = ready_.size();
  if (n < 2) return;
  Ready* const r = ready_.begin();
  if (n == 2) {
    if (r[1].seq < r[0].seq) std::swap(r[0], r[1]);
    return;
  }
  const auto bySeq = [](const Ready& a, const Ready& b) { return a.seq < b.seq; };
  if (!std::is_sorted(r, r + n, bySeq)) std::sort(r, r + n, bySeq);
}

void FrameLoop::RunRoutines() {
  ready_.clear();
  runningSeq_ = 0;
  const double scaledReach = TimedWaits::Reach(time_), realReach = TimedWaits::Reach(realTime_);
  PopReached(scaledWaits_, time_, scaledReach);
  PopReached(realWaits_, realTime_, realReach);
  PopReachedTimers(scaledTimers_, time_, scaledReach);
  PopReachedTimers(realTimers_, realTime_, realReach);
  for (const auto& w : frameWaits_)
    if (Waiting(*w.task, w.waitId) && w.task->frame < frameCount_) ready_.push_back({w.task->seq, w.task.get(), 0});
  SortReady();
  // Each one is tested when its turn comes: an earlier routine may have ended it or met its condition.
  for (std::size_t i = 0; i < ready_.size(); ++i) {
    runningSeq_ = ready_[i].seq;
    if (ready_[i].task == nullptr) {
      // Disarmed or re-armed by an earlier one in this frame: its new arming waits its own turn.
      const TimerSlot& t = timers_[ready_[i].timer - 1];
      if (t.armed && t.seq == ready_[i].seq && t.armFrame < frameCount_) {
        ++timedEventsRun_;
        FireTimer(ready_[i].timer);
      }
      continue;
    }
    detail::RoutineTask& task = *ready_[i].task;
    if (task.Finished() || task.running || task.frame >= frameCount_) continue;
    bool ready = true;
    if (task.wait == detail::WaitKind::Until) {
      try {
        ready = task.predicate();
      } catch (const std::exception& ex) {
        Debug::LogError(std::string("Routine ended: its WaitUntil condition failed: ") + ex.what());
        task.Kill();
        ready = false;
      } catch (...) {
        Debug::LogError("Routine ended: its WaitUntil condition failed: unknown exception");
        task.Kill();
        ready = false;
      }
    } else if (task.wait == detail::WaitKind::None || task.wait == detail::WaitKind::EndOfFrame) {
      ready = false;
    }
    if (ready && !task.Finished()) {
      if (task.wait == detail::WaitKind::Scaled || task.wait == detail::WaitKind::Realtime) ++timedEventsRun_;
      task.Resume();
    }
  }
  runningSeq_ = std::numeric_limits<std::uint64_t>::max();
  ready_.clear();
  if (!frameWaits_.empty())
    std::erase_if(frameWaits_, [](const FrameWait& w) {
      return !Waiting(*w.task, w.waitId) ||
             (w.task->wait != detail::WaitKind::NextFrame && w.task->wait != detail::WaitKind::Until);
    });
  // Last: letting go of a finished task may destroy frames whose destructors reach the loop.
  if (readyTasks_.empty()) return;
  auto done = std::move(readyTasks_);
  readyTasks_.clear();
  done.clear();
  if (readyTasks_.empty()) readyTasks_ = std::move(done);  // keeps the capacity
}

std::uint64_t FrameLoop::OrderNow() const {
  if (phase_ == Phase::Updates) return 0;
  if (phase_ == Phase::Routines) return runningSeq_;
  return std::numeric_limits<std::uint64_t>::max();
}

void FrameLoop::RunEndOfFrame() {
  if (endWaits_.empty()) return;
  ready_.clear();
  for (const auto& w : endWaits_)
    if (Waiting(*w.task, w.waitId) && w.task->frame <= frameCount_) ready_.push_back({w.task->seq, w.task.get(), 0});
  SortReady();
  for (std::size_t i = 0; i < ready_.size(); ++i) {
    detail::RoutineTask& task = *ready_[i].task;
    if (!task.Finished() && !task.running && task.wait == detail::WaitKind::EndOfFrame &&
        task.frame <= frameCount_)
      task.Resume();
  }
  ready_.clear();
  std::erase_if(endWaits_, [](const FrameWait& w) {
    return !Waiting(*w.task, w.waitId) || w.task->wait != detail::WaitKind::EndOfFrame;
  });
}

void FrameLoop::RunDestructions() {
  while (!destructions_.empty()) {
    auto batch = std::move(destructions_);
    destructions_.clear();
    for (auto& destroy : batch) {
      try {
        destroy();
      } catch (const std::exception& ex) {
        Debug::LogError(std::string("Deferred destruction failed: ") + ex.what());
      }
    }
  }
}

void FrameLoop::DeferDestroy(std::function<void()> destroy) { destructions_.push_back(std::move(destroy)); }

void FrameLoop::NotifyActiveSceneChanged(int activeScene, std::vector<int> loadedScenes) {
  activeScene_ = activeScene;
  loadedScenes_ = std::move(loadedScenes);
  ActiveSceneChanged.Invoke(loadedScenes_);
}

// ---- due times ----

inline std::optional<double> FrameLoop::ToRealTime(DueTime due) const {
  if (!std::isfinite(due.at)) return std::nullopt;
  if (due.kind == TimeKind::Realtime) return std::max(realTime_, due.at);
  if (timeScale_ <= 0.0) return std::nullopt;
  return realTime_ + std::max(0.0, due.at - time_) / timeScale_;
}

bool FrameLoop::NextFramePending() const {
  for (const auto& w : endWaits_)
    if (Waiting(*w.task, w.waitId)) return true;
  for (const auto& w : frameWaits_)
    if (Waiting(*w.task, w.waitId) && w.task->wait == detail::WaitKind::NextFrame) return true;
  return false;
}

std::optional<double> FrameLoop::NextDueTime() const {
  if ((!endWaits_.empty() || !frameWaits_.empty()) && NextFramePending()) return realTime_;

  double best = 0.0;
  bool any = false;
  auto consider = [&best, &any](double t) {
    if (any && !(t < best)) return;
    best = t;
    any = true;
  };
  auto liveWait = [](const TimedWait& w) { return Waiting(*w.task, w.waitId); };
  auto dropWait = [this](const TimedWait& w) { dropped_.push_back(std::move(w.task->filed)); };
  auto liveTimer = [this](const TimerEntry& e) { return TimerWaiting(e); };
  auto dropTimer = [](const TimerEntry&) {};
  // The conversion to real time keeps the order, so each clock's earliest is converted once.
  constexpr double none = std::numeric_limits<double>::infinity();
  double scaled = none, real = none;
  if (const TimedWait* w = scaledWaits_.Earliest(liveWait, dropWait)) scaled = w->due;
  if (const TimerEntry* e = scaledTimers_.Earliest(liveTimer, dropTimer)) scaled = std::min(scaled, e->due);
  if (const TimedWait* w = realWaits_.Earliest(liveWait, dropWait)) real = w->due;
  if (const TimerEntry* e = realTimers_.Earliest(liveTimer, dropTimer)) real = std::min(real, e->due);
  if (!dropped_.empty()) dropped_.clear();  // may free tasks
  // As ToRealTime converts them.
  if (std::isfinite(scaled) && timeScale_ > 0.0) consider(realTime_ + std::max(0.0, scaled - time_) / timeScale_);
  if (std::isfinite(real)) consider(std::max(realTime_, real));
  for (const detail::UpdateEntry* e : dueTimes_) {
    if (!e->alive) continue;
    if (auto due = e->dueTime())
      if (auto at = ToRealTime(*due)) consider(*at);
  }
  if (any && best <= realTime_) return best;
  if (!frameWaits_.empty() && AnyConditionHolds()) return realTime_;
  if (!any) return std::nullopt;
  return best;
}

bool FrameLoop::AnyConditionHolds() const {
  for (const auto& w : frameWaits_) {
    if (!Waiting(*w.task, w.waitId) || w.task->wait != detail::WaitKind::Until) continue;
    // Conditions follow state, which only frames change: one that holds now is due now,
    // one that does not is looked at again in the next frame, whenever that is due.
    bool holds = true;
    try {
      holds = w.task->predicate();
    } catch (...) {
      // due now, so the frame reports and ends the routine
    }
    if (holds) return true;
  }
  return false;
}

}  // namespace brindle
