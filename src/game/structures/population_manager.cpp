/*
 * Keeps the ship's guest count in step with the cruise, driven by events. A cruise that starts or
 * resumes leaves one pending request, which ship and room events retry until the ship is built
 * with enough rooms; it is then used up and filled at once or by a paced routine. Guests are
 * counted through the people hub's created and deleted events, not where they are added, so the
 * spawn loops measure their progress by guests_. Start, resume and finish each stop the earlier
 * spawn first, so two never run together.
 */
#include "game/structures/population_manager.h"

#include <algorithm>

#include "core/brindle/frame_loop.h"
#include "core/brindle/random.h"
#include "game/entities/human.h"
#include "game/entities/people_hub.h"
#include "game/progression/player_progress.h"
#include "game/progression/ship_progress.h"
#include "game/shared/game_events.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"

namespace lido {

namespace {

// A room without a category is a candidate too, and that test comes first so that category is
// dereferenced only when it holds a value.
bool IsCandidate(const Room& room) {
  const auto category = room.Category();
  return !category || (*category != RoomCategory::Bank && *category != RoomCategory::Residential);
}

// Order does not matter; a cruise's end removes guests in the order they came, so each is near the front.
void Forget(std::vector<Human*>& people, Human* human) {
  auto it = std::find(people.begin(), people.end(), human);
  if (it == people.end()) return;
  *it = people.back();
  // The last pointer now fills the freed slot, so its old copy at the end goes; if the human was
  // last, it was merely assigned to itself.
  people.pop_back();
}

}  // namespace

PopulationManager::PopulationManager(brindle::FrameLoop& frames, GameEvents& events, PlayerProgress& progress,
                                     CruiseShip& ship, PeopleHub& people)
    : events_(events), progress_(progress), ship_(ship), people_(people), host_(frames) {
  shipProgress_ = progress_.GetSelectedShipProgress();
  subscriptions_.push_back(events_.CruiseStarted.Subscribe([this](auto) { OnCruiseStarted(); }, "PopulationManager",
                                                           "OnCruiseStarted"));
  subscriptions_.push_back(events_.CruiseResumed.Subscribe([this](auto) { OnCruiseResumed(); }, "PopulationManager",
                                                           "OnCruiseResumed"));
  subscriptions_.push_back(events_.CruiseFinished.Subscribe([this](auto) { OnCruiseFinished(); },
                                                            "PopulationManager", "OnCruiseFinished"));
  subscriptions_.push_back(progress_.ShipSelected.Subscribe(
      [this](int) { shipProgress_ = progress_.GetSelectedShipProgress(); }, "PopulationManager", "OnShipSelected"));
  subscriptions_.push_back(ship_.ShipBuilt.Subscribe([this] { TrySpawn(); }, "PopulationManager", "TrySpawn"));
  subscriptions_.push_back(ship_.EmptyFloorAdded.Subscribe([this](int) { TrySpawn(); }, "PopulationManager", "TrySpawn"));
  subscriptions_.push_back(events_.RoomAdded.Subscribe([this](const RoomData*, int) { TrySpawn(); },
                                                       "PopulationManager", "TrySpawn"));
  subscriptions_.push_back(people_.HumanCreated.Subscribe(
      [this](Human& human) {
        if (human.Type() == HumanTypes::Guest) guests_.push_back(&human);
        if (human.Type() == HumanTypes::Worker) workers_.push_back(&human);
      },
      "PopulationManager", "OnHumanCreated"));
  // A human that is neither guest nor worker was never listed; it is looked up among the workers,
  // not found, and nothing changes.
  subscriptions_.push_back(people_.HumanDeleted.Subscribe(
      [this](Human& human) { Forget(human.Type() == HumanTypes::Guest ? guests_ : workers_, &human); },
      "PopulationManager", "OnHumanDeleted"));
}

PopulationManager::~PopulationManager() {
  // Routines stop before the subscriptions go, while the lists and references they use still
  // exist.
  host_.StopAll();
  subscriptions_.clear();
}

int PopulationManager::GuestCap() const {
  int candidates = 0;
  for (const Room* room : ship_.Rooms())
    if (room != nullptr && IsCandidate(*room)) ++candidates;
  // With 7 candidates the cap is 15 * (7 - 3) = 60; with 2 it would be -15, so it is raised to 0.
  // TrySpawn's clamp relies on this, as its upper bound must not fall below its lower one.
  return std::max(0, MaxGuestsPerFloor * (candidates - UncountedRooms));
}

void PopulationManager::OnCruiseStarted() {
  StopSpawning();
  if (shipProgress_ == nullptr) shipProgress_ = progress_.GetSelectedShipProgress();
  if (shipProgress_ == nullptr) return;
  shipProgress_->SetGuestsOnBoard(shipProgress_->GuestsCapacity);
  RequestSpawn(shipProgress_->GuestsOnBoard, false);
}

void PopulationManager::OnCruiseResumed() {
  StopSpawning();
  if (shipProgress_ == nullptr) shipProgress_ = progress_.GetSelectedShipProgress();
  if (shipProgress_ == nullptr) return;
  RequestSpawn(shipProgress_->GuestsOnBoard, true);
}

void PopulationManager::OnCruiseFinished() {
  // A spawn still under way would bring guests aboard a ship that is no longer sailing.
  StopSpawning();
  for (Room* room : ship_.Rooms())
    if (room != nullptr) room->RemoveAllGuests();
}

// A spawn is either waiting in pending_ or running in spawning_; clearing both keeps a later room
// event from reviving an old request.
void PopulationManager::StopSpawning() {
  pending_.reset();
  if (spawning_.IsRunning()) host_.Stop(spawning_);
}

bool PopulationManager::ShipReady() const {
  return ship_.IsBuilt() && ship_.Rooms().size() >= static_cast<std::size_t>(MinRooms);
}

void PopulationManager::RequestSpawn(int total, bool alreadyAboard) {
  pending_ = Pending{total, alreadyAboard, progress_.SelectedShip};
  TrySpawn();
}

// Heard when the cruise asks and whenever the ship is built or grows, so a spawn that waits for
// rooms costs no frames of its own.
void PopulationManager::TrySpawn() {
  // Returning here keeps the request for the next event; past this point it is spent, even if a
  // check below turns it down.
  if (!pending_ || !ShipReady()) return;
  const Pending request = *pending_;
  pending_.reset();
  if (request.ship != ship_.CurrentShip()) return;
  // The total is a target that includes guests already listed, not a number to add. It is fixed
  // here: rooms added during a paced spawn do not raise it.
  const int total = std::clamp(request.total, 0, GuestCap());
  // Empty floors count as candidates but take nobody, so with nothing else to pick the loops below
  // would never reach their total.
  if (!AnyRoomTakesGuests()) return;
  if (people_.Animated) {
    spawning_ = host_.Start(SpawnPaced(total, request.alreadyAboard));
    return;
  }
  // Nothing draws them coming aboard: all are there at once, with no due time per guest.
  const std::vector<Room*> candidates = Candidates();
  while (static_cast<int>(guests_.size()) < total) AddOneGuest(candidates, request.alreadyAboard);
}

bool PopulationManager::AnyRoomTakesGuests() const {
  for (const Room* room : ship_.Rooms())
    if (room != nullptr && IsCandidate(*room) && !room->IsEmptyFloor()) return true;
  return false;
}

std::vector<Room*> PopulationManager::Candidates() const {
  std::vector<Room*> candidates;
  for (Room* room : ship_.Rooms())
    if (room != nullptr && IsCandidate(*room)) candidates.push_back(room);
  return candidates;
}

// True means a room was picked, not that a guest came; callers must check guests_ for that.
bool PopulationManager::AddOneGuest(const std::vector<Room*>& candidates, bool alreadyAboard) {
  if (candidates.empty()) return false;
  Room* room = candidates[static_cast<std::size_t>(people_.Random.Range(0, static_cast<int>(candidates.size())))];
  // An empty floor takes nobody; the pick still counts as a step.
  room->AddRandomGuest(!alreadyAboard);
  return true;
}

brindle::Routine PopulationManager::SpawnPaced(int total, bool alreadyAboard) {
  const double interval = alreadyAboard ? AboardGuestInterval : NewGuestInterval;
  while (static_cast<int>(guests_.size()) < total) {
    // Candidates are gathered afresh for each guest, since rooms can change during the wait.
    if (!AddOneGuest(Candidates(), alreadyAboard)) co_return;
    // Picks that land on an empty floor cost an interval too, so 60 new guests take at least about
    // 60 * 0.14 = 8.4 seconds.
    co_await brindle::WaitForSeconds(interval);
  }
}

}  // namespace lido
