/*
 * Moves a person along a straight line without any work per frame. StartWalk fixes the two ends
 * and the two times, Position interpolates between them when asked, and a timer calls Arrive at
 * the end, which tells the owner. Agents take a time that depends on distance and stop short of
 * the destination; timed moves go all the way.
 */
#include "game/entities/walk_handler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/entities/character_animations.h"

namespace lido {

namespace {
double Finite(double seconds) { return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0; }
}  // namespace

WalkHandler::WalkHandler(brindle::FrameLoop& frames, IWalkEnd* onArrived)
    : frames_(frames), onArrived_(onArrived), arrival_(frames, [this] { Arrive(); }, "Human.Walk") {}

double WalkHandler::AgentDuration(brindle::Vec3 from, brindle::Vec3 to) const {
  // An agent that cannot move would never arrive: it takes its steps at the least sensible speed.
  const double speed = std::isfinite(speed_) && speed_ > 0.1 ? speed_ : 0.1;
  // Negative when the destination is nearer than ArrivalDistance; Finite turns that into 0.
  const double walk = static_cast<double>(brindle::Vec3::Distance(from, to)) - ArrivalDistance;
  return Finite(walk / speed);
}

void WalkHandler::StartWalk(brindle::Vec3 destination) {
  if (sitting_) return;
  // Taken before the fields below are overwritten, since Position still reads the old walk from
  // them.
  const brindle::Vec3 here = walking_ ? Position() : position_;
  position_ = start_ = here;
  destination_ = stop_ = destination;
  double seconds = 0.0;
  if (agent_) {
    const float distance = brindle::Vec3::Distance(here, destination);
    // The test also keeps the division from meeting a distance of 0.
    stop_ = distance > ArrivalDistance
                ? brindle::Vec3::LerpUnclamped(here, destination, (distance - ArrivalDistance) / distance)
                : here;
    seconds = Duration(here, destination);
  } else {
    // Workers walk all game long: the timed move stays a few instructions.
    seconds = TimedMoveDuration();
  }
  begin_ = frames_.Time();
  end_ = begin_ + seconds;
  walking_ = true;
  if (animator_ != nullptr) animator_->SetSpeed(CurrentSpeed());
  arrival_.ArmIn(seconds);  // replaces the walk under way, if any
}

void WalkHandler::RestartWalk() {
  // Aims at destination_, not stop_, or an agent would stop short of its own stopping point.
  if (walking_) WalkTo(destination_);
}

void WalkHandler::ResetWalking() {
  // The arrival timer is armed only while walking.
  if (walking_) {
    // Must precede clearing walking_, after which Position returns the stored position_. The owner
    // is not told of an end.
    position_ = Position();
    walking_ = false;
    arrival_.Disarm();
  }
  SetAnimatorSpeed(0.0f);
}

void WalkHandler::SetSitting(bool sitting) {
  if (sitting == sitting_) return;
  if (sitting) ResetWalking();
  sitting_ = sitting;
  KeepPlain();
}

void WalkHandler::SetSitting(bool sitting, brindle::Vec3 position) {
  // Someone already sitting is not moved to the new position.
  if (sitting == sitting_) return;
  SetSitting(sitting);
  // Just in front of the seat, so the person is drawn over it.
  if (sitting) position_ = destination_ = stop_ = position + brindle::Vec3{0.0f, 0.0f, -0.01f};
}

// All four points shift together, so a walk under way keeps its path and its timer.
void WalkHandler::ChangeHeightPosition(float deltaUp) {
  const brindle::Vec3 up{0.0f, deltaUp, 0.0f};
  position_ = position_ + up;
  start_ = start_ + up;
  stop_ = stop_ + up;
  destination_ = destination_ + up;
}

brindle::Vec3 WalkHandler::Position() const {
  if (!walking_) return position_;
  const double length = end_ - begin_;
  // Written as a negation so that a NaN length also returns start_.
  if (!(length > 0.0)) return start_;
  const double t = std::clamp((frames_.Time() - begin_) / length, 0.0, 1.0);
  return brindle::Vec3::LerpUnclamped(start_, stop_, static_cast<float>(t));
}

// Measured to destination_, so for an agent it does not fall to 0 by the end of the walk.
float WalkHandler::RemainingDistance() const {
  if (!walking_) return 0.0f;
  return brindle::Vec3::Distance(Position(), destination_);
}

float WalkHandler::CurrentSpeed() const {
  if (!walking_) return 0.0f;
  const double length = end_ - begin_;
  if (!(length > 0.0)) return 0.0f;
  return static_cast<float>(brindle::Vec3::Distance(start_, stop_) / length);
}

void WalkHandler::Arrive() {
  position_ = stop_;
  walking_ = false;
  SetAnimatorSpeed(0.0f);
  // Comes last, because the owner may start the next walk from here and the lines above would undo
  // it.
  if (onArrived_) onArrived_->OnWalkEnded();
}

void WalkHandler::SetAnimatorSpeed(float speed) {
  if (animator_ != nullptr) animator_->SetSpeed(speed);
}

}  // namespace lido
