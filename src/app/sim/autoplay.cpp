#include "app/sim/autoplay.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "app/sim/headless_runner.h"
#include "app/sim/sim_inputs.h"
#include "game/commands/player_commands.h"
#include "game/cruises/happiness_events.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/player_progress.h"
#include "game/progression/tutorial_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/ui/pp_popup.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/room_ui.h"
#include "game/ui/scene_screens.h"

namespace lido::app {

Autoplayer::Autoplayer(SimInputs& inputs) : inputs_(inputs), runner_(inputs.Runner()) {}

void Autoplayer::Act() {
  if (!runner_.Running()) return;
  if (!runner_.InGame()) {
    if (runner_.Popup() != nullptr && runner_.Popup()->IsActive()) inputs_.AcceptPrivacy();
    return;
  }
  if (FollowTutorialHints()) return;
  StartCruiseIfIdle();
  OpenCratesCardByCard();
  PressAffordableEvents();
  BuyFloorIfAffordable();
  BuyCheapestUpgrades();
}

bool Autoplayer::FollowTutorialHints() {
  // Until the first happiness event the tutorial leads: tap what the hand points at, buy the second
  // floor it waits for, and otherwise wait. The expert stage waits for a crate, so play goes on.
  const TutorialManager& tutorial = runner_.Scene()->Tutorial();
  const TutorialStage stage = tutorial.Stage();
  if (stage == TutorialStage::None || stage == TutorialStage::Experts || stage == TutorialStage::Done) return false;
  PlayerCommands& commands = *runner_.Commands();
  // A tap the game answers with a notice (not enough coins) still moves the hint on.
  const CommandResult hint = commands.Query(TapHintAction{});
  if (hint.ok || hint.Notice) inputs_.Execute(TapHintAction{});
  if (stage == TutorialStage::SecondFloor && commands.Query(BuyFloorAction{}).ok) inputs_.Execute(BuyFloorAction{});
  return true;
}

void Autoplayer::StartCruiseIfIdle() {
  GameScene& scene = *runner_.Scene();
  PlayerCommands& commands = *runner_.Commands();
  SceneScreens& screens = scene.Screens();
  // The completion popup covers the port: it goes first.
  if (commands.Query(CollectCruiseRewardAction{}).ok) inputs_.Execute(CollectCruiseRewardAction{});
  const PlayerProgress& progress = scene.Progress();
  const auto ship = progress.GetSelectedShipProgress();
  if (ship != nullptr && ship->CurrentCruiseProgression != nullptr) return;
  if (screens.Panel.StartPending()) return;
  // The port slot's cruise button, then the lowest island (the shortest cruise) of the first arena
  // this ship can sail, then the panel's start.
  if (!screens.Map.IsShown() && !inputs_.Execute(OpenMapAction{progress.SelectedShip}).ok) return;
  MapController& map = screens.Map;
  while (!map.CanCruise() && commands.Query(MapPageAction{false}).ok) inputs_.Execute(MapPageAction{false});
  // Asked first, so an arena for a larger ship shows no notice.
  if (!screens.Panel.IsShown() && !(commands.Query(IslandAction{0}).ok && inputs_.Execute(IslandAction{0}).ok)) return;
  if (inputs_.Execute(PanelStartAction{}).ok) ++cruisesStarted_;
}

void Autoplayer::PressAffordableEvents() {
  // Asked first, so a bar that is not offered shows nothing; the panel shuts while an event plays, so
  // one press a turn is what a player gets too.
  PlayerCommands& commands = *runner_.Commands();
  const int bars = static_cast<int>(runner_.Scene()->Happiness().Bars().size());
  for (int index = 0; index < bars; ++index) {
    const HappinessEventAction press{index};
    if (commands.Query(press).ok && inputs_.Execute(press).ok) {
      ++eventsPressed_;
      return;
    }
  }
}

void Autoplayer::BuyFloorIfAffordable() {
  // Asked first, so an unaffordable floor shows no notice.
  const BuyFloorAction buy{CurrencyTypes::Coins};
  PlayerCommands& commands = *runner_.Commands();
  if (commands.Query(buy).ok && inputs_.Execute(buy).ok) ++floorsBought_;
}

void Autoplayer::BuyCheapestUpgrades() {
  GameScene& scene = *runner_.Scene();
  for (int turn = 0; turn < MaxUpgradesPerTurn; ++turn) {
    // A floor being bought keeps its price in reserve until its sequence is over.
    for (Room* room : scene.Ship().Rooms())
      if (room->IsEmptyFloor())
        if (RoomUI* overlay = scene.RoomUIOf(room); overlay && overlay->IsPurchasing()) return;

    const EconomyManager& economy = scene.Economy();
    std::optional<UpgradeTarget> best;
    double bestPrice = std::numeric_limits<double>::infinity();
    for (Room* room : scene.Ship().Rooms()) {
      const auto category = room->Category();
      if (!category || (*category != RoomCategory::Bank && *category != RoomCategory::Commercial)) continue;
      const auto record = room->RoomProgression();
      if (record == nullptr) continue;
      const double price = economy.GetFloorUpgradePrice(*category, room->Floor(), record->Level + 1);
      if (price < bestPrice) {
        bestPrice = price;
        best = UpgradeTarget{false, room->Floor()};
      }
    }
    if (const Elevator* elevator = scene.Ship().Elevator()) {
      const double price = economy.GetFloorUpgradePrice(RoomCategory::Elevator, 1, elevator->Level() + 1);
      if (price < bestPrice) {
        bestPrice = price;
        best = UpgradeTarget{true, 1};
      }
    }
    if (!best || !(bestPrice < scene.Progress().Coins)) return;
    if (!inputs_.Execute(UpgradeAction{*best, UpgradePower::x1}).ok) return;
    ++upgradesBought_;
  }
}

}  // namespace lido::app

namespace lido::app {

void Autoplayer::OpenCratesCardByCard() {
  PlayerCommands& commands = *runner_.Commands();
  const CrateAction open{CrateAction::Steps::Open};
  const CrateAction tap{CrateAction::Steps::Tap};
  // Asked first, so no crates shows no notice. Every tap moves the screen on, and it closes once no
  // crate is left; the bound only guards against a screen that would not.
  if (!commands.Query(tap).ok && !(commands.Query(open).ok && inputs_.Execute(open).ok)) return;
  for (int taps = 0; taps < MaxCrateTaps && commands.Query(tap).ok; ++taps)
    if (!inputs_.Execute(tap).ok) return;
}

}  // namespace lido::app
