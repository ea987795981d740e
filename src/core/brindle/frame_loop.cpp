#include "core/brindle/frame_loop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/brindle/brindle_log.h"
#include "core/brindle/console.h"
#include "core/brindle/routine.h"

namespace brindle {
namespace {

// Stepping by NextDueTime() − now lands on a due time up to rounding; such a wait counts as reached.
bool Reached(double now, double due) { return now >= due - 1e-9 * std::max(1.0, std::abs(due)); }

}  // namespace

namespace detail {

struct UpdateEntry {
  FrameLoop* loop = nullptr;
  std::function<void()> update;
  DueTimeProvider dueTime;
  std::string label;
  std::uint64_t seq = 0;
  std::uint64_t version = 0;  // bumped whenever the cached due time is replaced
  std::int64_t addedFrame = 0;
  bool scheduled = false;
  bool alive = true;
  bool calling = false;  // inside its own update: the loop refreshes the due time afterwards
  bool queued = false;   // in this frame's list of updates to call
};

}  // namespace detail

namespace {

template <class T>
struct LaterFirst {
  bool operator()(const T& a, const T& b) const {
    if (a.due != b.due) return a.due > b.due;
    return a.seq > b.seq;
  }
};

struct LaterUpdateFirst {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    if (a.at != b.at) return a.at > b.at;
    return a.seq > b.seq;
  }
};

struct HigherSeqFirst {
  bool operator()(const std::shared_ptr<detail::UpdateEntry>& a, const std::shared_ptr<detail::UpdateEntry>& b) const {
    return a->seq > b->seq;
  }
};

bool Waiting(const detail::RoutineTask& task, std::uint64_t waitId) {
  return !task.Finished() && task.waitId == waitId && task.wait != detail::WaitKind::None;
}

}  // namespace

void ScheduledUpdate::Reschedule() const {
  auto entry = entry_.lock();
  if (entry && entry->alive && entry->loop) entry->loop->Reschedule(entry);
}

void ScheduledUpdate::Reset() {
  auto entry = std::exchange(entry_, {}).lock();
  if (entry && entry->alive && entry->loop) entry->loop->RemoveUpdate(*entry);
}

bool ScheduledUpdate::Active() const {
  auto entry = entry_.lock();
  return entry && entry->alive && entry->loop;
}

FrameLoop::FrameLoop(const IClock* clock) : log_(std::make_unique<BrindleLog>(this, clock)) {}

FrameLoop::~FrameLoop() {
  // What belongs to the process goes while the loop it follows is still whole.
  locals_.clear();
  // Hosts outlive nothing here: they own their routines; the loop only forgets them.
  for (auto* heap : {&scaledWaits_, &realWaits_}) {
    for (auto& w : *heap) w.task->loop = nullptr;
    for (auto& w : *heap) w.task->filed.reset();  // may free the task: done once no entry is read again
  }
  for (auto& w : frameWaits_) w.task->loop = nullptr;
  for (auto& w : endWaits_) w.task->loop = nullptr;
  for (auto& e : updates_) e->loop = nullptr;
  for (auto& e : scaledUpdates_) e.entry->loop = nullptr;
  for (auto& e : realUpdates_) e.entry->loop = nullptr;
}


void FrameLoop::SetTimeScale(double scale) {
  if (!std::isfinite(scale) || scale < 0.0)
    throw std::invalid_argument("FrameLoop: time scale must be finite and >= 0, got " + std::to_string(scale));
  timeScale_ = scale;
}

void FrameLoop::SetSkipIdleUpdates(bool skip) {
  if (skip && !skipIdle_) scheduleDirty_ = true;
  skipIdle_ = skip;
}

void FrameLoop::Step(double realSeconds) {
  if (!std::isfinite(realSeconds) || realSeconds < 0.0)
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
    if (skipIdle_)
      RunDueUpdates();
    else
      RunUpdates();
    phase_ = Phase::Routines;
    if (deadUpdates_ > 0) CompactUpdates();
    RunRoutines();
    phase_ = Phase::EndOfFrame;
    RunEndOfFrame();
    phase_ = Phase::Destroy;
    RunDestructions();
  } catch (...) {
    phase_ = Phase::Idle;
    updateCursor_ = 0;
    if (deadUpdates_ > 0) CompactUpdates();
    throw;
  }
  phase_ = Phase::Idle;
}

