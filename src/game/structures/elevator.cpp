#include "game/shared/game_events.h"
#include "game/structures/elevator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/brindle/console.h"
#include "game/structures/work_cycle.h"
#include "game/economy/economy_manager.h"
#include "game/entities/coins_container.h"
#include "game/progression/elevator_progression.h"
#include "game/progression/player_progress.h"
#include "game/shared/presentation_queue.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"

namespace lido {

Elevator::Elevator(const ShipContext& context, brindle::Vec3 localPosition)
    : ctx_(context),
      localPosition_(localPosition),
      trip_(context.Frames, [this] { OnTripDue(); }, "Elevator.Trip"),
      ride_(context.Frames, [this] { OnRideDue(); }, "Elevator.Ride") {}

Elevator::~Elevator() = default;

std::shared_ptr<FloorProgression> Elevator::GetFloorProgression() const { return elevatorProgression_; }

void Elevator::Init(lido::CruiseShip* ship, float width, std::shared_ptr<ElevatorProgression> elevatorProgression) {
  elevatorProgression_ = elevatorProgression ? std::move(elevatorProgression) : std::make_shared<ElevatorProgression>();
  width_ = width;
  ship_ = ship;
  roomChanged_ = ctx_.Events.RoomChanged.Subscribe(
      [this] {
        BuildContainerList();
        // A room restored with coins brings them without a worker's drop.
        WakeForCoins();
      },
      "Elevator", "OnRoomChanged");
  heightOffsetY_ = ship_ ? ship_->WallsThickness() * 0.5f : 0.0f;
  floorHeight_ = ship_ ? ship_->FloorHeight() : 3.0f;
  SetupFromRecord();
  BuildContainerList();
  workCycle_ = std::make_unique<lido::WorkCycle>(ctx_.Frames);
  workCycle_->Init(nullptr, elevatorProgression_.get(), false, 0.9f);
  workCycle_->SetCycleDuration(cycleDuration_);
  workCycle_->SetOnFinished(this);
  isActive_ = ctx_.Progress.TutorialProgress->DidBasicLoop;
  if (isActive_) StartTrip(false);
}

void Elevator::SetupFromRecord() {
  GetUpgradeableParams();
  gatheredCoins_ = elevatorProgression_->CoinsInContainer;
  currentFloor_ = destinationFloor_ = elevatorProgression_->InFloor;
  rideFrom_ = rideTo_ = FloorPlatformHeight(currentFloor_);
  rideLength_ = 0.0;
}

void Elevator::GetUpgradeableParams() {
  level_ = elevatorProgression_->Level;
  const int n = ship_ ? static_cast<int>(ship_->Rooms().size()) : 0;
  const float b = ctx_.Economy.GetBoostableUpgradeTypeForCurrentShip(BoostableUpgradeTypes::ElevatorSpeed, false);
  const double ws = ctx_.Economy.GetParameterValue(RoomCategory::Elevator, UpgradeTypes::WorkerSpeed, level_, 1);
  // (n - 1) / ((n - 1) / ws) is ws; with a single room the quotient would be 0 / 0.
  double speed = n == 1 ? static_cast<double>(floorHeight_) * ws * static_cast<double>(b)
                        : static_cast<double>(floorHeight_ * static_cast<float>(n - 1)) /
                              (static_cast<double>(n - 1) / ws) * static_cast<double>(b);
  if (!std::isfinite(speed) || !(speed > 0.0)) {
    brindle::Debug::LogError("Elevator: speed " + std::to_string(speed) + " at level " + std::to_string(level_) +
                             " is not a positive number; riding at " + std::to_string(DefaultSpeed));
    speed = DefaultSpeed;
  }
  speed_ = static_cast<float>(speed);
  coinsPerService_ = static_cast<float>(
      ctx_.Economy.GetParameterValue(RoomCategory::Elevator, UpgradeTypes::TotalCapacity, level_, 1));
  serviceSpeed_ = b * static_cast<float>(
                          ctx_.Economy.GetParameterValue(RoomCategory::Elevator, UpgradeTypes::ServiceSpeed, level_, 1));
  cycleDuration_ = coinsPerService_ / serviceSpeed_;
}

void Elevator::OnUpgrade(int toLevel) {
  elevatorProgression_->SetLevel(toLevel);
  GetUpgradeableParams();
  if (workCycle_) workCycle_->SetCycleDuration(cycleDuration_);
  // The stop takes the speed of the arrival: one still ahead is as long as the new speed makes it.
  if (rideStep_ == RideStep::ArriveAndStop && !Arrived())
    ride_.ArmInKeepingOrder(arrivalFrame_ + StopSeconds() - ctx_.Frames.Time());
}

bool Elevator::Arrived() const { return TimeReached(ctx_.Frames.Time(), arrivalFrame_); }

int Elevator::InFloor() const {
  return rideStep_ == RideStep::ArriveAndStop && Arrived() ? destinationFloor_ : currentFloor_;
}

void Elevator::BuildContainerList() {
  roomsWithContainers_.clear();
  skip_ = 0;
  if (!ship_) return;
  for (Room* room : ship_->Rooms())
    if (room->Category() == RoomCategory::Commercial && room->CoinsContainer()) roomsWithContainers_.push_back(room);
  std::stable_sort(roomsWithContainers_.begin(), roomsWithContainers_.end(),
                   [](const Room* a, const Room* b) { return a->Floor() < b->Floor(); });
}

void Elevator::Activate() {
  if (isActive_) return;
  isActive_ = true;
  // The trip was waiting for this; it begins in the next frame.
  if (!tripRunning_) StartTrip(true);
}

double Elevator::Unload() {
  const double coins = gatheredCoins_;
  gatheredCoins_ = 0.0;
  // The bank holds the load now; a record still naming it would bring it back at the next launch.
  if (elevatorProgression_) elevatorProgression_->SetCoinsInContainer(0.0);
  return coins;
}

bool Elevator::AnyRoomHasCoins() const {
  return std::any_of(roomsWithContainers_.begin(), roomsWithContainers_.end(),
                     [](const Room* r) { return r->CoinsContainer()->CurrentAmount() > 0.0; });
}

std::size_t Elevator::FirstToLookAt(int floor) const {
  // Floors only grow along the list, and a room with a container keeps its floor (only the roof moves
  // up): the rooms below the last floor looked above stay below any floor from it up.
  return skipFloor_ <= floor ? skip_ : 0;
}

Room* Elevator::NextRoomWithCoinsAbove() {
  const std::size_t count = roomsWithContainers_.size();
  std::size_t i = FirstToLookAt(currentFloor_);
  for (; i < count && roomsWithContainers_[i]->Floor() <= currentFloor_; ++i) {
  }
  skip_ = i;
  skipFloor_ = currentFloor_;
  for (; i < count; ++i)
    if (roomsWithContainers_[i]->CoinsContainer()->CurrentAmount() > 0.0) return roomsWithContainers_[i];
  return nullptr;
}

void Elevator::StartTrip(bool waitOneFrame) {
  tripRunning_ = true;
  // A fresh arming: the trip takes its place in the order now; its later steps keep it.
  if (waitOneFrame) {
    tripStep_ = TripStep::FirstFrame;
    trip_.ArmIn(0.0);
    return;
  }
  elevatorState_ = ElevatorStates::Collecting;
  tripStep_ = TripStep::LookForCoins;
  trip_.ArmIn(0.2);
}

void Elevator::TripWait(TripStep step, double seconds) {
  tripStep_ = step;
  trip_.ArmInKeepingOrder(seconds);
}

void Elevator::OnTripDue() {
  switch (tripStep_) {
    case TripStep::None: return;
    case TripStep::FirstFrame:
      elevatorState_ = ElevatorStates::Collecting;
      TripWait(TripStep::LookForCoins, 0.2);
      return;
    case TripStep::LookForCoins:
    case TripStep::IdleForCoins:
      if (AnyRoomHasCoins()) {
        RideToNextStop();
      } else if (FrameStep() > 0.0) {
        tripStep_ = TripStep::IdleForCoins;
        lookEvery_ = 0.2;
        lookFrame_ = ctx_.Frames.FrameReaching(ctx_.Frames.Time() + lookEvery_);
        ListenForCoins();
      } else {
        TripWait(TripStep::LookForCoins, 0.2);
      }
      return;
    case TripStep::AwaitRide: return;
    case TripStep::LookForRideEnd:
      // Due in the next frame (0 s): the stop's collect has settled before the next floor is chosen.
      TripWait(isMoving_ ? TripStep::LookForRideEnd : TripStep::NextFloor, isMoving_ ? 0.1 : 0.0);
      return;
    case TripStep::NextFloor: RideToNextStop(); return;
    case TripStep::LookForReturn:
      if (isMoving_) {
        TripWait(TripStep::LookForReturn, 0.2);
        return;
      }
      tripStep_ = TripStep::None;
      tripRunning_ = false;
      workCycle_->StartCycle();
      return;
  }
}

void Elevator::RideToNextStop() {
  Room* next = NextRoomWithCoinsAbove();
  const bool up = next && gatheredCoins_ < static_cast<double>(coinsPerService_);
  if (!up) elevatorState_ = ElevatorStates::Returning;
  const double every = up ? 0.1 : 0.2;
  const double first = FirstLookAfter(BeginRide(up ? next->Floor() : 1), every);
  if (FrameStep() > 0.0) {
    tripStep_ = TripStep::AwaitRide;
    lookEvery_ = every;
    lookFrame_ = ctx_.Frames.FrameReaching(ctx_.Frames.Time() + first);
    return;
  }
  TripWait(up ? TripStep::LookForRideEnd : TripStep::LookForReturn, first);
}

void Elevator::ListenForCoins() {
  // Only a sleeping trip hears the drops: every worker's drop would otherwise raise to it.
  if (!coinsAdded_.Active())
    coinsAdded_ = ctx_.Events.CoinsAddedInFloor.Subscribe([this](Room*) { WakeForCoins(); }, "Elevator", "OnCoinsAdded");
}

void Elevator::WakeForCoins() {
  if (tripStep_ != TripStep::IdleForCoins) return;
  // Awake, the trip leaves the drops; going to sleep again it listens again.
  coinsAdded_.Reset();
  const double now = ctx_.Frames.Time();
  if (!(FrameStep() > 0.0)) {
    TripWait(TripStep::LookForCoins, lookEvery_);
    return;
  }
  // The looks of the frames before this one found nothing.
  double look = lookFrame_;
  while (TimeReached(now, look) && !TimeReached(look, now)) look = NextLookFrame(look, lookEvery_);
  if (TimeReached(now, look)) {
    // A look is due in this very frame. Dropped by a step whose place comes before the trip's, the
    // coins are seen by that look, made now; dropped after it, they wait for the next look.
    if (ctx_.Frames.InFrame() && trip_.Place() > ctx_.Frames.OrderNow()) {
      lookFrame_ = NextLookFrame(look, lookEvery_);
      OnTripDue();
      return;
    }
    look = NextLookFrame(look, lookEvery_);
  }
  TripWait(TripStep::LookForCoins, look - now);
}

double Elevator::FrameStep() const {
  const double step = ctx_.Frames.FrameStep();
  return step > 0.0 && std::isfinite(step) ? step : 0.0;
}

double Elevator::NextLookFrame(double from, double every) const {
  const double step = FrameStep();
  const double due = from + every;
  // As the loop counts a due within rounding of a frame as reached in it.
  const double rounding = 1e-9 * std::max(1.0, std::abs(due));
  return from + std::max(1.0, std::ceil((every - rounding) / step)) * step;
}

void Elevator::OnCycleFinished() {
  elevatorState_ = ElevatorStates::WaitingForUnload;
  ctx_.Events.FinishedLoadingCoins.Invoke(gatheredCoins_);
  StartTrip(false);
}

double Elevator::BeginRide(int floor) {
  isMoving_ = true;
  destinationFloor_ = floor;
  const double t = std::abs(static_cast<double>(floorHeight_ * static_cast<float>(floor) -
                                                floorHeight_ * static_cast<float>(currentFloor_))) /
                   static_cast<double>(speed_);
  rideFrom_ = floorHeight_ * static_cast<float>(currentFloor_ - 1);
  rideTo_ = FloorPlatformHeight(floor);
  rideStart_ = ctx_.Frames.Time();
  rideLength_ = t;
  const double stop = StopSeconds();
  // A fresh arming: the ride comes after the trip that began it among those due in one frame.
  if (FrameStep() > 0.0) {
    rideStep_ = RideStep::ArriveAndStop;
    arrivalFrame_ = ctx_.Frames.FrameReaching(rideStart_ + t);
    ride_.ArmIn(arrivalFrame_ + stop - rideStart_);
  } else {
    rideStep_ = RideStep::Arrive;
    ride_.ArmIn(t);
  }
  return t + stop;
}

void Elevator::OnRideDue() {
  switch (rideStep_) {
    case RideStep::None: return;
    case RideStep::Arrive:
      currentFloor_ = destinationFloor_;
      // The stop's length is the speed's at the arrival: an upgrade during the ride shortens it.
      rideStep_ = RideStep::Stop;
      ride_.ArmInKeepingOrder(StopSeconds());
      return;
    case RideStep::ArriveAndStop:
    case RideStep::Stop:
      currentFloor_ = destinationFloor_;
      rideStep_ = RideStep::None;
      isMoving_ = false;
      ctx_.Events.ArrivedFloor.Invoke(currentFloor_);
      elevatorProgression_->ChangeFloor(currentFloor_);
      if (currentFloor_ != 1) CollectAtCurrentFloor();
      if (tripStep_ == TripStep::AwaitRide) {
        // The looks made up to this frame's came before this step and saw the ride going on; the
        // first one after it sees it over. Up the shaft, the next floor is chosen a frame later.
        const double now = ctx_.Frames.Time();
        double look = lookFrame_;
        const bool grid = FrameStep() > 0.0;
        if (grid)
          while (TimeReached(now, look)) look = NextLookFrame(look, lookEvery_);
        else
          look = now;
        // The frame after the look is one frame step on (what a look 0 s later comes to).
        if (destinationFloor_ != 1)
          TripWait(TripStep::NextFloor, (grid ? look + FrameStep() : look) - now);
        else
          TripWait(TripStep::LookForReturn, look - now);
      }
      return;
  }
}

double Elevator::StopSeconds() const { return 2.0 / static_cast<double>(speed_); }

double Elevator::FirstLookAfter(double ride, double every) {
  // Looking every `every` seconds, the first look that can find the ride over is the first one past
  // its end; a look landing on the end itself runs before the ride's own step and looks again.
  // Rounding down keeps it from ever being later than the first look that would have seen it.
  const double looks = std::ceil(ride / every - 1e-6);
  return every * std::max(1.0, looks);
}

float Elevator::FloorPlatformHeight(int floor) const {
  return heightOffsetY_ + floorHeight_ * static_cast<float>(floor - 1);
}

float Elevator::PlatformHeight() const {
  if (!(rideLength_ > 0.0)) return rideTo_;
  const double p = std::clamp((ctx_.Frames.Time() - rideStart_) / rideLength_, 0.0, 1.0);
  return rideFrom_ + (rideTo_ - rideFrom_) * static_cast<float>(p);
}

void Elevator::CollectAtCurrentFloor() {
  // The rooms before the first one looked at are below: the floor looked above lies under this one.
  const std::size_t from = skipFloor_ < currentFloor_ ? skip_ : 0;
  auto it = std::find_if(roomsWithContainers_.begin() + static_cast<std::ptrdiff_t>(from), roomsWithContainers_.end(),
                         [this](const Room* r) { return r->Floor() == currentFloor_; });
  if (it == roomsWithContainers_.end()) return;
  Room* room = *it;
  const double capacity = coinsPerService_;
  double pull = -1.0;
  if (gatheredCoins_ + room->RoomProgression()->CoinsInContainer > capacity) pull = capacity - gatheredCoins_;
  const double taken = room->CoinsContainer()->PullCoins(pull, "Elevator");
  gatheredCoins_ += taken;
  elevatorProgression_->SetCoinsInContainer(gatheredCoins_);
}

void Elevator::Present(const char* kind, double value) const {
  if (ctx_.Presentation.Enabled()) ctx_.Presentation.Push({kind, "Elevator", value});
}

}  // namespace lido
