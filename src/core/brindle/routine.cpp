#include "core/brindle/routine.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/brindle/console.h"

namespace brindle {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& promise = h.promise();
  if (promise.continuation) return promise.continuation;
  if (promise.task) promise.task->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  if (continuation) {
    exception = std::current_exception();
    return;
  }
  try {
    throw;
  } catch (const std::exception& ex) {
    Debug::LogError(std::string("Routine ended by an exception: ") + ex.what());
  } catch (...) {
    Debug::LogError("Routine ended by an exception: unknown exception");
  }
}

namespace detail {

void RoutineTask::Suspend(std::coroutine_handle<> at, WaitKind kind, double seconds, std::function<bool()> until) {
  leaf = at;
  wait = kind;
  ++waitId;
  predicate = std::move(until);
  if (std::isnan(seconds)) {
    Debug::LogError("Routine wait of NaN seconds: waiting 0 seconds instead");
    seconds = 0.0;
  }
  if (seconds < 0.0) seconds = 0.0;
  if (!loop) {
    frame = 0;
    due = seconds;
    return;
  }
  frame = loop->FrameCount();
  switch (kind) {
    case WaitKind::Scaled: due = loop->Time() + seconds; break;
    case WaitKind::Realtime: due = loop->RealtimeSinceStartup() + seconds; break;
    case WaitKind::EndOfFrame:
      if (!loop->BeforeEndOfFrame()) ++frame;
      due = 0.0;
      break;
    default: due = 0.0; break;
  }
  loop->AddWait(shared_from_this());
}

void RoutineTask::Resume() {
  if (!root || running) return;
  wait = WaitKind::None;
  predicate = nullptr;
  running = true;
  leaf.resume();
  running = false;
  if (done || !host) {
    DestroyFrames();
    if (auto* h = std::exchange(host, nullptr)) h->Forget(this);  // may delete this: last statement
  }
}

void RoutineTask::Kill() {
  host = nullptr;
  wait = WaitKind::None;
  predicate = nullptr;
  if (!running) DestroyFrames();
}

void RoutineTask::DestroyFrames() {
  if (auto r = std::exchange(root, {})) r.destroy();
  leaf = {};
}

}  // namespace detail

RoutineHandle RoutineHost::Start(Routine routine) {
  if (!loop_) loop_ = FrameLoop::Current();
  if (!loop_) throw std::logic_error("RoutineHost::Start: no frame loop (set FrameLoop::Current())");
  auto handle = routine.Release();
  if (!handle) return {};
  auto task = std::make_shared<detail::RoutineTask>();
  task->loop = loop_;
  task->host = this;
  task->root = handle;
  task->leaf = handle;
  handle.promise().task = task.get();
  tasks_.push_back(task);
  loop_->AddRoutine(task);
  RoutineHandle result{task};
  task->Resume();
  return result;
}

void RoutineHost::Stop(const RoutineHandle& handle) {
  auto task = handle.task_.lock();
  if (!task || task->host != this) return;
  Forget(task.get());
  task->Kill();
}

void RoutineHost::StopAll() {
  auto tasks = std::move(tasks_);
  tasks_.clear();
  for (auto& task : tasks) task->Kill();
}

std::size_t RoutineHost::RunningCount() const { return tasks_.size(); }

void RoutineHost::Forget(detail::RoutineTask* task) {
  std::erase_if(tasks_, [task](const auto& t) { return t.get() == task; });
}

}  // namespace brindle
