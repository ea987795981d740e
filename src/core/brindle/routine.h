// Routines: C++20 coroutines stepped by the frame loop, their awaitables and the host that owns them.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/brindle/frame_loop.h"

namespace brindle {

class RoutineHost;
class Routine;

namespace detail {

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, Until };

// One started routine: the root frame (owned), the frame suspended deepest in the chain of awaited
// routines, and what it waits for.
struct RoutineTask : std::enable_shared_from_this<RoutineTask> {
  FrameLoop* loop = nullptr;
  RoutineHost* host = nullptr;
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::None;
  double due = 0.0;
  // Frame the wait was started in; for EndOfFrame, the frame whose end it resumes at.
  std::int64_t frame = 0;
  std::function<bool()> predicate;
  std::uint64_t seq = 0;     // start order: ready routines resume in it
  std::uint64_t waitId = 0;  // counts the waits begun, so the loop can tell a stale entry
  std::shared_ptr<RoutineTask> filed;  // keeps the task alive while a timed wait of the loop refers to it
  bool running = false;
  bool done = false;

  RoutineTask() = default;
  RoutineTask(const RoutineTask&) = delete;
  RoutineTask& operator=(const RoutineTask&) = delete;
  ~RoutineTask() { DestroyFrames(); }

  bool Finished() const { return !root; }
  void Suspend(std::coroutine_handle<> at, WaitKind kind, double seconds, std::function<bool()> until = {});
  // Resumes the waiting frame; afterwards a finished or stopped routine's frames are destroyed.
  void Resume();
  // Ends the routine; if it is running right now its frames go as soon as it suspends.
  void Kill();
  void DestroyFrames();
};

}  // namespace detail

// A routine: write it as a member or free function returning Routine, parameters by value, never as
// a capturing lambda (the captures die with the lambda object while the coroutine frame lives on).
// It does nothing until given to RoutineHost::Start or awaited by another routine.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    std::exception_ptr exception;

    // Frames come from a per-thread pool of a few sizes: routines start and end all the time.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    // A nested routine hands its failure to the awaiting one; a root routine logs it and ends.
    void unhandled_exception();
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // co_await another routine: it runs at once in the same host and the awaiting one resumes when it
  // ends; its exception, if any, is rethrown in the awaiting routine.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      child.promise().task = parent.promise().task;
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() const {
      if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
    }
  };
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

  Handle Release() noexcept { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) noexcept : handle_(h) {}
  Handle handle_;
};

// Waits for seconds of scaled game time (Time()). Negative counts as 0; NaN is reported and counts as 0.
struct WaitForSeconds {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().task->Suspend(h, detail::WaitKind::Scaled, seconds); }
  void await_resume() const noexcept {}
};

// Waits for seconds of real time (RealtimeSinceStartup()), whatever the time scale.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().task->Suspend(h, detail::WaitKind::Realtime, seconds); }
  void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().task->Suspend(h, detail::WaitKind::NextFrame, 0.0); }
  void await_resume() const noexcept {}
};

// Resumes after every routine of the frame has run (this frame's end if it has not begun yet).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().task->Suspend(h, detail::WaitKind::EndOfFrame, 0.0); }
  void await_resume() const noexcept {}
};

// Tests predicate once per frame, from the next frame on, and resumes in the first frame it holds.
// A predicate that throws ends the routine with an error line.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().task->Suspend(h, detail::WaitKind::Until, 0.0, std::move(predicate)); }
  void await_resume() const noexcept {}
};

// Refers to a started routine without owning it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> task) : task_(std::move(task)) {}
  bool IsRunning() const {
    auto t = task_.lock();
    return t && !t->Finished() && t->host != nullptr;
  }

 private:
  friend class RoutineHost;
  std::weak_ptr<detail::RoutineTask> task_;
};

// Owns the routines an object starts. Destroying the host (or StopAll) destroys their coroutine
// frames, so no routine resumes after its owner died. Keep it as a member of that owner.
// The frame loop must outlive its hosts.
class RoutineHost {
 public:
  explicit RoutineHost(FrameLoop& loop) : loop_(&loop) {}
  ~RoutineHost() { StopAll(); }
  RoutineHost(const RoutineHost&) = delete;
  RoutineHost& operator=(const RoutineHost&) = delete;

  // Runs the routine at once up to its first wait.
  RoutineHandle Start(Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll();
  std::size_t RunningCount() const;

 private:
  friend struct detail::RoutineTask;
  void Forget(detail::RoutineTask* task);

  FrameLoop* loop_;
  std::vector<std::shared_ptr<detail::RoutineTask>> tasks_;
};

}  // namespace brindle