// ---- per-frame updates ----

std::shared_ptr<detail::UpdateEntry> FrameLoop::AddUpdate(std::function<void()> update, DueTimeProvider dueTime,
                                                          std::string label, bool scheduled) {
  auto entry = std::make_shared<detail::UpdateEntry>();
  entry->loop = this;
  entry->update = std::move(update);
  entry->dueTime = std::move(dueTime);
  entry->label = std::move(label);
  entry->seq = ++nextUpdateSeq_;
  entry->addedFrame = frameCount_;
  entry->scheduled = scheduled;
  updates_.push_back(entry);
  if (!scheduled) everyFrame_.push_back(entry);
  return entry;
}

Subscription FrameLoop::OnUpdate(std::function<void()> update, DueTimeProvider dueTime, std::string label) {
  std::weak_ptr<detail::UpdateEntry> weakEntry = AddUpdate(std::move(update), std::move(dueTime), std::move(label), false);
  return Subscription([weakEntry] {
    auto e = weakEntry.lock();
    if (e && e->alive && e->loop) e->loop->RemoveUpdate(*e);
  });
}

ScheduledUpdate FrameLoop::Schedule(std::function<void()> update, DueTimeProvider dueTime, std::string label) {
  auto entry = AddUpdate(std::move(update), std::move(dueTime), std::move(label), true);
  if (!scheduleDirty_) Refresh(entry);
  return ScheduledUpdate(entry);
}

void FrameLoop::RemoveUpdate(detail::UpdateEntry& entry) {
  entry.alive = false;
  ++entry.version;
  ++deadUpdates_;
  // Entries stay in place while the update phase walks them; they go right after it.
  if (phase_ != Phase::Updates) CompactUpdates();
}

void FrameLoop::CompactUpdates() {
  auto dead = [](const std::shared_ptr<detail::UpdateEntry>& e) { return !e->alive; };
  std::erase_if(updates_, dead);
  std::erase_if(everyFrame_, dead);
  deadUpdates_ = 0;
}

std::optional<DueTime> FrameLoop::Refresh(const std::shared_ptr<detail::UpdateEntry>& entry) const {
  ++entry->version;
  if (!entry->alive || !entry->dueTime) return std::nullopt;
  std::optional<DueTime> due = entry->dueTime();
  if (!due || !std::isfinite(due->at)) return std::nullopt;
  UpdateHeap& heap = due->kind == TimeKind::Scaled ? scaledUpdates_ : realUpdates_;
  heap.push_back({due->at, entry->seq, entry->version, entry});
  std::push_heap(heap.begin(), heap.end(), LaterUpdateFirst{});
  return due;
}

void FrameLoop::RebuildSchedule() const {
  scaledUpdates_.clear();
  realUpdates_.clear();
  scheduleDirty_ = false;
  for (const auto& e : updates_)
    if (e->scheduled && e->alive) Refresh(e);
}

void FrameLoop::Reschedule(const std::shared_ptr<detail::UpdateEntry>& entry) {
  if (scheduleDirty_ || entry->calling) return;  // rebuilt before use / refreshed after the call
  const std::optional<DueTime> due = Refresh(entry);
  // Due already and still ahead in this update phase: called in this frame, as when every update runs.
  if (due && phase_ == Phase::Updates && skipIdle_ && !entry->queued && entry->seq > updateCursor_ &&
      entry->addedFrame < frameCount_ && Reached(due->kind == TimeKind::Scaled ? time_ : realTime_, due->at)) {
    entry->queued = true;
    dueNow_.push_back(entry);
    std::push_heap(dueNow_.begin(), dueNow_.end(), HigherSeqFirst{});
  }
}

void FrameLoop::CallUpdate(detail::UpdateEntry& e) {
  e.calling = true;
  try {
    e.update();
  } catch (const std::exception& ex) {
    Debug::LogError("Per-frame update '" + e.label + "' failed: " + ex.what());
  } catch (...) {
    Debug::LogError("Per-frame update '" + e.label + "' failed: unknown exception");
  }
  e.calling = false;
}

