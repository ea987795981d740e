// Moves one person: a timed move (the same time for any distance) or an agent that walks straight
// across the floor at its speed. Both end on one timer, so a walk costs one due time, not a frame each.
#pragma once

#include <cmath>

#include "core/brindle/frame_loop.h"
#include "core/brindle/math.h"

namespace lido {

class CharacterAnimations;

// Who a walk's end goes to: the one person the handler moves, for as long as it walks.
class IWalkEnd {
 public:
  virtual void OnWalkEnded() = 0;

 protected:
  ~IWalkEnd() = default;
};

class WalkHandler {
 public:
  // A timed move takes this many seconds per unit of the speed value.
  static constexpr double TimedMoveSecondsPerSpeed = 0.5;
  // The agent counts as arrived this close to its destination, and stops there.
  static constexpr float ArrivalDistance = 0.6f;

  // onArrived (may be none) is told when a walk ends by itself (not when it is stopped or replaced).
  WalkHandler(brindle::FrameLoop& frames, IWalkEnd* onArrived);
  WalkHandler(const WalkHandler&) = delete;
  WalkHandler& operator=(const WalkHandler&) = delete;

  // The animator whose "Speed" and "Moving" follow the walks (may be none).
  void Init(CharacterAnimations* animator) {
    animator_ = animator;
    KeepPlain();
  }

  // On: walks go at Speed() units per second; off: a walk takes 0.5 × Speed() seconds.
  void SetAgentEnabled(bool enabled) {
    agent_ = enabled;
    KeepPlain();
  }
  bool AgentEnabled() const { return agent_; }
  void SetSpeed(double speed) {
    speed_ = speed;
    timedMove_ = TimedMoveLength(speed);
  }
  double Speed() const { return speed_; }

  // Starts a walk from where the person stands, replacing any other. Ignored while seated.
  // Inline for a standing timed mover nobody animates (a headless worker): its fields and the timer.
  void WalkTo(brindle::Vec3 destination) {
    if (walking_ || !plain_) return StartWalk(destination);
    start_ = position_;
    destination_ = stop_ = destination;
    begin_ = frames_.Time();
    end_ = begin_ + timedMove_;
    walking_ = true;
    arrival_.ArmIn(timedMove_);
  }
  // The walk under way, again from here at the current speed; nothing without one.
  void RestartWalk();
  // Places the person at once; a walk under way ends without arriving. Inline: a worker is placed
  // at its stand on every cycle, standing and with nobody animating it.
  void Warp(brindle::Vec3 position) {
    if (walking_ || animator_ != nullptr) ResetWalking();
    position_ = destination_ = stop_ = position;
  }
  // Stops where the person stands, without arriving.
  void ResetWalking();
  void SetSitting(bool sitting);
  void SetSitting(bool sitting, brindle::Vec3 position);
  // The room moved: everything shifts up by deltaUp.
  void ChangeHeightPosition(float deltaUp);

  bool IsWalking() const { return walking_; }
  bool IsSitting() const { return sitting_; }
  brindle::Vec3 Position() const;  // along the walk under way
  brindle::Vec3 Destination() const { return destination_; }
  brindle::Vec3 StartPosition() const { return start_; }  // where the walk under way began
  double ArrivalTime() const { return walking_ ? end_ : 0.0; }  // game time
  double BeganAt() const { return begin_; }  // game time the last walk began, also once it is over
  double Duration(brindle::Vec3 from, brindle::Vec3 to) const {
    return agent_ ? AgentDuration(from, to) : TimedMoveDuration();
  }
  // From where the person stands now: a timed move needs no position, so none is worked out.
  double DurationTo(brindle::Vec3 to) const { return agent_ ? AgentDuration(Position(), to) : TimedMoveDuration(); }
  // Distance left to the destination (the agent's view); 0 when standing.
  float RemainingDistance() const;
  // Units per second along the walk under way; 0 when standing.
  float CurrentSpeed() const;

 private:
  void StartWalk(brindle::Vec3 destination);
  // A timed mover, standing up, that nobody animates: one test for the walk's short way.
  void KeepPlain() { plain_ = !agent_ && !sitting_ && animator_ == nullptr; }
  void Arrive();
  void SetAnimatorSpeed(float speed);
  double AgentDuration(brindle::Vec3 from, brindle::Vec3 to) const;
  // A timed move's length: any finite time >= 0 (0 for a speed that gives none). Kept from the
  // speed's change, as workers walk all game long at one speed.
  static double TimedMoveLength(double speed) {
    const double seconds = TimedMoveSecondsPerSpeed * speed;
    return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
  }
  double TimedMoveDuration() const { return timedMove_; }

  brindle::FrameLoop& frames_;
  IWalkEnd* onArrived_;
  CharacterAnimations* animator_ = nullptr;
  bool agent_ = false;
  double speed_ = 1.0;
  double timedMove_ = TimedMoveLength(1.0);
  bool walking_ = false;
  bool sitting_ = false;
  bool plain_ = true;
  brindle::Vec3 position_{};
  brindle::Vec3 start_{};
  brindle::Vec3 stop_{};  // where the walk ends: the destination, or short of it for the agent
  brindle::Vec3 destination_{};
  double begin_ = 0.0;
  double end_ = 0.0;
  brindle::Timer arrival_;  // last: disarmed before the state it touches goes
};

}  // namespace lido
