// The elevator: rides up the shaft to the floors' coins, carries them down and hands them to the bank.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/math.h"
#include "core/brindle/frame_loop.h"
#include "game/data/enums.h"
#include "game/structures/ship_context.h"
#include "game/structures/i_upgradeable.h"
#include "game/structures/work_cycle.h"

namespace lido {

class CruiseShip;
class ElevatorProgression;
class Room;

class Elevator : public IRoomWalls, public IUpgradeable, private ICycleEnd {
 public:
  // Before the parameters are computed.
  static constexpr float DefaultSpeed = 2.0f;

  Elevator(const ShipContext& context, brindle::Vec3 localPosition = {});
  ~Elevator() override;
  Elevator(const Elevator&) = delete;
  Elevator& operator=(const Elevator&) = delete;

  void Init(CruiseShip* ship, float width, std::shared_ptr<ElevatorProgression> elevatorProgression);
  // Lets the trips begin (the tutorial's basic loop, or skipping it).
  void Activate();
  // Hands over the coins on board; the record carries none from then on.
  double Unload();

  // IUpgradeable.
  void OnUpgrade(int toLevel) override;
  RoomCategory GetRoomCategory() const override { return RoomCategory::Elevator; }
  std::shared_ptr<FloorProgression> GetFloorProgression() const override;
  int GetFloor() const override { return 1; }
  // IRoomWalls.
  const RoomWalls& Walls() const override { return walls_; }
  void SetWalls(RoomWalls walls) override { walls_ = std::move(walls); }
  bool HasWalls() const { return !walls_.Parts.empty(); }

  ElevatorStates ElevatorState() const { return elevatorState_; }
  lido::CruiseShip* CruiseShip() const { return ship_; }
  int InFloor() const;
  int DestinationFloor() const { return destinationFloor_; }
  float Width() const { return width_; }
  double GatheredCoins() const { return gatheredCoins_; }
  bool IsActive() const { return isActive_; }
  bool IsMoving() const { return isMoving_; }
  float Speed() const { return speed_; }
  float CoinsPerService() const { return coinsPerService_; }
  float ServiceSpeed() const { return serviceSpeed_; }
  float CycleDuration() const { return cycleDuration_; }
  int Level() const { return level_; }
  brindle::Vec3 LocalPosition() const { return localPosition_; }
  // The platform's height in the shaft where the ride has taken it (a front-end smooths it).
  float PlatformHeight() const;
  const std::vector<Room*>& RoomsWithContainers() const { return roomsWithContainers_; }
  const lido::WorkCycle* WorkCycle() const { return workCycle_.get(); }
  std::shared_ptr<ElevatorProgression> Progression() const { return elevatorProgression_; }

 private:
  void SetupFromRecord();
  void GetUpgradeableParams();
  void BuildContainerList();
  bool AnyRoomHasCoins() const;
  Room* NextRoomWithCoinsAbove();
  // Where in the list a look for rooms at or above `floor` may begin.
  std::size_t FirstToLookAt(int floor) const;
  void CollectAtCurrentFloor();
  void OnCycleFinished() override;  // the unload at the bank
  // A trip: the looks for coins, a ride to each floor with coins above, the ride down and the unload.
  // One timer steps it, keeping the place in the frame's order that the trip's start gave it.
  void StartTrip(bool waitOneFrame);
  void OnTripDue();
  // IdleForCoins and AwaitRide arm nothing: the looks they stand for would find nothing, so the
  // trip sleeps until coins come (or rooms change) or the ride stops, and then wakes in the frame of
  // the first look that would have found them.
  enum class TripStep : std::uint8_t {
    None, FirstFrame, LookForCoins, IdleForCoins, LookForRideEnd, AwaitRide, NextFloor, LookForReturn
  };
  // On a frame grid the arrival is not a step of its own: the ride is due at the stop's end, and
  // the floor changes in the frame the arrival would have come.
  enum class RideStep : std::uint8_t { None, Arrive, Stop, ArriveAndStop };
  bool Arrived() const;
  void TripWait(TripStep step, double seconds);
  void RideToNextStop();
  void OnRideDue();
  // Kept out of the trip's step: the subscription's setup would weigh on every step.
  [[gnu::noinline]] void ListenForCoins();
  void WakeForCoins();
  // The length of a frame in game time when frames come on a grid, else 0 (every look is then made).
  double FrameStep() const;
  // The frame of the look made `every` seconds after the one in the frame at `from`.
  double NextLookFrame(double from, double every) const;
  // Starts the ride and returns how long it lasts, its stop at the floor included.
  double BeginRide(int floor);
  double StopSeconds() const;
  // How long to wait, looking every `every` seconds, before the first look that can find a ride of
  // `ride` seconds over: one wait instead of a look at each step.
  static double FirstLookAfter(double ride, double every);
  float FloorPlatformHeight(int floor) const;
  void Present(const char* kind, double value = 0) const;

  ShipContext ctx_;
  brindle::Vec3 localPosition_{};
  lido::CruiseShip* ship_ = nullptr;
  std::shared_ptr<ElevatorProgression> elevatorProgression_;
  RoomWalls walls_;
  ElevatorStates elevatorState_ = ElevatorStates::Collecting;
  float width_ = 0.0f;
  int level_ = 1;
  float speed_ = DefaultSpeed;
  float coinsPerService_ = 0.0f;
  float serviceSpeed_ = 0.0f;
  float cycleDuration_ = 1.0f;
  double gatheredCoins_ = 0.0;
  int currentFloor_ = 1;
  int destinationFloor_ = 1;
  float floorHeight_ = 3.0f;
  float heightOffsetY_ = 0.0f;
  bool isMoving_ = false;
  bool isActive_ = false;
  bool tripRunning_ = false;
  // The ride under way: from, to, over [rideStart, rideStart + rideLength] of game time.
  float rideFrom_ = 0.0f;
  float rideTo_ = 0.0f;
  double rideStart_ = 0.0;
  double rideLength_ = 0.0;
  double arrivalFrame_ = 0.0;  // with ArriveAndStop: the game time of the arrival's frame
  TripStep tripStep_ = TripStep::None;
  // The frame of the next look that a sleeping trip stands for, and how far apart its looks are.
  double lookFrame_ = 0.0;
  double lookEvery_ = 0.0;
  RideStep rideStep_ = RideStep::None;
  std::vector<Room*> roomsWithContainers_;
  // The rooms before skip_ in the list are at or below skipFloor_ (the last floor looked above).
  std::size_t skip_ = 0;
  int skipFloor_ = 0;
  std::unique_ptr<lido::WorkCycle> workCycle_;
  brindle::Subscription roomChanged_;
  brindle::Subscription coinsAdded_;
  // Last: they go first, so no step runs on a half-destroyed elevator.
  brindle::Timer trip_;
  brindle::Timer ride_;
};

}  // namespace lido
