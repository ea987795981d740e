#include "game/entities/human.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/brindle/frame_loop.h"

namespace lido {

Human::Human(brindle::FrameLoop& frames, std::string name)
    : frames_(frames), name_(std::move(name)), walk_(frames, [this] { Arrive(); }, "Human.Walk") {}

void Human::Init(Room* room, HumanTypes type, HumanBehaviors behavior, double speed) {
  room_ = room;
  type_ = type;
  behavior_ = behavior;
  speed_ = speed;
}

void Human::WarpTo(brindle::Vec3 position) {
  StopWalking();
  position_ = destination_ = position;
}

void Human::StopWalking() {
  if (walking_) position_ = Position();
  walking_ = false;
  onArrival_ = nullptr;
  walk_.Disarm();
}

void Human::WalkTo(brindle::Vec3 destination, std::function<void()> onArrival) {
  StopWalking();
  const double now = frames_.Time();
  double seconds = WalkDuration();
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  start_ = position_;
  destination_ = destination;
  walkStart_ = now;
  walkEnd_ = now + seconds;
  walking_ = true;
  onArrival_ = std::move(onArrival);
  walk_.ArmIn(seconds);
}

void Human::Arrive() {
  position_ = destination_;
  walking_ = false;
  // The action may start the next walk, so it is taken out before it runs.
  auto arrival = std::exchange(onArrival_, nullptr);
  if (arrival) arrival();
}

brindle::Vec3 Human::Position() const {
  if (!walking_) return position_;
  const double length = walkEnd_ - walkStart_;
  if (!(length > 0.0)) return start_;
  const double t = std::clamp((frames_.Time() - walkStart_) / length, 0.0, 1.0);
  return brindle::Vec3::LerpUnclamped(start_, destination_, static_cast<float>(t));
}

void Human::HoldCoins(double amount) { coinsHeld_ = amount; }

}  // namespace lido
