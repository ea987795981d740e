/*
 * Keeps one floor of the ship running, from binding a room type and its saved record to tearing
 * the floor down. Init and ChangeRoomType store that pair, then SetRoomBehavior builds the
 * interior and starts a routine that furnishes the room by category a frame later. Commercial and
 * bank rooms get a coins container and workers, while happiness rooms react to the cruise start.
 * Level, experts and saved coins live in the shared FloorProgression, so an upgrade writes there
 * first and the interior stage and worker count are then derived from it. Delayed work runs on
 * host_, which the destructor stops before anything else.
 */
#include "game/shared/game_events.h"
#include "game/structures/room.h"

#include <algorithm>
#include <utility>

#include "core/brindle/random.h"
#include "game/structures/work_handler.h"
#include "game/data/happiness_events_meta.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/number_conversion.h"
#include "game/entities/coins_container.h"
#include "game/entities/human.h"
#include "game/entities/people_hub.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/shared/presentation_queue.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/rooms_manager.h"
#include "game/structures/room_links.h"

namespace lido {

Room::Room(const ShipContext& context, CruiseShip& ship, brindle::Vec3 columnOrigin)
    : ctx_(context), ship_(ship), columnOrigin_(columnOrigin), host_(context.Frames) {}

Room::~Room() {
  // Handlers first: their loops reference the container and the people.
  host_.StopAll();
  // Every handler is dismissed before the first one is destroyed, and the manager drops its
  // pointer to this room while the object is still whole.
  for (auto& handler : workHandlers_) handler->Dismiss();
  workHandlers_.clear();
  ctx_.Rooms.Forget(this);
}

void Room::Init(brindle::Vec3 roomSize, int floor, const lido::RoomData* roomData,
                std::shared_ptr<FloorProgression> roomProgression) {
  roomSize_ = roomSize;
  floor_ = floor;
  name_ = "Floor " + std::to_string(floor);
  roomData_ = roomData;
  roomProgression_ = std::move(roomProgression);
  if (roomData_) SubscribeExpertEvents();
  SetRoomBehavior();
  CreateExperts();
}

void Room::ChangeRoomType(const lido::RoomData* roomData, std::shared_ptr<FloorProgression> roomProgression) {
  roomData_ = roomData;
  roomProgression_ = std::move(roomProgression);
  if (roomData_) {
    Present("particles_new_room");
    ctx_.Presentation.Push({"shake", "Ship", 0.2});
    SubscribeExpertEvents();
  }
  SetRoomBehavior();
}

// The new floor number is stored before anyone is told, because Position() is computed from it. A
// listener that asks during OnRoomMoved or HeightChanged therefore gets the new height: from floor
// 2 to floor 4 with a room height of 3, y goes from 3 to 9.
void Room::ChangeFloor(int newFloor) {
  floor_ = newFloor;
  name_ = "Floor " + std::to_string(newFloor);
  // Its people move with it; one loop here costs less than a subscription per guest.
  for (auto& handler : workHandlers_)
    if (Human* worker = handler->Worker()) worker->OnRoomMoved();
  for (auto& expert : humanExperts_) expert->OnRoomMoved();
  for (auto& guest : guests_) guest->OnRoomMoved();
  HeightChanged.Invoke();
}

// Floors count from 1, so floor 1 stands at the column's origin. With a height of 3, floor 3 is at
// y = (3 - 1) * 3 = 6.
brindle::Vec3 Room::Position() const {
  return columnOrigin_ + brindle::Vec3{0.0f, static_cast<float>(floor_ - 1) * roomSize_.y, 0.0f};
}

std::optional<brindle::Vec3> Room::Safe() const {
  if (!hasSafe_) return std::nullopt;
  return Position() + safeLocalPos_;
}

void Room::SetWallsVisibility(bool show) {
  for (auto& part : walls_.Parts) part.Shown = show;
}

void Room::SubscribeExpertEvents() {
  // The old subscriptions go first, even when there is no new record. After a type change the room
  // must not keep answering to the experts of the previous record.
  expertAdded_.Reset();
  expertRemoved_.Reset();
  if (!roomProgression_) return;
  expertAdded_ = roomProgression_->ExpertAdded.Subscribe(
      [this](std::string name) {
        CreateExpert(name);
        CreateExpertsMultipliers();
      },
      "Room", "OnExpertAdded");
  expertRemoved_ = roomProgression_->ExpertRemoved.Subscribe(
      [this](std::string name) {
        RemoveExpert(name);
        CreateExpertsMultipliers();
      },
      "Room", "OnExpertRemoved");
}

// Needs a room type and does nothing on the empty floor. The interior is built once, with its
// stage set from the saved level at once, while the category's own furniture waits for the next
// frame.
void Room::SetRoomBehavior() {
  if (!roomData_) return;
  if (!interior_ && !roomData_->InteriorTemplate.empty()) {
    interior_ = RoomInterior::ForRoom(roomData_->InteriorTemplate, roomSize_);
    // Guests visit the decks, never the bank or the cabins.
    const auto category = roomData_->RoomCategory;
    if (category == lido::RoomCategory::Commercial || category == lido::RoomCategory::Happiness)
      interior_->FurnishSeats(roomData_->GuestBehavior, roomSize_);
    SetInteriorStage();
  }
  // The bank takes the elevator's deliveries whether or not its type names an interior.
  if (roomData_->RoomCategory == lido::RoomCategory::Bank && !finishedLoading_.Active())
    finishedLoading_ =
        ctx_.Events.FinishedLoadingCoins.Subscribe([this](double coins) { OnFinishedLoadingCoins(coins); }, "Room",
                                                 "OnFinishedLoadingCoins");
  host_.Start(FurnishNextFrame());
}

brindle::Routine Room::FurnishNextFrame() {
  co_await brindle::NextFrame();
  // The type is read again after the wait, since the room may have been changed to an empty floor
  // in the meantime.
  if (!roomData_) co_return;
  switch (roomData_->RoomCategory) {
    case lido::RoomCategory::Happiness:
      cruiseStarted_ = ctx_.Events.CruiseStarted.Subscribe(
          [this](std::shared_ptr<CruiseProgression> cruise) { OnCruiseStarted(cruise); }, "Room", "OnCruiseStarted");
      happinessEvent_ = SubscribeHappinessEvents(*this);
      break;
    case lido::RoomCategory::Commercial:
      // The container is made in this step and CreateWorkers waits another frame, so the workers
      // find it in place.
      AddCoinsContainer();
      host_.Start(CreateWorkers(roomData_->WorkerBehavior));
      break;
    case lido::RoomCategory::Bank:
      hasSafe_ = true;
      safeLocalPos_ = {roomSize_.x * 0.35f, 0.0f, roomSize_.z * 0.5f};
      AddCoinsContainer();
      host_.Start(CreateWorkers(roomData_->WorkerBehavior));
      break;
    default:
      break;
  }
  // Sent for every category once the furnishing step is done. RoomsManager listens to it and keeps
  // the happiness rooms.
  ctx_.Events.RoomProgressionSet.Invoke(floor_, this);
}

// Reads the level straight from the record, so roomProgression_ must be set before workers are
// created or refreshed.
int Room::WorkersParameter() const {
  return TruncateToInt(
      ctx_.Economy.GetParameterValue(GetRoomCategory(), UpgradeTypes::Workers, roomProgression_->Level, 1));
}

std::unique_ptr<WorkHandler> Room::MakeWorkHandler(HumanBehaviors behavior, int index) {
  auto handler = std::make_unique<WorkHandler>(this, behavior, index);
  handler->Initialize(ctx_);
  handler->Init();
  return handler;
}

// Replaces the whole crew: the old handlers are dismissed and dropped, then n new ones are added
// 0.1 seconds apart, so three workers take about 0.3 seconds. RoomChanged is sent only after the
// last of these waits.
brindle::Routine Room::CreateWorkers(HumanBehaviors behavior) {
  co_await brindle::NextFrame();
  const int n = WorkersParameter();
  for (auto& handler : workHandlers_) handler->Dismiss();
  workHandlers_.clear();
  workersCreated_ = true;
  for (int i = 0; i < n; ++i) {
    workHandlers_.push_back(MakeWorkHandler(behavior, i));
    co_await brindle::WaitForSeconds(0.1);
  }
  ctx_.Events.RoomChanged.Invoke();
}

void Room::RefreshWorkers() {
  // Before the first crew exists there is nothing to extend, and the emptiness check also guards
  // the front() call below, which supplies the behavior for the new handler.
  if (!workersCreated_ || workHandlers_.empty()) return;
  const int n = WorkersParameter();
  if (static_cast<int>(workHandlers_.size()) < n)
    workHandlers_.push_back(MakeWorkHandler(workHandlers_.front()->Behavior(), n - 1));
}

void Room::SetInteriorStage() {
  if (interior_ && roomProgression_) interior_->SetEvolution(RoomInterior::EvolutionStageForLevel(roomProgression_->Level));
}

void Room::OnUpgrade(int toLevel) {
  if (!roomProgression_) return;
  // The old level has to be read before SetLevel overwrites it. The stage and the workers come
  // after SetLevel because both are derived from the stored level, and RoomUpgraded goes last so
  // that listeners see the finished state.
  const int old = roomProgression_->Level;
  roomProgression_->SetLevel(toLevel);
  // One burst per level gained, held between 1 and 30: going from 10 to 15 gives 5, from 10 to 100
  // gives 30, and an unchanged level still gives 1. The number is recorded below even when
  // presentation is off.
  const int bursts = std::max(1, std::min(30, toLevel - old));
  if (ctx_.Presentation.Enabled()) host_.Start(UpgradeBursts(bursts));
  lastUpgradeBursts_ = bursts;
  SetInteriorStage();
  RefreshWorkers();
  RoomUpgraded.Invoke();
}

brindle::Routine Room::UpgradeBursts(int bursts) {
  for (int i = 0; i < bursts; ++i) {
    Present("particles_upgrade");
    co_await brindle::WaitForSeconds(0.05);
  }
}

double Room::CoinsPerCycle() const {
  return ctx_.Economy.GetParameterValue(GetRoomCategory(), UpgradeTypes::CoinsPerCycle,
                                              roomProgression_ ? roomProgression_->Level : 1, 1);
}

// Always asks for the value at level 1, so the room's own level has no influence here.
float Room::GetHappinessPerMin() const {
  return static_cast<float>(
      ctx_.Economy.GetParameterValue(GetRoomCategory(), UpgradeTypes::HappinessPerMinute, 1, 1));
}

// A missing boost reads as 1, the neutral factor, so callers can multiply without checking first.
float Room::GetExpertMultiplier(BoostableUpgradeTypes type) const {
  auto it = expertsMultipliers_.find(type);
  return it == expertsMultipliers_.end() ? 1.0f : it->second;
}

// Coins per cycle and service speed share the single DeckIncome boost. Other upgrade types get the
// neutral 1.
float Room::GetExpertMultiplierOnUpgradeType(UpgradeTypes type) const {
  if (type == UpgradeTypes::CoinsPerCycle || type == UpgradeTypes::ServiceSpeed)
    return GetExpertMultiplier(BoostableUpgradeTypes::DeckIncome);
  return 1.0f;
}

// Builds a fresh map and swaps it in whole, so the boost of an expert who has left disappears
// without being removed by hand. ExpertsChanged follows the swap, and its listeners read the new
// values.
void Room::CreateExpertsMultipliers() {
  std::map<BoostableUpgradeTypes, float> multipliers;
  if (roomProgression_) {
    for (const auto& name : roomProgression_->ExpertsInRoom) {
      auto progression = ctx_.Progress.Inventory->GetExpertProgression(name);
      const ExpertMeta* configuration = ctx_.Meta.GetExpertByName(name);
      if (!progression || !configuration) continue;  // an unknown name boosts nothing
      const bool favourite = roomData_ && IsFavouriteRoom(ctx_.Favourites, *configuration, roomData_->Name);
      // One entry per boost type: if two experts share a BoostID, the later one in the list
      // replaces the earlier, and their boosts are not added up.
      multipliers[static_cast<BoostableUpgradeTypes>(progression->BoostID)] =
          ctx_.Economy.GetExpertBoostParameterByLevel(configuration->Parameter, progression->Level, favourite);
    }
  }
  expertsMultipliers_ = std::move(multipliers);
  ExpertsChanged.Invoke();
}

brindle::Routine Room::CreateExpertsMultipliersNextFrame() {
  co_await brindle::NextFrame();
  CreateExpertsMultipliers();
}

// Rebuilds the expert figures from the saved list at once but leaves the multipliers to the next
// frame, so whoever subscribes to ExpertsChanged right after Init still hears the first result.
void Room::CreateExperts() {
  humanExperts_.clear();
  if (roomProgression_)
    for (const auto& name : roomProgression_->ExpertsInRoom) CreateExpert(name);
  host_.Start(CreateExpertsMultipliersNextFrame());
}

void Room::CreateExpert(const std::string& name) {
  if (!ctx_.Meta.GetExpertByName(name)) return;
  auto expert = std::make_unique<Human>(ctx_.Frames, name);
  // Position and speed are drawn in separate statements to fix their order. As arguments of one
  // call they could be evaluated in either order, which would change the seeded sequence.
  const brindle::Vec3 at = GetRandomPositionInFloor();
  const float speed = ctx_.Random.Range(1.0f, 3.0f);
  expert->WarpTo(at);
  expert->Init(this, HumanTypes::Expert, HumanBehaviors::Stroll, speed);
  humanExperts_.push_back(std::move(expert));
}

void Room::RemoveExpert(const std::string& name) {
  auto it = std::find_if(humanExperts_.begin(), humanExperts_.end(),
                         [&name](const std::unique_ptr<Human>& h) { return h->Name() == name; });
  if (it != humanExperts_.end()) humanExperts_.erase(it);
}

void Room::AddRandomGuest(bool fromEntrance) {
  if (!roomData_ || roomData_->RoomCategory == lido::RoomCategory::Bank) return;
  brindle::Random& random = ctx_.People.Random;
  auto guest = std::make_unique<Human>(ctx_.Frames, "Guest");
  const brindle::Vec3 at = fromEntrance ? Entrance() : GetRandomPositionInFloor(random);
  const float speed = random.Range(1.0f, 3.0f);
  guest->WarpTo(at);
  guest->Init(this, HumanTypes::Guest, roomData_->GuestBehavior, speed);
  guests_.push_back(std::move(guest));
}

// Only the owning pointer moves, so the Human keeps its address and references to it stay valid.
// Nothing happens if the guest is not in this room or the target is this same room.
void Room::HandGuestTo(Human& guest, Room& to) {
  auto it = std::find_if(guests_.begin(), guests_.end(), [&guest](const auto& g) { return g.get() == &guest; });
  if (it == guests_.end() || &to == this) return;
  // Moved out before the erase, which then removes an empty slot. Erasing first would destroy the
  // guest.
  to.guests_.push_back(std::move(*it));
  guests_.erase(it);
}

void Room::RemoveAllGuests() {
  // Taken out first: a guest's goodbye may be heard by someone who counts this room's guests.
  auto leaving = std::exchange(guests_, {});
  leaving.clear();
}

brindle::Vec3 Room::GetRandomPositionInFloor() const { return GetRandomPositionInFloor(ctx_.Random); }

brindle::Vec3 Room::GetRandomPositionInFloor(brindle::Random& random) const {
  // Drawn x first, then z: the seeded sequence depends on the order.
  const float x = random.Range(-roomSize_.x / 2.0f, roomSize_.x / 2.0f);
  const float z = random.Range(-roomSize_.z / 2.0f, roomSize_.z / 2.0f);
  // The floor runs from z = 0 at the front to the full depth, hence the shift by half of it. The
  // factors keep people off the edges: in a room 10 by 10, x stays within -3 to 3 and z within 0.5
  // to 9.5.
  return Position() + brindle::Vec3{0.0f, 0.0f, roomSize_.z / 2.0f} + brindle::Vec3{0.6f * x, 0.0f, 0.9f * z};
}

brindle::Vec3 Room::GetWorkerStandplace(int workers, int totalWorkers) const {
  if (!interior_) return Position();
  return Position() + interior_->GetWorkerStandplace(workers, totalWorkers);
}

void Room::AddCoinsContainer() {
  // Later furnishing passes keep the existing container and the coins in it.
  if (coinsContainer_) return;
  const bool bank = roomData_ && roomData_->RoomCategory == lido::RoomCategory::Bank;
  // The floor container stands where the workers drop their coins; the bank's by the waiting line.
  const brindle::Vec3 local = bank ? brindle::Vec3{-roomSize_.x * 0.2f, 0.0f, roomSize_.z * 0.5f}
                                   : brindle::Vec3{-roomSize_.x * 0.3f, 0.0f, roomSize_.z * 0.5f};
  coinsContainer_ = std::make_unique<lido::CoinsContainer>(ctx_.Frames, ctx_.Presentation, bank, Position() + local, name_);
  coinsContainer_->Init();
  // The bank has no such subscription; its amount is written to the record in
  // OnFinishedLoadingCoins.
  if (!bank) coinsPulled_ = coinsContainer_->CoinsPulled.Subscribe([this] { OnCoinsPulled(); }, "Room", "OnCoinsPulled");
  RestoreSavedCoins();
}

void Room::RestoreSavedCoins() {
  if (!roomProgression_ || !coinsContainer_) return;
  const double a = roomProgression_->CoinsInContainer;
  // Written as a negated comparison so that a NaN amount is turned away along with zero and
  // negative ones.
  if (!(a > 0.0)) return;
  if (coinsContainer_->IsBank()) {
    coinsContainer_->PreCreateCoins(a, 0);
  } else {
    // The second argument is the saved sum expressed in work cycles: 300 coins at 100 per cycle
    // make 3. The bank passes 0 instead.
    coinsContainer_->PreCreateCoins(a, TruncateToInt(a / CoinsPerCycle()));
  }
}

void Room::OnCoinsPulled() {
  if (roomProgression_ && coinsContainer_) roomProgression_->SetCoinsInContainer(coinsContainer_->CurrentAmount());
}

// Without a container the delivery is ignored and the elevator is not unloaded. Otherwise the
// coins are added first, so the record receives the new total.
void Room::OnFinishedLoadingCoins(double coins) {
  if (!coinsContainer_) return;
  coinsContainer_->AddCoins(coins);
  // Both records change in the same step, so a quit at any moment saves the load exactly once.
  if (roomProgression_) roomProgression_->SetCoinsInContainer(coinsContainer_->CurrentAmount());
  if (ship_.Elevator()) ship_.Elevator()->Unload();
}

void Room::OnCruiseStarted(const std::shared_ptr<CruiseProgression>& /*cruise*/) {
  const float m = GetExpertMultiplier(BoostableUpgradeTypes::HappinessAtStartOfCruise);
  // Exactly 1 is what GetExpertMultiplier returns when no expert has this boost, so the exact
  // comparison is enough to skip the bonus.
  if (m != 1.0f) ctx_.Cruise.AddHappiness(nullptr, m);
}

void Room::OnHappinessEventStarted(const HappinessEventMeta& meta, float /*value*/) {
  if (meta.AnimationTemplate.empty()) return;
  ctx_.Presentation.Push({"happiness_animation", meta.AnimationTemplate, meta.CooldownTime});
  Present("particles_happiness");
  isInHappinessEvent_ = true;
  // A second event restarts the countdown. With a cooldown of 10 seconds and a new event after 6,
  // the flag clears at 16; if the first routine kept running, it would clear it at 10.
  host_.Stop(happinessVisuals_);
  happinessVisuals_ = host_.Start(HappinessEventVisuals(meta.CooldownTime));
}

brindle::Routine Room::HappinessEventVisuals(double cooldown) {
  co_await brindle::WaitForSeconds(cooldown);
  isInHappinessEvent_ = false;
  Present("particles_happiness_stop");
}

void Room::Present(const char* kind, double value) const {
  if (ctx_.Presentation.Enabled()) ctx_.Presentation.Push({kind, name_, value});
}

}  // namespace lido
