/*
 * Runs one person's behaviour on top of the walker and the routine host. Init ties the person to a
 * room and its people hub, then starts what its type calls for. Walks go through walker_, which
 * reports their end to OnWalkEnded, where arrival_ tells which action follows. A drawn guest lives
 * in a cycle: StartGuestBehavior starts a RoomChange beside a seat, dance or stroll, and
 * RoomChange ends that activity, moves the guest on and calls StartGuestBehavior again.
 */
#include "game/entities/human.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/brindle/frame_loop.h"
#include "core/brindle/random.h"
#include "game/data/meta_model.h"
#include "game/entities/people_hub.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/structures/room_interior.h"

namespace lido {

namespace {

constexpr double StrollStartDelay = 0.2;
constexpr double StrollGiveUp = 7.0;
constexpr double MasseuseHitInterval = 1.0;

bool IsResidential(const Room* room) {
  return room != nullptr && room->Category() == RoomCategory::Residential;
}

}  // namespace

Human::Human(brindle::FrameLoop& frames, std::string name)
    : frames_(frames), name_(std::move(name)), walker_(frames, this), host_(frames) {}

// Routines stop first, so none resumes while the seat and the table are being given back.
// HumanDeleted is raised only if Init got as far as HumanCreated, which keeps the two notices
// paired.
Human::~Human() {
  host_.StopAll();
  LeaveSeat();
  if (served_ != nullptr) served_->RegisterOperator(nullptr);
  if (created_ && people_ != nullptr) people_->HumanDeleted.Invoke(*this);
}

bool Human::Animated() const { return animated_; }

float Human::Draw(float min, float max) const { return people_->Random.Range(min, max); }

void Human::Init(Room* room, HumanTypes type, HumanBehaviors behavior, double speed) {
  room_ = room;
  type_ = type;
  behavior_ = behavior;
  speed_ = speed;
  // Without a room there is no hub to draw from or report to, so the person gets no look and no
  // behaviour, and created_ stays false.
  if (room_ == nullptr) return;
  people_ = &room_->Context().People;
  animated_ = people_->Animated;
  roomFloor_ = room_->Floor();
  // Workers always take timed moves; guests in a residential room too.
  walker_.SetAgentEnabled(type_ != HumanTypes::Worker && !IsResidential(room_));
  // Looks and animations are for whoever draws; a headless guest is only counted.
  if (Animated()) walker_.Init(&animations_);
  if (type_ == HumanTypes::Worker || (type_ == HumanTypes::Guest && Animated()))
    look_ = HumanSkinner::ChooseLook(room_->Context().Meta.ColorsMeta, type_, people_->Random);
  if (type_ == HumanTypes::Worker && behavior_ == HumanBehaviors::Masseuse && room_->Interior() != nullptr) {
    served_ = room_->Interior()->GetUnservedSeat(OccupationType::Massage);
    if (served_ != nullptr) {
      served_->RegisterOperator(this);
      Occupiable* table = served_;
      servedSeat_ = Hit.Subscribe([table] { table->OnWorkAnimationTrigger(); }, "Occupiable", "OnWorkAnimationTrigger");
    }
  }
  // Needs type_ and room_ in place, since both scale the speed.
  ChangeSpeed(speed);
  StartBehavior();
  created_ = true;
  people_->HumanCreated.Invoke(*this);
}

// A guest given 5 gets 2.5, or 2.5 × 2.4 = 6 in a residential room; an expert given 5 keeps 5, or
// gets 12 there.
void Human::ChangeSpeed(double speed) {
  if (type_ == HumanTypes::Worker || room_ == nullptr) {
    speed_ = speed;
    walker_.SetSpeed(speed_);
    return;
  }
  if (type_ == HumanTypes::Guest) speed *= 0.5;
  speed_ = IsResidential(room_) ? speed * ResidentialSpeedFactor : speed;
  walker_.SetSpeed(speed_);
  // Only the walker starts over, from where the person is now; arrival_ and onArrival_ stay, so
  // the action still runs at the end.
  walker_.RestartWalk();
}

void Human::StopWalking() {
  arrival_ = Arrival::None;
  onArrival_ = nullptr;
  walker_.ResetWalking();
}

void Human::WalkTo(brindle::Vec3 destination, std::function<void()> onArrival) {
  onArrival_ = std::move(onArrival);
  arrival_ = Arrival::Own;
  walker_.WalkTo(destination);
  // Read after the walker has started, when StartPosition is where this walk begins. A walk
  // straight up or down faces left.
  facing_ = destination.x > walker_.StartPosition().x ? Facing::Right : Facing::Left;
}

void Human::OnWalkEnded() {
  // Cleared before the action runs: an action that starts another walk sets arrival_ anew, and
  // clearing it afterwards would lose that walk's arrival.
  switch (std::exchange(arrival_, Arrival::None)) {
    case Arrival::None: return;
    case Arrival::Own: {
      // The action may start the next walk, so it is taken out before it runs.
      auto arrival = std::exchange(onArrival_, nullptr);
      if (arrival) arrival();
      return;
    }
    case Arrival::Standing:
      if (standingArrival_) standingArrival_->OnArrived();
      return;
  }
}

void Human::AnimateWorking() {
  animations_.SetWorking(working_, BehaviourTrigger(behavior_));
  if (served_ == nullptr) return;
  // The IsRunning test keeps repeated SetWorking(true) calls from starting a second series of
  // hits.
  if (working_ && !hits_.IsRunning()) hits_ = host_.Start(MasseuseHits());
  if (!working_ && hits_.IsRunning()) host_.Stop(hits_);
}

brindle::Routine Human::MasseuseHits() {
  while (working_) {
    co_await brindle::WaitForSeconds(MasseuseHitInterval);
    // Work may have ended during the wait, so it is checked again. The hit reaches the table
    // through the subscription made in Init.
    if (working_) ReportHit();
  }
}

void Human::StartBehavior() {
  switch (type_) {
    case HumanTypes::Worker:
      // The work loop drives workers; a bank worker pushes a cart.
      isCarter_ = behavior_ == HumanBehaviors::Deposit;
      return;
    case HumanTypes::Expert:
      if (Animated()) stroll_ = host_.Start(Stroll());
      return;
    case HumanTypes::Guest:
      if (Animated()) StartGuestBehavior();
      return;
  }
}

// In a residential room the guest heads straight out again. Elsewhere the room change counts down
// beside the behaviour and cuts it off when its time comes.
void Human::StartGuestBehavior() {
  if (IsResidential(room_)) {
    host_.Start(RoomChange(true));
    return;
  }
  host_.Start(RoomChange(false));
  switch (behavior_) {
    case HumanBehaviors::Dance:
      // The dance starts on arrival only; if the room change comes first, its StopWalking drops
      // this action.
      WalkTo(room_->GetRandomPositionInFloor(people_->Random), [this] {
        SetWorking(true);
        animations_.Trigger("Reset");
        animations_.Trigger(people_->Random.Range(0, 2) == 0 ? "Dance1" : "Dance2");
      });
      break;
    // Spa guests lie on the tables the masseuses serve.
    case HumanBehaviors::Stroll:
    case HumanBehaviors::Masseuse:
      TakeFreeSeat();
      break;
    default:
      break;
  }
}

void Human::TakeFreeSeat() {
  Occupiable* seat = room_->Interior() != nullptr ? room_->Interior()->GetAvailableSeat() : nullptr;
  if (seat == nullptr) {
    stroll_ = host_.Start(Stroll());
    return;
  }
  seat_ = seat;
  // Reserved before the walk, so the seat is already claimed while the guest is on its way;
  // SitOnSeat marks it occupied.
  seat_->SetReservation(true);
  seatTrigger_ = seat_->OnAnimationTrigger.Subscribe(
      [this](OccupationType type) {
        if (type == OccupationType::Massage) animations_.Trigger("Bump");
      },
      "Human", "OnSeatAnimation");
  const brindle::Vec3 at = room_->Position() + seat_->Position;
  // The walk stays at the entrance's height. The seat's own height counts only once the guest
  // sits.
  WalkTo({at.x, room_->Entrance().y, at.z}, [this] { SitOnSeat(); });
}

void Human::SitOnSeat() {
  if (seat_ == nullptr) return;
  seat_->SetOccupation(true);
  SetLookDirection(seat_->ScaleX > 0.0f);
  const brindle::Vec3 at = room_->Position() + seat_->Position;
  switch (seat_->Type) {
    case OccupationType::Massage:
      animations_.SetLaying(true);
      // Moves the person onto the table and makes the walker ignore walks until SetSitting(false).
      walker_.SetSitting(true, at);
      break;
    case OccupationType::Seat:
      animations_.SetSitting(true);
      walker_.SetSitting(true, at);
      break;
    default:
      break;
  }
  if (stroll_.IsRunning()) host_.Stop(stroll_);
}

// Also called with no seat, from RoomChange and the destructor, and then only drops the
// subscription.
void Human::LeaveSeat() {
  seatTrigger_ = {};
  if (seat_ == nullptr) return;
  seat_->SetOccupation(false);
  seat_->SetReservation(false);
  seat_ = nullptr;
}

brindle::Routine Human::Stroll() {
  for (;;) {
    co_await brindle::WaitForSeconds(StrollStartDelay);
    WalkTo(room_->GetRandomPositionInFloor(people_->Random), nullptr);
    // The walk ends on its own timer; the stroll only waits for it, and gives up after a while.
    const double left = walker_.ArrivalTime() - frames_.Time();
    // A walk with 3 s left is waited out; one with 10 s left is cut after 7 s, and the person
    // stays where it got to.
    if (walker_.IsWalking()) co_await brindle::WaitForSeconds(std::min(std::max(left, 0.0), StrollGiveUp));
    if (walker_.IsWalking()) StopWalking();
    // A pause of 1 to 3 s, to which the next round adds StrollStartDelay.
    co_await brindle::WaitForSeconds(1.0 + 2.0 * static_cast<double>(Draw(0.0f, 1.0f)));
  }
}

// The current room may be drawn again if it qualifies. Residential rooms are not candidates, so a
// guest stays in one only when the ship has no Commercial or Happiness room.
Room* Human::PickNextRoom() const {
  std::vector<Room*> rooms;
  for (Room* room : room_->Ship().Rooms()) {
    const auto category = room != nullptr ? room->Category() : std::nullopt;
    if (category == RoomCategory::Commercial || category == RoomCategory::Happiness) rooms.push_back(room);
  }
  if (rooms.empty()) return room_;
  return rooms[static_cast<std::size_t>(people_->Random.Range(0, static_cast<int>(rooms.size())))];
}

brindle::Routine Human::RoomChange(bool atOnce) {
  if (!atOnce) co_await brindle::WaitForSeconds(Draw(static_cast<float>(MinTimeInRoom), static_cast<float>(MaxTimeInRoom)));
  // Going: up from the seat, out through the entrance.
  if (stroll_.IsRunning()) host_.Stop(stroll_);
  SetWorking(false);
  animations_.SetSitting(false);
  animations_.SetLaying(false);
  animations_.Trigger("Reset");
  // Must come before the walk to the entrance, because a sitting walker ignores new walks.
  walker_.SetSitting(false);
  LeaveSeat();
  StopWalking();
  WalkTo(room_->Entrance(), nullptr);
  if (walker_.IsWalking()) co_await brindle::WaitUntil([this] { return !walker_.IsWalking(); });
  hidden_ = true;
  co_await brindle::WaitForSeconds(2.0 + static_cast<double>(Draw(0.0f, 1.0f)));

  // Arriving: the next room takes the guest over; this routine goes on in the same person.
  Room* next = PickNextRoom();
  // Done while room_ is still the old room, which is the one that hands the guest over.
  if (next != room_) room_->HandGuestTo(*this, *next);
  room_ = next;
  roomFloor_ = room_->Floor();
  hidden_ = false;
  WarpTo(room_->Entrance());
  animations_.Reinitialise();
  // The walking mode and the speed both depend on the new room, so they follow the change of room_
  // and precede the new behaviour's first walk.
  walker_.SetAgentEnabled(!IsResidential(room_));
  behavior_ = room_->RoomData() != nullptr ? room_->RoomData()->GuestBehavior : HumanBehaviors::Stroll;
  ChangeSpeed(RoomChangeSpeed);
  StartGuestBehavior();
}

// From floor 2 to 5 with rooms 3 high, the person moves up by 9. Storing the new floor makes a
// repeated notice move it by 0.
void Human::OnRoomMoved() {
  if (room_ == nullptr) return;
  const int floors = room_->Floor() - roomFloor_;
  roomFloor_ = room_->Floor();
  walker_.ChangeHeightPosition(static_cast<float>(floors) * room_->RoomSize().y);
}

}  // namespace lido
