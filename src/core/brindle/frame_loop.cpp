#include "core/brindle/frame_loop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/brindle/console.h"
#include "core/brindle/routine.h"

namespace brindle {
namespace {

FrameLoop* current = nullptr;

// Stepping by NextDueTime() − now lands on a due time up to rounding; such a wait counts as reached.
bool Reached(double now, double due) { return now >= due - 1e-9 * std::max(1.0, std::abs(due)); }

}  // namespace

FrameLoop::FrameLoop() = default;

FrameLoop::~FrameLoop() {
  // Hosts outlive nothing here: they own their routines; the loop only forgets them.
  for (auto& task : routines_) task->loop = nullptr;
  if (current == this) current = nullptr;
}

FrameLoop* FrameLoop::Current() { return current; }
void FrameLoop::SetCurrent(FrameLoop* loop) { current = loop; }

void FrameLoop::SetTimeScale(double scale) {
  if (!std::isfinite(scale) || scale < 0.0)
    throw std::invalid_argument("FrameLoop: time scale must be finite and >= 0, got " + std::to_string(scale));
  timeScale_ = scale;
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
    RunUpdates();
    phase_ = Phase::Routines;
    RunRoutines();
    phase_ = Phase::EndOfFrame;
    RunEndOfFrame();
    phase_ = Phase::Destroy;
    RunDestructions();
  } catch (...) {
    phase_ = Phase::Idle;
    throw;
  }
  phase_ = Phase::Idle;
}

Subscription FrameLoop::OnUpdate(std::function<void()> update, DueTimeProvider dueTime, std::string label) {
  auto entry = std::make_shared<UpdateEntry>(UpdateEntry{std::move(update), std::move(dueTime), std::move(label), true});
  updates_->entries.push_back(entry);
  std::weak_ptr<Updates> weakUpdates = updates_;
  std::weak_ptr<UpdateEntry> weakEntry = entry;
  return Subscription([weakUpdates, weakEntry] {
    auto e = weakEntry.lock();
    if (!e) return;
    e->alive = false;
    if (auto u = weakUpdates.lock()) std::erase(u->entries, e);
  });
}

void FrameLoop::RunUpdates() {
  auto snapshot = updates_->entries;
  for (auto& e : snapshot) {
    if (!e->alive) continue;
    try {
      e->update();
    } catch (const std::exception& ex) {
      Debug::LogError("Per-frame update '" + e->label + "' failed: " + ex.what());
    } catch (...) {
      Debug::LogError("Per-frame update '" + e->label + "' failed: unknown exception");
    }
  }
}

void FrameLoop::RunRoutines() {
  auto snapshot = routines_;
  for (auto& task : snapshot) {
    if (task->Finished() || task->running || task->frame >= frameCount_) continue;
    bool ready = false;
    switch (task->wait) {
      case detail::WaitKind::Scaled: ready = Reached(time_, task->due); break;
      case detail::WaitKind::Realtime: ready = Reached(realTime_, task->due); break;
      case detail::WaitKind::NextFrame: ready = true; break;
      case detail::WaitKind::Until:
        try {
          ready = task->predicate();
        } catch (const std::exception& ex) {
          Debug::LogError(std::string("Routine ended: its WaitUntil condition failed: ") + ex.what());
          task->Kill();
        } catch (...) {
          Debug::LogError("Routine ended: its WaitUntil condition failed: unknown exception");
          task->Kill();
        }
        break;
      case detail::WaitKind::None:
      case detail::WaitKind::EndOfFrame: break;
    }
    if (ready && !task->Finished()) task->Resume();
  }
  std::erase_if(routines_, [](const auto& t) { return t->Finished(); });
}

void FrameLoop::RunEndOfFrame() {
  auto snapshot = routines_;
  for (auto& task : snapshot)
    if (!task->Finished() && !task->running && task->wait == detail::WaitKind::EndOfFrame &&
        task->frame <= frameCount_)
      task->Resume();
  std::erase_if(routines_, [](const auto& t) { return t->Finished(); });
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

void FrameLoop::AddRoutine(std::shared_ptr<detail::RoutineTask> task) { routines_.push_back(std::move(task)); }

std::optional<double> FrameLoop::ToRealTime(DueTime due) const {
  if (!std::isfinite(due.at)) return std::nullopt;
  if (due.kind == TimeKind::Realtime) return std::max(realTime_, due.at);
  if (timeScale_ <= 0.0) return std::nullopt;
  return realTime_ + std::max(0.0, due.at - time_) / timeScale_;
}

std::optional<double> FrameLoop::NextDueTime() const {
  std::optional<double> best;
  auto consider = [&best](std::optional<double> t) {
    if (t && (!best || *t < *best)) best = t;
  };
  for (const auto& task : routines_) {
    if (task->Finished()) continue;
    switch (task->wait) {
      case detail::WaitKind::Scaled: consider(ToRealTime({task->due, TimeKind::Scaled})); break;
      case detail::WaitKind::Realtime: consider(ToRealTime({task->due, TimeKind::Realtime})); break;
      case detail::WaitKind::NextFrame:
      case detail::WaitKind::EndOfFrame: consider(realTime_); break;
      case detail::WaitKind::Until: {
        // Conditions follow state, which only frames change: one that holds now is due now,
        // one that does not is looked at again in the next frame, whenever that is due.
        bool holds = true;
        try {
          holds = task->predicate();
        } catch (...) {
          // due now, so the frame reports and ends the routine
        }
        if (holds) consider(realTime_);
        break;
      }
      case detail::WaitKind::None: break;
    }
  }
  for (const auto& e : updates_->entries) {
    if (!e->alive || !e->dueTime) continue;
    if (auto due = e->dueTime()) consider(ToRealTime(*due));
  }
  return best;
}

}  // namespace brindle
