// The frame loop: owns game and real time, steps per-frame updates, routines and deferred destructions.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/brindle/due_calendar.h"
#include "core/brindle/event.h"

namespace brindle {

class BrindleLog;
class FrameLoop;
class IClock;

namespace detail {
struct RoutineTask;
struct UpdateEntry;
}

// Which clock a due time is measured on.
enum class TimeKind { Scaled, Realtime };

// A moment at which something will act: game time (Scaled) or real time since start-up.
struct DueTime {
  double at = 0.0;
  TimeKind kind = TimeKind::Scaled;
};

// Tells the loop when a per-frame update will next act; nullopt when it has nothing pending.
using DueTimeProvider = std::function<std::optional<DueTime>()>;

// A timed callback owned by its user: armed for one due time at a time, called in the routine phase
// of the first frame that reaches it (never the frame it was armed in), ordered among the routines as
// one started at the moment of arming. Arming allocates nothing, so a loop of timed steps (a worker's
// walks and cycles) costs no allocation per step. Move-only; the loop must outlive it.
class Timer {
 public:
  Timer() = default;
  Timer(FrameLoop& loop, std::function<void()> onDue, std::string label = "timer",
        TimeKind kind = TimeKind::Scaled);
  Timer(Timer&& other) noexcept : loop_(std::exchange(other.loop_, nullptr)), slot_(other.slot_) {}
  Timer& operator=(Timer&& other) noexcept {
    if (this != &other) {
      Release();
      loop_ = std::exchange(other.loop_, nullptr);
      slot_ = other.slot_;
    }
    return *this;
  }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer() { Release(); }

  // Due seconds from now on the timer's clock (replacing any earlier arming). Negative counts as 0;
  // NaN is reported and counts as 0.
  void ArmIn(double seconds);
  // As ArmIn, keeping the place in the order its last arming gave it: a chain of steps then acts
  // where the routine it replaces would, whose waits all keep the place of its start.
  void ArmInKeepingOrder(double seconds);
  void Disarm();
  bool Armed() const;
  double Due() const;  // the armed due time on the timer's clock; 0 when not armed
  // Its place among the routines and timers acting in one frame, as its last arming gave it.
  std::uint64_t Place() const;

 private:
  void Release();
  FrameLoop* loop_ = nullptr;
  std::uint32_t slot_ = 0;
};

// One frame, as Step runs it:
//   1. frame count +1, real time += realSeconds, game time += realSeconds × time scale;
//   2. per-frame updates, in subscription order;
//   3. routines whose waits are over, in start order;
//   4. end-of-frame waits;
//   5. deferred destructions.
// A wait started during frame N is tested from frame N+1 on (a 0-second wait resumes on the next
// frame, never in the same one); a timed wait due exactly at the stepped time resumes in that frame.
// EndOfFrame started before phase 4 resumes in phase 4 of the same frame, otherwise in the next.
//
// Pause, quit and active-scene notices come from the platform through the Notify* calls; objects that
// are not scene components (singletons, the helper object) follow them through the events below.
//
// A loop is the time of one process: everything that runs on it (routines, singletons, the helper
// object, the log) reaches it through its owner, so two loops never share anything.
class FrameLoop {
 public:
  // clock: the device clock whose local time the log lines carry (not owned; none: the system's).
  explicit FrameLoop(const IClock* clock = nullptr);
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  // The logging facade of this loop's process; its lines carry this loop's frame count.
  BrindleLog& Log() const { return *log_; }

  // Without a front-end nobody sees the steps in between: a tween on a headless loop reports its
  // first value, waits out its time in one timed wait (so fast-forward can jump to its end) and
  // reports its last value.
  void SetHeadless(bool headless) { headless_ = headless; }
  bool Headless() const { return headless_; }

  // A driver that steps whole frames of one real length says so (0: frames of any length, as a
  // front-end's). Work that chains timed steps with nothing to see between them then knows the
  // frame each step would act in, and arms one timer for the chain.
  void SetFrameGrid(double realSeconds) { frameGrid_ = std::isfinite(realSeconds) && realSeconds > 0.0 ? realSeconds : 0.0; }
  double FrameGrid() const { return frameGrid_; }
  // The game time one frame of the grid covers (0 without a grid).
  double FrameStep() const { return frameGrid_ * timeScale_; }
  // The game time of the first frame after this one that reaches the game time `due`, frames
  // stepping by FrameGrid() (a timer due then acts in that frame); `due` itself without a grid.
  double FrameReaching(double due) const;