void FrameLoop::RunUpdates() {
  // Updates subscribed during the phase start next frame; removed ones are skipped, then compacted.
  const std::size_t count = updates_.size();
  bool anyScheduled = false;
  for (std::size_t i = 0; i < count; ++i) {
    detail::UpdateEntry& e = *updates_[i];
    if (!e.alive) continue;
    anyScheduled |= e.scheduled;
    CallUpdate(e);
  }
  // Every update ran, so any cached due time may be out of date.
  if (anyScheduled) scheduleDirty_ = true;
}

void FrameLoop::RunDueUpdates() {
  if (scheduleDirty_) RebuildSchedule();
  dueNow_.clear();
  for (const auto& e : everyFrame_)
    if (e->alive) dueNow_.push_back(e);
  auto take = [this](UpdateHeap& heap, double now) {
    while (!heap.empty() && Reached(now, heap.front().at)) {
      std::pop_heap(heap.begin(), heap.end(), LaterUpdateFirst{});
      UpdateDue item = std::move(heap.back());
      heap.pop_back();
      detail::UpdateEntry& e = *item.entry;
      if (!e.alive || e.version != item.version || e.queued) continue;
      e.queued = true;
      dueNow_.push_back(std::move(item.entry));
    }
  };
  take(scaledUpdates_, time_);
  take(realUpdates_, realTime_);
  std::make_heap(dueNow_.begin(), dueNow_.end(), HigherSeqFirst{});
  while (!dueNow_.empty()) {
    std::pop_heap(dueNow_.begin(), dueNow_.end(), HigherSeqFirst{});
    std::shared_ptr<detail::UpdateEntry> entry = std::move(dueNow_.back());
    dueNow_.pop_back();
    entry->queued = false;
    if (!entry->alive) continue;
    updateCursor_ = entry->seq;
    CallUpdate(*entry);
    if (entry->scheduled) Refresh(entry);
  }
  updateCursor_ = 0;
}

// ---- routines ----

void FrameLoop::AddRoutine(const std::shared_ptr<detail::RoutineTask>& task) { task->seq = ++nextRoutineSeq_; }

void FrameLoop::AddWait(std::shared_ptr<detail::RoutineTask> task) {
  const std::uint64_t waitId = task->waitId;
  switch (task->wait) {
    case detail::WaitKind::Scaled:
    case detail::WaitKind::Realtime: {
      TimedHeap& heap = task->wait == detail::WaitKind::Scaled ? scaledWaits_ : realWaits_;
      detail::RoutineTask* raw = task.get();
      raw->filed = std::move(task);
      heap.push_back({raw->due, raw->seq, waitId, raw});
      std::push_heap(heap.begin(), heap.end(), LaterFirst<TimedWait>{});
      break;
    }
    case detail::WaitKind::NextFrame:
    case detail::WaitKind::Until: frameWaits_.push_back({waitId, std::move(task)}); break;
    case detail::WaitKind::EndOfFrame: endWaits_.push_back({waitId, std::move(task)}); break;
    case detail::WaitKind::None: break;
  }
}

void FrameLoop::PopReached(TimedHeap& heap, double now) {
  held_.clear();
  while (!heap.empty() && Reached(now, heap.front().due)) {
    std::pop_heap(heap.begin(), heap.end(), LaterFirst<TimedWait>{});
    const TimedWait item = heap.back();
    heap.pop_back();
    std::shared_ptr<detail::RoutineTask> task = std::move(item.task->filed);
    if (!task || !Waiting(*task, item.waitId)) continue;
    if (task->frame >= frameCount_) {
      item.task->filed = std::move(task);  // begun in this frame: tested from the next one on
      held_.push_back(item);
      continue;
    }
    ready_.push_back(std::move(task));
  }
  for (const auto& item : held_) {
    heap.push_back(item);
    std::push_heap(heap.begin(), heap.end(), LaterFirst<TimedWait>{});
  }
  held_.clear();
}

