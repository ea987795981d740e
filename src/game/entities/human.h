// A person on board: a worker the work loops drive, a guest who comes aboard with a cruise and
// wanders from room to room, or an expert strolling in its room.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/brindle/event.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/math.h"
#include "core/brindle/routine.h"
#include "game/data/enums.h"
#include "game/entities/character_animations.h"
#include "game/entities/human_skinner.h"
#include "game/entities/walk_handler.h"

namespace lido {

class Room;
struct Occupiable;
struct PeopleHub;

// What a worker's walks lead to, all game long: called on arrival of each walk given no action of its own.
class IStandingArrival {
 public:
  virtual void OnArrived() = 0;

 protected:
  ~IStandingArrival() = default;
};

// Which way a person looks; the work animations read it.
enum class Facing { Left, Right };

// Workers walk by timed moves (0.5 × the speed value in seconds whatever the distance); guests
// outside residential rooms and experts walk as agents at their speed. A guest's and an expert's
// own behaviour (strolling, seats, dances, room changes) runs only while the scene's people are
// drawn; otherwise they stand where they were placed.
class Human final : private IWalkEnd {
 public:
  // Seconds a guest stays in a room, and the speed it takes after changing rooms.
  static constexpr double MinTimeInRoom = 20.0;
  static constexpr double MaxTimeInRoom = 40.0;
  static constexpr double RoomChangeSpeed = 5.0;
  static constexpr double ResidentialSpeedFactor = 2.4;

  Human(brindle::FrameLoop& frames, std::string name);
  ~Human();
  Human(const Human&) = delete;
  Human& operator=(const Human&) = delete;

  // With a room: raises HumanCreated on the room's people hub, takes a look (workers and guests)
  // and starts the behaviour.
  void Init(Room* room, HumanTypes type, HumanBehaviors behavior, double speed);

  // Places the person at once; any walk ends without its arrival action.
  void WarpTo(brindle::Vec3 position) {
    arrival_ = Arrival::None;
    onArrival_ = nullptr;
    walker_.Warp(position);
  }
  // Starts a walk (ending any other without its arrival action); onArrival runs on arrival.
  void WalkTo(brindle::Vec3 destination, std::function<void()> onArrival);
  // As above, with the standing arrival action: a worker's loop walks all game long, and building
  // an action for each walk would cost more than the walk itself.
  void WalkTo(brindle::Vec3 destination) {
    onArrival_ = nullptr;
    arrival_ = Arrival::Standing;
    walker_.WalkTo(destination);
    facing_ = destination.x > walker_.StartPosition().x ? Facing::Right : Facing::Left;
  }
  void SetStandingArrival(IStandingArrival* onArrival) { standingArrival_ = onArrival; }
  void StopWalking();

  void HoldCoins(double amount) { coinsHeld_ = amount; }
  double CoinsHeld() const { return coinsHeld_; }
  bool ShowsSack() const { return coinsHeld_ > 0.0; }
  bool IsCarter() const { return isCarter_; }
  void SetWorking(bool working) {
    working_ = working;
    if (animated_) AnimateWorking();
  }
  bool IsWorking() const { return working_; }
  void LookLeft() { facing_ = Facing::Left; }
  void LookRight() { facing_ = Facing::Right; }
  void SetLookDirection(bool right) { facing_ = right ? Facing::Right : Facing::Left; }
  Facing Looking() const { return facing_; }
  // A worker's walk under way keeps its length and the next one uses the new speed; a guest's or
  // expert's walk goes on at once at the new speed (a guest's halved, faster in a residential room).
  void ChangeSpeed(double speed);

  double Speed() const { return speed_; }
  double WalkDuration() const { return 0.5 * speed_; }
  bool IsWalking() const { return walker_.IsWalking(); }
  brindle::Vec3 Position() const { return walker_.Position(); }  // along a walk under way
  brindle::Vec3 Destination() const { return walker_.Destination(); }
  double ArrivalTime() const { return walker_.ArrivalTime(); }  // game time
  const std::string& Name() const { return name_; }
  Room* HomeRoom() const { return room_; }
  HumanTypes Type() const { return type_; }
  HumanBehaviors Behavior() const { return behavior_; }
  const WalkHandler& Walker() const { return walker_; }
  const CharacterAnimations& Animations() const { return animations_; }
  const HumanLook& Look() const { return look_; }
  bool HasSparkle() const { return type_ == HumanTypes::Expert; }
  // Between two rooms a guest is out of sight.
  bool IsHidden() const { return hidden_; }
  const Occupiable* Seat() const { return seat_; }

  // The room changed floors (its HeightChanged): the person, its walk and destination move with it.
  void OnRoomMoved();

  // A hit of the work animation (a masseuse's serves its table).
  brindle::Event<> Hit;
  void ReportHit() { Hit.Invoke(); }

 private:
  // The walker tells the person straight: a worker's walks end all game long.
  void OnWalkEnded() override;
  void AnimateWorking();
  void StartBehavior();
  void StartGuestBehavior();
  void TakeFreeSeat();
  void SitOnSeat();
  void LeaveSeat();
  brindle::Routine Stroll();
  brindle::Routine RoomChange(bool atOnce);
  brindle::Routine MasseuseHits();
  Room* PickNextRoom() const;
  bool Animated() const;
  float Draw(float min, float max) const;

  brindle::FrameLoop& frames_;
  std::string name_;
  Room* room_ = nullptr;
  PeopleHub* people_ = nullptr;  // the room's, once Init had one
  HumanTypes type_ = HumanTypes::Guest;
  HumanBehaviors behavior_ = HumanBehaviors::Stroll;
  double speed_ = 1.0;
  double coinsHeld_ = 0.0;
  bool working_ = false;
  bool isCarter_ = false;
  bool hidden_ = false;
  bool created_ = false;
  bool animated_ = false;  // the room's people are drawn
  int roomFloor_ = 0;
  Facing facing_ = Facing::Left;
  HumanLook look_;
  CharacterAnimations animations_;
  Occupiable* seat_ = nullptr;
  Occupiable* served_ = nullptr;  // the table a masseuse serves
  // What the walk under way leads to: its own action, the standing one, or nothing.
  enum class Arrival : std::uint8_t { None, Own, Standing };
  Arrival arrival_ = Arrival::None;
  std::function<void()> onArrival_;
  IStandingArrival* standingArrival_ = nullptr;
  brindle::Subscription seatTrigger_;
  brindle::Subscription servedSeat_;
  brindle::RoutineHandle stroll_;
  brindle::RoutineHandle hits_;
  WalkHandler walker_;        // its timer is disarmed before the state it touches goes
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
