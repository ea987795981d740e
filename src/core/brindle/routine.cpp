/*
 * Runs coroutines as tasks: Start wraps a frame in a RoutineTask, registers it with host and loop,
 * and resumes it up to its first wait. Suspend records which frame to continue and hands the task
 * to the loop, and Resume continues that frame. A null host marks a stopped task, whose frames
 * Resume destroys if Kill came while it was running. Frame memory is reused through per-thread
 * free lists.
 */
#include "core/brindle/routine.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/brindle/console.h"

namespace brindle {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool PoolFrames = false;  // let the sanitizer see every frame's life
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool PoolFrames = false;
#else
constexpr bool PoolFrames = true;
#endif
#else
constexpr bool PoolFrames = true;
#endif

constexpr std::size_t FrameGrain = 64;
constexpr std::size_t PooledSizes = 16;  // frames up to 1 KiB

struct FramePool {
  std::vector<void*> free[PooledSizes];
  ~FramePool() {
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};

FramePool& Pool() {
  thread_local FramePool pool;
  return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  // Rounds up to 64-byte classes: 100 bytes gives class 2, a 128-byte block from free[1]. operator
  // delete must compute the same class.
  const std::size_t cls = (size + FrameGrain - 1) / FrameGrain;
  if (!PoolFrames || cls == 0 || cls > PooledSizes) return ::operator new(size);
  auto& list = Pool().free[cls - 1];
  if (list.empty()) return ::operator new(cls * FrameGrain);
  void* p = list.back();
  list.pop_back();
  return p;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t cls = (size + FrameGrain - 1) / FrameGrain;
  if (!PoolFrames || cls == 0 || cls > PooledSizes) {
    ::operator delete(frame);
    return;
  }
  // Growing the list can throw, which must not leave a noexcept function, so the block is then
  // freed.
  try {
    Pool().free[cls - 1].push_back(frame);
  } catch (...) {
    ::operator delete(frame);
  }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& promise = h.promise();
  // A nested routine passes control straight to its awaiter; only the root marks the task done.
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
      // Once this frame's end has begun, the wait targets the next one, so frame 7 becomes 8.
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
  // True at the root's end, or when Kill ran during the resume and left the frames to this point.
  if (done || !host) {
    DestroyFrames();
    if (auto* h = std::exchange(host, nullptr)) h->Forget(this);  // may delete this: last statement
  }
}

void RoutineTask::Kill() {
  host = nullptr;
  wait = WaitKind::None;
  predicate = nullptr;
  // Destroying a coroutine that is not suspended is undefined behaviour.
  if (!running) DestroyFrames();
}

void RoutineTask::DestroyFrames() {
  // Clearing root first makes a repeated call harmless.
  if (auto r = std::exchange(root, {})) r.destroy();
  leaf = {};
}

}  // namespace detail

RoutineHandle RoutineHost::Start(Routine routine) {
  auto handle = routine.Release();
  if (!handle) return {};
  auto task = std::make_shared<detail::RoutineTask>();
  task->loop = loop_;
  task->host = this;
  task->root = handle;
  task->leaf = handle;
  handle.promise().task = task.get();
  // Registered before the first step, since the routine may already finish in it and Forget must
  // find the task.
  tasks_.push_back(task);
  loop_->AddRoutine(task);
  RoutineHandle result{task};
  task->Resume();
  return result;
}

void RoutineHost::Stop(const RoutineHandle& handle) {
  auto task = handle.task_.lock();
  if (!task || task->host != this) return;
  // Forget drops the host's reference; the local pointer keeps the task alive for Kill.
  Forget(task.get());
  task->Kill();
}

void RoutineHost::StopAll() {
  // Moved out first, because destroying frames runs destructors that may call back into this host.
  auto tasks = std::move(tasks_);
  tasks_.clear();
  for (auto& task : tasks) task->Kill();
}

std::size_t RoutineHost::RunningCount() const { return tasks_.size(); }

void RoutineHost::Forget(detail::RoutineTask* task) {
  std::erase_if(tasks_, [task](const auto& t) { return t.get() == task; });
}

}  // namespace brindle