  // State of this loop's process kept by type (the scene singletons' registries, the helper
  // object), made on first use and destroyed first when the loop goes.
  template <class T>
  T& Local() {
    auto& slot = locals_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  double Time() const { return time_; }                              // scaled game time, seconds
  double RealtimeSinceStartup() const { return realTime_; }          // seconds
  std::int64_t FrameCount() const { return frameCount_; }            // frames stepped so far
  double DeltaTime() const { return deltaTime_; }                    // scaled length of this frame
  double UnscaledDeltaTime() const { return unscaledDeltaTime_; }    // real length of this frame
  double TimeScale() const { return timeScale_; }
  // Timers fired and routines resumed from timed waits so far: the timed events a run is made of.
  std::uint64_t TimedEventsRun() const { return timedEventsRun_; }
  // Throws std::invalid_argument for a negative or non-finite scale.
  void SetTimeScale(double scale);

  // Runs one frame of realSeconds real time. Throws std::invalid_argument for a negative or
  // non-finite length, and std::logic_error when called from inside a frame.
  void Step(double realSeconds);
  bool InFrame() const { return phase_ != Phase::Idle; }
  // Where the current frame has got to in that order: 0 in the update phase (everything is still to
  // come), the place of the routine or timer acting now in the routine phase, the largest value
  // after it and between frames. A timer whose place is later has yet to act in this frame.
  std::uint64_t OrderNow() const;

  // Per-frame update, called every frame until the subscription ends. An update that throws is
  // written to the console as an error and stays subscribed. dueTime (optional) feeds NextDueTime;
  // an empty update with a dueTime only tells when a frame must come, and costs no call per frame.
  // Work that acts only at known moments belongs in a Timer: an update costs every frame.
  [[nodiscard]] Subscription OnUpdate(std::function<void()> update, DueTimeProvider dueTime = {},
                                      std::string label = "update");

  // The earliest real time (since start-up) at which anything is due: timed waits and timers (scaled
  // ones converted through the current time scale; none while it is 0), the update providers, "now"
  // when a NextFrame or EndOfFrame wait is pending, and "now" when a WaitUntil condition holds.
  // Never earlier than now; nullopt when nothing is pending. A headless driver steps by
  // NextDueTime() − RealtimeSinceStartup(). WaitUntil conditions must follow state, never the
  // clock (wait for time with WaitForSeconds), so a condition that is false stays false until
  // some frame changes the state.
  std::optional<double> NextDueTime() const;

  // Runs destroy in phase 5 of the current frame (of the next frame when called between frames).
  // Destructions queued during phase 5 run in the same phase.
  void DeferDestroy(std::function<void()> destroy);

  // Platform notices, raised with invoke-if-present.
  void NotifyApplicationPause(bool paused) { ApplicationPause.Invoke(paused); }
  void NotifyApplicationQuit() { ApplicationQuit.Invoke(); }
  // loadedScenes: the scenes still loaded after the change (build indices).
  void NotifyActiveSceneChanged(int activeScene, std::vector<int> loadedScenes);
  int ActiveScene() const { return activeScene_; }
  const std::vector<int>& LoadedScenes() const { return loadedScenes_; }

  Event<bool> ApplicationPause;
  Event<> ApplicationQuit;
  Event<const std::vector<int>&> ActiveSceneChanged;

  // Used by RoutineHost: gives a started routine its place in the resume order.
  void AddRoutine(const std::shared_ptr<detail::RoutineTask>& task);
  // Used by RoutineTask::Suspend: files the task under the wait it has just begun.
  void AddWait(std::shared_ptr<detail::RoutineTask> task);
  // Used by the awaitables: true until phase 4 of the current frame has begun.
  bool BeforeEndOfFrame() const { return phase_ == Phase::Updates || phase_ == Phase::Routines; }

 private:
  friend class Timer;
  enum class Phase { Idle, Updates, Routines, EndOfFrame, Destroy };
  // A timed wait; its due never changes while the task waits, so lazy deletion by waitId is enough.
  // The task pins itself (RoutineTask::filed) while it is filed here, so the entry can stay plain.
  struct TimedWait {
    double due;
    std::uint64_t seq;
    std::uint64_t waitId;
    detail::RoutineTask* task;
  };
  // An armed timer, kept small: the calendar is the hot path of a long run. Stale once the slot's arming
  // count moved on. Order among those reached in one frame comes from the slot's seq, not from here.
  struct TimerEntry {
    double due;
    std::uint32_t slot;
    std::uint32_t armId;
  };
  // A timer's state, read on every arming and every reach: kept apart from its callback, small and
  // side by side. May move when a timer is added; never hold a reference across a callback.
  struct TimerCall;
  struct TimerSlot {
    double due = 0.0;
    std::uint64_t seq = 0;
    std::int64_t armFrame = 0;
    std::uint32_t armId = 0;
    TimeKind kind = TimeKind::Scaled;
    bool armed = false;
    bool inUse = false;
    bool firing = false;
    bool released = false;  // its Timer went while the callback ran: freed after the call
    TimerCall* call = nullptr;  // timerCalls_[i], without the deque's index arithmetic
  };
  // A timer's callback; slots are reused, never moved (a deque), so a running callback stays put.
  struct TimerCall {
    std::function<void()> onDue;
    std::string label;
  };
  // A routine or a timer whose moment has come, resumed in seq order. Plain, so sorting it is cheap;
  // the tasks it names are kept alive by readyTasks_ until the phase is over.
  struct Ready {
    std::uint64_t seq;
    detail::RoutineTask* task;
    std::uint32_t timer;
  };
  // The ready ones of a phase, appended with no call on the common path (a frame files a few).
  class ReadyList {
   public:
    void push_back(const Ready& r) {
      if (size_ == capacity_) [[unlikely]]
        Grow();
      data_[size_++] = r;
    }
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    Ready* begin() { return data_.get(); }
    Ready* end() { return data_.get() + size_; }
    const Ready& operator[](std::size_t i) const { return data_[i]; }

   private:
    [[gnu::noinline]] void Grow() {
      const std::size_t capacity = capacity_ < 16 ? 16 : 2 * capacity_;
      auto data = std::make_unique<Ready[]>(capacity);
      std::copy(data_.get(), data_.get() + size_, data.get());
      data_ = std::move(data);
      capacity_ = capacity;
    }
    std::unique_ptr<Ready[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
  };
  // A per-frame wait (NextFrame, WaitUntil, EndOfFrame), scanned every frame.
  struct FrameWait {
    std::uint64_t waitId;
    std::shared_ptr<detail::RoutineTask> task;
  };
  using TimedWaits = detail::DueCalendar<TimedWait>;
  using TimerCalendar = detail::DueCalendar<TimerEntry>;

  void RemoveUpdate(detail::UpdateEntry& entry);
  void CompactUpdates();
  void CallUpdate(detail::UpdateEntry& entry);
  // Both inlined into Step: they run once a frame, and a fast run is mostly frames.
  [[gnu::always_inline]] inline void RunUpdates();
  std::uint32_t AddTimer(std::function<void()> onDue, std::string label, TimeKind kind);
  void ArmTimer(std::uint32_t slot, double seconds);
  [[gnu::noinline, gnu::cold]] double NoDelay(std::uint32_t slot, double seconds) const;
  void DisarmTimer(std::uint32_t slot);
  void ReleaseTimer(std::uint32_t slot);
  void FireTimer(std::uint32_t slot);
  bool TimerWaiting(const TimerEntry& e) const;
  void PopReachedTimers(TimerCalendar& timers, double now, double reach);
  void SortReady();
  [[gnu::always_inline]] inline void RunRoutines();
  void RunEndOfFrame();
  void RunDestructions();
  void PopReached(TimedWaits& waits, double now, double reach);
  std::optional<double> ToRealTime(DueTime due) const;
  // Out of line: most looks for the next due time meet no per-frame wait.
  [[gnu::noinline]] bool NextFramePending() const;  // a NextFrame or EndOfFrame wait
  [[gnu::noinline]] bool AnyConditionHolds() const;  // a WaitUntil whose condition holds

  double time_ = 0.0;
  double realTime_ = 0.0;
  std::int64_t frameCount_ = 0;
  double deltaTime_ = 0.0;
  double unscaledDeltaTime_ = 0.0;
  double timeScale_ = 1.0;
  Phase phase_ = Phase::Idle;

  // Updates in subscription order; removal marks an entry dead and compacts outside the update phase.
  std::vector<std::shared_ptr<detail::UpdateEntry>> updates_;
  // The live entries that do something each frame, and those with a due-time provider, in
  // subscription order: most updates have only one of the two, and both are walked every frame.
  std::vector<detail::UpdateEntry*> calls_;
  std::vector<detail::UpdateEntry*> dueTimes_;
  std::size_t deadUpdates_ = 0;
  std::uint64_t timedEventsRun_ = 0;
  std::vector<TimerSlot> timers_;  // slot i + 1 is timers_[i] and timerCalls_[i]
  std::deque<TimerCall> timerCalls_;
  std::vector<std::uint32_t> freeTimers_;

  std::uint64_t nextRoutineSeq_ = 0;
  std::uint64_t runningSeq_ = 0;  // in the routine phase: the place of the one acting now
  mutable TimedWaits scaledWaits_;
  mutable TimedWaits realWaits_;
  std::vector<FrameWait> frameWaits_;  // NextFrame and WaitUntil
  std::vector<FrameWait> endWaits_;    // EndOfFrame
  ReadyList ready_;
  std::vector<std::shared_ptr<detail::RoutineTask>> readyTasks_;
  mutable TimerCalendar scaledTimers_;
  mutable TimerCalendar realTimers_;
  // Tasks of stale waits met while looking for the next due time, let go once the look is over.
  mutable std::vector<std::shared_ptr<detail::RoutineTask>> dropped_;

  std::vector<std::function<void()>> destructions_;
  int activeScene_ = 0;
  std::vector<int> loadedScenes_{0};
  bool headless_ = false;
  double frameGrid_ = 0.0;
  std::unique_ptr<BrindleLog> log_;
  std::map<std::type_index, std::shared_ptr<void>> locals_;
};

// Inlined: timers are armed and their state read millions of times in a long fast run.

namespace detail {
// max(1, ceil(frames)) without the library call: fast runs count frames for every step they take.
inline double FramesAtLeastOne(double frames) {
  if (!(frames > 1.0)) return 1.0;  // NaN too, as std::max(1.0, NaN) gives
  if (!(frames < 4.0e15)) return std::ceil(frames);
  // Below 2^52 the truncation is exact, so one up from it is the ceiling of a fraction.
  const double whole = static_cast<double>(static_cast<std::int64_t>(frames));
  return whole < frames ? whole + 1.0 : whole;  // exact: whole is below 2^52
}
}  // namespace detail

inline double FrameLoop::FrameReaching(double due) const {
  const double frame = FrameStep();
  if (!(frame > 0.0) || !std::isfinite(due)) return due;
  // As a driver stepping to a due time counts its frames: a moment within rounding of one is on it.
  const double rounding = 1e-9 * std::max(1.0, std::abs(due));
  const double frames = detail::FramesAtLeastOne((due - time_ - rounding) / frame);
  return time_ + frames * frame;
}

[[gnu::always_inline]] inline void FrameLoop::ArmTimer(std::uint32_t slot, double seconds) {
  TimerSlot& t = timers_[slot - 1];
  if (!(seconds > 0.0)) [[unlikely]]
    seconds = NoDelay(slot, seconds);
  const bool scaled = t.kind == TimeKind::Scaled;
  t.due = (scaled ? time_ : realTime_) + seconds;
  t.seq = ++nextRoutineSeq_;
  t.armFrame = frameCount_;
  t.armed = true;
  ++t.armId;
  (scaled ? scaledTimers_ : realTimers_).Push({t.due, slot, t.armId});
}

inline void FrameLoop::DisarmTimer(std::uint32_t slot) {
  TimerSlot& t = timers_[slot - 1];
  if (!t.armed) return;
  t.armed = false;
  ++t.armId;  // its filed entry goes stale
}

// Always inlined: called out of line, saving and restoring registers cost as much as the arming.
[[gnu::always_inline]] inline void Timer::ArmIn(double seconds) {
  if (loop_) loop_->ArmTimer(slot_, seconds);
}

[[gnu::always_inline]] inline void Timer::ArmInKeepingOrder(double seconds) {
  if (!loop_) return;
  const std::uint64_t seq = loop_->timers_[slot_ - 1].seq;
  loop_->ArmTimer(slot_, seconds);
  if (seq != 0) loop_->timers_[slot_ - 1].seq = seq;
}

inline std::uint64_t Timer::Place() const { return loop_ ? loop_->timers_[slot_ - 1].seq : 0; }

inline void Timer::Disarm() {
  if (loop_) loop_->DisarmTimer(slot_);
}

inline bool Timer::Armed() const { return loop_ && loop_->timers_[slot_ - 1].armed; }

inline double Timer::Due() const { return Armed() ? loop_->timers_[slot_ - 1].due : 0.0; }

}  // namespace brindle