void FrameLoop::RunRoutines() {
  ready_.clear();
  PopReached(scaledWaits_, time_);
  PopReached(realWaits_, realTime_);
  for (const auto& w : frameWaits_)
    if (Waiting(*w.task, w.waitId) && w.task->frame < frameCount_) ready_.push_back(w.task);
  if (ready_.size() > 1)
    std::sort(ready_.begin(), ready_.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
  // Each one is tested when its turn comes: an earlier routine may have ended it or met its condition.
  for (std::size_t i = 0; i < ready_.size(); ++i) {
    detail::RoutineTask& task = *ready_[i];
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
    if (ready && !task.Finished()) task.Resume();
  }
  ready_.clear();
  std::erase_if(frameWaits_, [](const FrameWait& w) {
    return !Waiting(*w.task, w.waitId) ||
           (w.task->wait != detail::WaitKind::NextFrame && w.task->wait != detail::WaitKind::Until);
  });
}

void FrameLoop::RunEndOfFrame() {
  if (endWaits_.empty()) return;
  ready_.clear();
  for (const auto& w : endWaits_)
    if (Waiting(*w.task, w.waitId) && w.task->frame <= frameCount_) ready_.push_back(w.task);
  if (ready_.size() > 1)
    std::sort(ready_.begin(), ready_.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
  for (std::size_t i = 0; i < ready_.size(); ++i) {
    detail::RoutineTask& task = *ready_[i];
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

std::optional<double> FrameLoop::ToRealTime(DueTime due) const {
  if (!std::isfinite(due.at)) return std::nullopt;
  if (due.kind == TimeKind::Realtime) return std::max(realTime_, due.at);
  if (timeScale_ <= 0.0) return std::nullopt;
  return realTime_ + std::max(0.0, due.at - time_) / timeScale_;
}

void FrameLoop::DropStaleTops() const {
  auto dropWaits = [](TimedHeap& heap) {
    while (!heap.empty() && !Waiting(*heap.front().task, heap.front().waitId)) {
      std::pop_heap(heap.begin(), heap.end(), LaterFirst<TimedWait>{});
      detail::RoutineTask* task = heap.back().task;
      heap.pop_back();
      task->filed.reset();  // may free the task
    }
  };
  auto dropUpdates = [](UpdateHeap& heap) {
    while (!heap.empty() && (!heap.front().entry->alive || heap.front().entry->version != heap.front().version)) {
      std::pop_heap(heap.begin(), heap.end(), LaterUpdateFirst{});
      heap.pop_back();
    }
  };
  dropWaits(scaledWaits_);
  dropWaits(realWaits_);
  dropUpdates(scaledUpdates_);
  dropUpdates(realUpdates_);
}

std::optional<double> FrameLoop::NextDueTime() const {
  for (const auto& w : endWaits_)
    if (Waiting(*w.task, w.waitId)) return realTime_;
  for (const auto& w : frameWaits_)
    if (Waiting(*w.task, w.waitId) && w.task->wait == detail::WaitKind::NextFrame) return realTime_;
  // Cached due times are rebuilt first when the last frame called every update.
  if (scheduleDirty_) RebuildSchedule();
  DropStaleTops();

  std::optional<double> best;
  auto consider = [&best](std::optional<double> t) {
    if (t && (!best || *t < *best)) best = t;
  };
  if (!scaledWaits_.empty()) consider(ToRealTime({scaledWaits_.front().due, TimeKind::Scaled}));
  if (!realWaits_.empty()) consider(ToRealTime({realWaits_.front().due, TimeKind::Realtime}));
  if (!scaledUpdates_.empty()) consider(ToRealTime({scaledUpdates_.front().at, TimeKind::Scaled}));
  if (!realUpdates_.empty()) consider(ToRealTime({realUpdates_.front().at, TimeKind::Realtime}));
  for (const auto& e : everyFrame_) {
    if (!e->alive || !e->dueTime) continue;
    if (auto due = e->dueTime()) consider(ToRealTime(*due));
  }
  if (best && *best <= realTime_) return best;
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
    if (holds) return realTime_;
  }
  return best;
}

}  // namespace brindle
