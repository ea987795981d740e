// The frame loop: owns game and real time, steps per-frame updates, routines and deferred destructions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/brindle/event.h"

namespace brindle {

namespace detail {
struct RoutineTask;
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
class FrameLoop {
 public:
  FrameLoop();
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  // The loop the running scene uses (set by the scene; loggers read the frame count from it).
  static FrameLoop* Current();
  static void SetCurrent(FrameLoop* loop);

  // Makes a loop current for a scope and restores the previous one afterwards.
  class CurrentScope {
   public:
    explicit CurrentScope(FrameLoop& loop) : previous_(Current()) { SetCurrent(&loop); }
    ~CurrentScope() { SetCurrent(previous_); }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

   private:
    FrameLoop* previous_;
  };

  double Time() const { return time_; }                              // scaled game time, seconds
  double RealtimeSinceStartup() const { return realTime_; }          // seconds
  std::int64_t FrameCount() const { return frameCount_; }            // frames stepped so far
  double DeltaTime() const { return deltaTime_; }                    // scaled length of this frame
  double UnscaledDeltaTime() const { return unscaledDeltaTime_; }    // real length of this frame
  double TimeScale() const { return timeScale_; }
  // Throws std::invalid_argument for a negative or non-finite scale.
  void SetTimeScale(double scale);

  // Runs one frame of realSeconds real time. Throws std::invalid_argument for a negative or
  // non-finite length, and std::logic_error when called from inside a frame.
  void Step(double realSeconds);
  bool InFrame() const { return phase_ != Phase::Idle; }

  // Per-frame update, called every frame until the subscription ends. An update that throws is
  // written to the console as an error and stays subscribed. dueTime (optional) feeds NextDueTime.
  [[nodiscard]] Subscription OnUpdate(std::function<void()> update, DueTimeProvider dueTime = {},
                                      std::string label = "update");

  // The earliest real time (since start-up) at which anything is due: timed waits (scaled ones
  // converted through the current time scale; none while it is 0), the update providers, "now"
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

  // Used by RoutineHost.
  void AddRoutine(std::shared_ptr<detail::RoutineTask> task);
  // Used by the awaitables: true until phase 4 of the current frame has begun.
  bool BeforeEndOfFrame() const { return phase_ == Phase::Updates || phase_ == Phase::Routines; }

 private:
  enum class Phase { Idle, Updates, Routines, EndOfFrame, Destroy };
  struct UpdateEntry {
    std::function<void()> update;
    DueTimeProvider dueTime;
    std::string label;
    bool alive = true;
  };
  struct Updates {
    std::vector<std::shared_ptr<UpdateEntry>> entries;
  };

  void RunUpdates();
  void RunRoutines();
  void RunEndOfFrame();
  void RunDestructions();
  std::optional<double> ToRealTime(DueTime due) const;

  double time_ = 0.0;
  double realTime_ = 0.0;
  std::int64_t frameCount_ = 0;
  double deltaTime_ = 0.0;
  double unscaledDeltaTime_ = 0.0;
  double timeScale_ = 1.0;
  Phase phase_ = Phase::Idle;
  std::shared_ptr<Updates> updates_ = std::make_shared<Updates>();
  std::vector<std::shared_ptr<detail::RoutineTask>> routines_;
  std::vector<std::function<void()>> destructions_;
  int activeScene_ = 0;
  std::vector<int> loadedScenes_{0};
};

}  // namespace brindle
