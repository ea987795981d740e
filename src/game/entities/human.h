// A person on board: what production needs of it (a place, timed walks, the coins it carries).
#pragma once

#include <functional>
#include <string>

#include "core/brindle/event.h"
#include "core/brindle/math.h"
#include "core/brindle/frame_loop.h"
#include "game/data/enums.h"

namespace lido {

class Room;

// Which way a person looks; the work animations read it.
enum class Facing { Left, Right };

// Walks are timed, not routed: a walk takes 0.5 × the speed value in seconds whatever the distance,
// and the position in between is a straight blend. Guests' and experts' own behaviour (strolling,
// seats, dances) hooks onto Init's behaviour and the arrival action.
class Human {
 public:
  Human(brindle::FrameLoop& frames, std::string name);
  Human(const Human&) = delete;
  Human& operator=(const Human&) = delete;

  void Init(Room* room, HumanTypes type, HumanBehaviors behavior, double speed);

  // Places the person at once; any walk ends without its arrival action.
  void WarpTo(brindle::Vec3 position);
  // Starts a walk (ending any other without its arrival action); onArrival runs on arrival.
  void WalkTo(brindle::Vec3 destination, std::function<void()> onArrival);
  void StopWalking();

  void HoldCoins(double amount);
  double CoinsHeld() const { return coinsHeld_; }
  bool ShowsSack() const { return coinsHeld_ > 0.0; }
  void SetWorking(bool working) { working_ = working; }
  bool IsWorking() const { return working_; }
  void LookLeft() { facing_ = Facing::Left; }
  void LookRight() { facing_ = Facing::Right; }
  Facing Looking() const { return facing_; }
  // A walk under way keeps its length; the next one uses the new speed.
  void ChangeSpeed(double speed) { speed_ = speed; }

  double Speed() const { return speed_; }
  double WalkDuration() const { return 0.5 * speed_; }
  bool IsWalking() const { return walking_; }
  brindle::Vec3 Position() const;  // blended along a walk under way
  brindle::Vec3 Destination() const { return destination_; }
  double ArrivalTime() const { return walking_ ? walkEnd_ : 0.0; }  // game time
  const std::string& Name() const { return name_; }
  Room* HomeRoom() const { return room_; }
  HumanTypes Type() const { return type_; }
  HumanBehaviors Behavior() const { return behavior_; }

 private:
  void Arrive();

  brindle::FrameLoop& frames_;
  std::string name_;
  Room* room_ = nullptr;
  HumanTypes type_ = HumanTypes::Guest;
  HumanBehaviors behavior_ = HumanBehaviors::Stroll;
  double speed_ = 1.0;
  brindle::Vec3 position_{};
  brindle::Vec3 start_{};
  brindle::Vec3 destination_{};
  double walkStart_ = 0.0;
  double walkEnd_ = 0.0;
  bool walking_ = false;
  double coinsHeld_ = 0.0;
  bool working_ = false;
  Facing facing_ = Facing::Left;
  std::function<void()> onArrival_;
  brindle::Timer walk_;  // last: disarmed before the state it touches goes
};

}  // namespace lido
