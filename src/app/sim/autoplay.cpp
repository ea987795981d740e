#include "app/sim/autoplay.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/headless_runner.h"
#include "app/sim/sim_inputs.h"
#include "game/commands/player_commands.h"
#include "game/cruises/happiness_events.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_inventory.h"
#include "game/progression/player_progress.h"
#include "game/progression/tutorial_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/ui/crate_screens.h"
#include "game/ui/cruise_completed_popup.h"
#include "game/ui/pp_popup.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/room_ui.h"
#include "game/ui/scene_screens.h"

namespace lido::app {

namespace {

constexpr std::pair<Strategy, std::string_view> StrategyNames[] = {
    {Strategy::Simple, "simple"}, {Strategy::Greedy, "greedy"}, {Strategy::Saver, "saver"},
    {Strategy::Cruiser, "cruiser"}, {Strategy::Casual, "casual"}};

}  // namespace

std::optional<Strategy> ParseStrategy(std::string_view name) {
  for (const auto& [strategy, text] : StrategyNames)
    if (strategy != Strategy::Simple && text == name) return strategy;
  return std::nullopt;
}

std::string_view StrategyName(Strategy strategy) {
  for (const auto& [kind, text] : StrategyNames)
    if (kind == strategy) return text;
  return "?";
}

Autoplayer::Autoplayer(SimInputs& inputs, Strategy strategy)
    : inputs_(inputs), runner_(inputs.Runner()), strategy_(strategy) {}

void Autoplayer::Act() {
  if (!runner_.Running()) return;
  if (!runner_.InGame()) {
    if (runner_.Popup() != nullptr && runner_.Popup()->IsActive()) inputs_.AcceptPrivacy();
    return;
  }
  // Every strategy follows the tutorial's hints while it leads, and opens the crates it wins card by card.
  if (FollowTutorialHints()) return;
  OpenCratesCardByCard();
  switch (strategy_) {
    case Strategy::Simple: SimpleTurn(); break;
    case Strategy::Greedy:
    case Strategy::Casual: GreedyTurn(); break;
    case Strategy::Saver: SaverTurn(); break;
    case Strategy::Cruiser: CruiserTurn(); break;
  }
}

void Autoplayer::SimpleTurn() {
  StartCruiseIfIdle(Voyage::Shortest, false);
  PressAffordableEvents(false);
  BuyFloorIfAffordable();
  BuyCheapestUpgrades();
}

inline bool Autoplayer::FollowTutorialHints() {
  const TutorialStage stage = runner_.Scene()->Tutorial().Stage();
  return stage != TutorialStage::None && stage != TutorialStage::Done && FollowHints();
}

[[gnu::noinline]] bool Autoplayer::FollowHints() {
  // Until the first happiness event the tutorial leads: tap what the hand points at, buy the second
  // floor it waits for, and otherwise wait. The expert stage waits for an expert, so play goes on
  // until its hints show.
  const TutorialManager& tutorial = runner_.Scene()->Tutorial();
  const TutorialStage stage = tutorial.Stage();
  PlayerCommands& commands = *runner_.Commands();
  // A tap the game answers with a notice (not enough coins) still moves the hint on.
  const CommandResult hint = commands.Query(TapHintAction{});
  const bool hinted = hint.ok || hint.Notice;
  if (stage == TutorialStage::Experts && !hinted) return false;
  if (hinted) {
    // What the hint buys counts as this player's purchase.
    const HintKind kind = tutorial.CurrentHint().Kind;
    if (inputs_.Execute(TapHintAction{}).ok) {
      if (kind == HintKind::PurchaseButton) ++floorsBought_;
      if (kind == HintKind::UpgradeButton) ++upgradesBought_;
    }
  }
  if (stage == TutorialStage::SecondFloor && commands.Query(BuyFloorAction{}).ok && inputs_.Execute(BuyFloorAction{}).ok)
    ++floorsBought_;
  return true;
}

void Autoplayer::GreedyTurn() {
  CollectWaitingCoins();
  StartCruiseIfIdle(Voyage::Shortest, true);
  PressAffordableEvents(false);
  SpendCheapestFirst();
}

void Autoplayer::SaverTurn() {
  CollectWaitingCoins();
  StartCruiseIfIdle(Voyage::Shortest, true);
  BuyShipIfAffordable();
  BuyFloorIfAffordable();
  // Upgrades only from what the next floor or ship leaves over, unless that goal is more than an
  // hour of income away: then saving for it would only stall the ship. The income is the slowest
  // stage's, what the bank can pay out, not what the floors make.
  std::optional<Offer> goal = FloorOffer();
  if (const auto ship = ShipOffer(); ship && (!goal || ship->Price < goal->Price)) goal = ship;
  const double income = runner_.Scene()->Economy().GetOfflineShipRevenue(runner_.Scene()->Progress().SelectedShip);
  const bool nearGoal = goal && goal->Price <= runner_.Scene()->Progress().Coins + income * 3600.0;
  BuyCheapestUpgrades(nearGoal ? goal->Price : 0.0);
  PressAffordableEvents(false);
}

void Autoplayer::CruiserTurn() {
  CollectWaitingCoins();
  StartCruiseIfIdle(Voyage::Longest, true);
  PressAffordableEvents(true);
  TendExperts();
  SpendCheapestFirst();
}

void Autoplayer::CollectWaitingCoins() {
  // The offline popup covers the ship; a returning player takes its coins first.
  if (runner_.Commands()->Query(CollectOfflineAction{}).ok) inputs_.Execute(CollectOfflineAction{});
}

inline void Autoplayer::StartCruiseIfIdle(Voyage voyage, bool newestArena) {
  // Most turns find the ship at sea and no completion popup: nothing to do.
  GameScene& scene = *runner_.Scene();
  if (!scene.Screens().Popup.IsShown() && scene.Happiness().CruisePtr() != nullptr) return;
  StartCruise(voyage, newestArena);
}

[[gnu::noinline]] void Autoplayer::StartCruise(Voyage voyage, bool newestArena) {
  GameScene& scene = *runner_.Scene();
  PlayerCommands& commands = *runner_.Commands();
  SceneScreens& screens = scene.Screens();
  // The completion popup covers the port: it goes first. Not shown, its refusal is sure and not asked
  // for (its text would be built every turn).
  if (const CruiseCompletedPopup& popup = screens.Popup;
      popup.IsShown() && !popup.Collecting() && commands.Query(CollectCruiseRewardAction{}).ok)
    inputs_.Execute(CollectCruiseRewardAction{});
  const PlayerProgress& progress = scene.Progress();
  const auto ship = progress.GetSelectedShipProgress();
  if (ship != nullptr && ship->CurrentCruiseProgression != nullptr) return;
  if (screens.Panel.StartPending()) return;
  // The port slot's cruise button, then an island of the first arena this ship can sail (or the
  // newest one it can), then the panel's start.
  if (!screens.Map.IsShown() && !inputs_.Execute(OpenMapAction{progress.SelectedShip}).ok) return;
  MapController& map = screens.Map;
  if (newestArena && !screens.Panel.IsShown()) {
    // One page a turn: the map slides to each arena before it takes a tap.
    const auto& arenas = scene.Meta().CruisesMeta.Arenas;
    const int next = map.ArenaIndex() + 1;
    if (map.CanCruise() && next < static_cast<int>(arenas.size()) &&
        arenas[static_cast<std::size_t>(next)].MinimumShipId <= progress.SelectedShip &&
        commands.Query(MapPageAction{true}).ok) {
      inputs_.Execute(MapPageAction{true});
      return;
    }
    if (map.IsSliding()) return;
  }
  while (!map.CanCruise() && commands.Query(MapPageAction{false}).ok) inputs_.Execute(MapPageAction{false});
  if (!screens.Panel.IsShown()) {
    // Asked first, so an island for a larger ship shows no notice.
    int island = 0;
    if (voyage == Voyage::Longest)
      for (int index = static_cast<int>(map.Islands().size()) - 1; index > 0; --index)
        if (commands.Query(IslandAction{index}).ok) {
          island = index;
          break;
        }
    if (!(commands.Query(IslandAction{island}).ok && inputs_.Execute(IslandAction{island}).ok)) return;
  }
  if (inputs_.Execute(PanelStartAction{}).ok) ++cruisesStarted_;
}

inline void Autoplayer::PressAffordableEvents(bool all) {
  // What the query is sure to refuse is not asked: building its refusal text every turn costs more
  // than the rest of an idle turn.
  const CruiseProgression* cruise = runner_.Scene()->Happiness().CruisePtr();
  if (cruise == nullptr || !(cruise->HappinessGathered < cruise->HappinessRequirement)) return;
  PressEvents(all);
}

[[gnu::noinline]] void Autoplayer::PressEvents(bool all) {
  // Asked first, so a bar that is not offered shows nothing; the panel shuts while an event plays, so
  // one press a turn is what a player gets too.
  PlayerCommands& commands = *runner_.Commands();
  const HappinessEvents& events = runner_.Scene()->Happiness();
  const int bars = static_cast<int>(events.Bars().size());
  for (int index = 0; index < bars; ++index) {
    if (const EventBar* bar = events.Bar(index); bar != nullptr && bar->IsLocked()) continue;
    const HappinessEventAction press{index};
    if (commands.Query(press).ok && inputs_.Execute(press).ok) {
      ++eventsPressed_;
      if (!all) return;
    }
  }
}

void Autoplayer::BuyFloorIfAffordable() {
  // Asked first, so an unaffordable floor shows no notice. The query looks at the first empty floor
  // only: when its overlay offers nothing the coins reach, the refusal is sure and is not asked for
  // (its notice text costs more than the rest of the step).
  GameScene& scene = *runner_.Scene();
  const UpgradeScan& scan = ScanUpgrades();
  if (!scan.EmptyFloor) return;
  const RoomUI* overlay = scan.EmptyOverlay;
  if (overlay == nullptr || !overlay->OffersPurchase(CurrencyTypes::Coins) ||
      !(overlay->CoinPrice() <= scene.Progress().Coins))
    return;
  const BuyFloorAction buy{CurrencyTypes::Coins};
  PlayerCommands& commands = *runner_.Commands();
  if (commands.Query(buy).ok && inputs_.Execute(buy).ok) ++floorsBought_;
}

bool Autoplayer::BuyShipIfAffordable() {
  // The new ship earns three times the old one on the same floors: it is the one to sail.
  PlayerCommands& commands = *runner_.Commands();
  if (!commands.Query(BuyShipAction{}).ok || !inputs_.Execute(BuyShipAction{}).ok) return false;
  ++shipsBought_;
  const auto& ships = runner_.Scene()->Progress().Ships;
  if (!ships.empty()) {
    const SelectShipAction select{ships.rbegin()->first};
    if (commands.Query(select).ok) inputs_.Execute(select);
  }
  return true;
}

inline double Autoplayer::UpgradePrice(std::size_t slot, RoomCategory category, int floor, int level) const {
  KnownPrice& known = knownPrices_[slot];
  // Looked up only when the slot's room or level moved: most turns find every room as it was.
  if (known.Category != category || known.Floor != floor || known.Level != level) [[unlikely]]
    known = {category, floor, level, pricedBy_->GetFloorUpgradePrice(category, floor, level)};
  return known.Price;
}

std::optional<Autoplayer::Offer> Autoplayer::CheapestUpgrade() const { return ScanUpgrades().Cheapest; }

bool Autoplayer::ScanHolds(const GameScene& scene) const {
  const CruiseShip& ship = scene.Ship();
  return !roomsMoved_ && scannedBy_.Scene == &scene && scannedBy_.Launch == runner_.Launches() &&
         scannedBy_.Executions == runner_.Commands()->Executions() && pricedBy_ == &scene.Economy() &&
         scannedBy_.Ship == &ship && scannedBy_.Elevator == ship.Elevator() && scannedBy_.Rooms == ship.Rooms().size();
}

void Autoplayer::WatchScene(GameScene& scene) const {
  // A floor's purchase ends, and its room is furnished, in frames of their own: no input marks them.
  watches_.clear();
  const auto moved = [this](auto&&...) { roomsMoved_ = true; };
  GameEvents& events = scene.Events();
  watches_.push_back(events.FloorPurchased.Subscribe(moved, "Autoplayer", "OnFloorPurchased"));
  watches_.push_back(events.RoomAdded.Subscribe(moved, "Autoplayer", "OnRoomAdded"));
  watches_.push_back(events.RoomProgressionSet.Subscribe(moved, "Autoplayer", "OnRoomProgressionSet"));
  watches_.push_back(scene.Progress().ShipSelected.Subscribe(moved, "Autoplayer", "OnShipSelected"));
}

const Autoplayer::UpgradeScan& Autoplayer::ScanUpgrades() const {
  GameScene& scene = *runner_.Scene();
  // Most turns find the rooms as the last scan left them: they are walked again only after a change.
  if (ScanHolds(scene)) [[likely]]
    return knownScan_;
  if (scannedBy_.Scene != &scene || scannedBy_.Launch != runner_.Launches()) WatchScene(scene);
  roomsMoved_ = false;
  knownScan_ = WalkRooms();
  const CruiseShip& ship = scene.Ship();
  scannedBy_ = {&scene, runner_.Launches(), runner_.Commands()->Executions(), &ship, ship.Elevator(),
                ship.Rooms().size()};
  return knownScan_;
}

Autoplayer::UpgradeScan Autoplayer::WalkRooms() const {
  GameScene& scene = *runner_.Scene();
  if (const EconomyManager* economy = &scene.Economy(); economy != pricedBy_) {
    knownPrices_.clear();
    pricedBy_ = economy;
  }
  const CruiseShip& ship = scene.Ship();
  const std::vector<Room*>& rooms = ship.Rooms();
  if (knownPrices_.size() < rooms.size() + 1) knownPrices_.resize(rooms.size() + 1);
  UpgradeScan scan;
  std::optional<Offer>& best = scan.Cheapest;
  // Slot 0 is the elevator's, so a floor bought moves no room's price to another slot.
  std::size_t slot = 1;
  for (const Room* room : rooms) {
    if (room->IsEmptyFloor()) {
      const RoomUI* overlay = scene.RoomUIOf(room);
      if (!scan.EmptyFloor) {
        scan.EmptyFloor = true;
        scan.EmptyOverlay = overlay;
      }
      if (overlay && overlay->IsPurchasing()) scan.FloorBeingBought = true;
      continue;
    }
    const auto category = room->Category();
    if (!category || (*category != RoomCategory::Bank && *category != RoomCategory::Commercial)) continue;
    const FloorProgression* record = room->Progression();
    if (record == nullptr) continue;
    const double price = UpgradePrice(slot++, *category, room->Floor(), record->Level + 1);
    if (!best || price < best->Price) best = Offer{Offer::What::Upgrade, price, false, room->Floor()};
  }
  if (const Elevator* elevator = ship.Elevator()) {
    const double price = UpgradePrice(0, RoomCategory::Elevator, 1, elevator->Level() + 1);
    if (!best || price < best->Price) best = Offer{Offer::What::Upgrade, price, true, 1};
  }
  return scan;
}

std::optional<Autoplayer::Offer> Autoplayer::FloorOffer() const {
  GameScene& scene = *runner_.Scene();
  for (Room* room : scene.Ship().Rooms())
    if (room->IsEmptyFloor())
      if (RoomUI* overlay = scene.RoomUIOf(room); overlay && overlay->OffersPurchase(CurrencyTypes::Coins))
        return Offer{Offer::What::Floor, overlay->CoinPrice(), false, room->Floor()};
  return std::nullopt;
}

std::optional<Autoplayer::Offer> Autoplayer::ShipOffer() const {
  GameScene& scene = *runner_.Scene();
  const PlayerProgress& progress = scene.Progress();
  if (!progress.TutorialProgress->DidCruiseStart) return std::nullopt;
  for (const auto& ship : scene.Meta().ShipsMeta.Ships)
    if (progress.GetShipProgress(ship.ShipID) == nullptr) return Offer{Offer::What::Ship, ship.Price, false, 0};
  return std::nullopt;
}

inline void Autoplayer::BuyCheapestUpgrades(double reserve) {
  // Most turns afford nothing: the first look says so.
  const UpgradeScan& scan = ScanUpgrades();
  if (scan.FloorBeingBought || !scan.Cheapest || !(scan.Cheapest->Price + reserve < runner_.Scene()->Progress().Coins))
    return;
  BuyUpgrades(reserve);
}

[[gnu::noinline]] void Autoplayer::BuyUpgrades(double reserve) {
  GameScene& scene = *runner_.Scene();
  for (int turn = 0; turn < MaxUpgradesPerTurn; ++turn) {
    const UpgradeScan& scan = ScanUpgrades();
    if (scan.FloorBeingBought) return;
    const auto& best = scan.Cheapest;
    if (!best || !(best->Price + reserve < scene.Progress().Coins)) return;
    if (!inputs_.Execute(UpgradeAction{UpgradeTarget{best->Elevator, best->Floor}, UpgradePower::x1}).ok) return;
    ++upgradesBought_;
  }
}

void Autoplayer::SpendCheapestFirst() {
  GameScene& scene = *runner_.Scene();
  for (int turn = 0; turn < MaxUpgradesPerTurn; ++turn) {
    const UpgradeScan& scan = ScanUpgrades();
    if (scan.FloorBeingBought) return;
    std::optional<Offer> best = scan.Cheapest;
    for (const auto& offer : {FloorOffer(), ShipOffer()})
      if (offer && (!best || offer->Price < best->Price)) best = offer;
    if (!best || !(best->Price <= scene.Progress().Coins)) return;
    switch (best->Kind) {
      case Offer::What::Floor:
        // The floor's button keeps its own rule for what is affordable; its refusal ends the turn.
        if (!runner_.Commands()->Query(BuyFloorAction{CurrencyTypes::Coins}).ok) return;
        BuyFloorIfAffordable();
        return;
      case Offer::What::Ship:
        if (!BuyShipIfAffordable()) return;
        return;
      case Offer::What::Upgrade:
        if (!(best->Price < scene.Progress().Coins)) return;
        if (!inputs_.Execute(UpgradeAction{UpgradeTarget{best->Elevator, best->Floor}, UpgradePower::x1}).ok) return;
        ++upgradesBought_;
        break;
    }
  }
}

void Autoplayer::TendExperts() {
  // Every unplaced expert goes on the first floor of the sailing ship that takes it; then every
  // expert whose cards and juice allow is upgraded. Asked first, so a refusal shows nothing.
  GameScene& scene = *runner_.Scene();
  PlayerCommands& commands = *runner_.Commands();
  std::vector<std::string> names;
  for (const auto& [name, expert] : scene.Progress().Inventory->Experts) names.push_back(name);
  for (const std::string& name : names) {
    if (!scene.Progress().GetExpertStatus(name).ExpertInRoom.empty()) continue;
    for (const Room* room : scene.Ship().Rooms()) {
      const AssignExpertAction assign{name, room->Floor()};
      if (commands.Query(assign).ok) {
        if (inputs_.Execute(assign).ok) ++expertsPlaced_;
        break;
      }
    }
  }
  for (const std::string& name : names)
    if (commands.Query(UpgradeExpertAction{name}).ok) inputs_.Execute(UpgradeExpertAction{name});
}

bool Autoplayer::SomethingAffordable() const {
  if (!runner_.InGame()) return false;
  const double coins = runner_.Scene()->Progress().Coins;
  for (const auto& offer : {CheapestUpgrade(), FloorOffer(), ShipOffer()})
    if (offer && offer->Price <= coins) return true;
  return false;
}

}  // namespace lido::app

namespace lido::app {

inline void Autoplayer::OpenCratesCardByCard() {
  // Nothing to open and no screen showing: both queries would refuse, so neither is asked.
  const CrateScreens& crates = runner_.Scene()->CrateUi();
  if (crates.Opening.IsShowing() || crates.Button.IsAvailable()) OpenCrates();
}

[[gnu::noinline]] void Autoplayer::OpenCrates() {
  PlayerCommands& commands = *runner_.Commands();
  const CrateAction open{CrateAction::Steps::Open};
  const CrateAction tap{CrateAction::Steps::Tap};
  // Asked first, so no crates shows no notice. Every tap moves the screen on, and it closes once no
  // crate is left; the bound only guards against a screen that would not.
  if (!commands.Query(tap).ok) {
    if (!(commands.Query(open).ok && inputs_.Execute(open).ok)) return;
    ++cratesOpened_;
  }
  for (int taps = 0; taps < MaxCrateTaps && commands.Query(tap).ok; ++taps)
    if (!inputs_.Execute(tap).ok) return;
}

}  // namespace lido::app
