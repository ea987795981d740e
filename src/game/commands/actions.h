// Every player action inside the game scene, as a value: Query answers without changing anything,
// Execute applies it (after a Query that passed) and answers the same way.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "game/commands/screen_actions.h"
#include "game/commands/ship_actions.h"
#include "game/tutorial/tutorial_hand.h"
#include "game/data/enums.h"
#include "game/economy/upgrade_rules.h"
#include "game/ui/message_prompter.h"

namespace lido {

class GameScene;

// Done (with the price when the action costs something), or refused with the text the game shows:
// the prompter's notice (Notice set), or a one-line reason when the screen would not offer the tap.
struct CommandResult {
  bool ok = true;
  std::string message;
  std::optional<PrompterType> Notice;
  double Price = 0.0;
  CurrencyTypes Currency = CurrencyTypes::Coins;

  static CommandResult Done(std::string message = {}) { return {true, std::move(message), std::nullopt, 0.0, CurrencyTypes::Coins}; }
  static CommandResult Refused(std::string message) { return {false, std::move(message), std::nullopt, 0.0, CurrencyTypes::Coins}; }
  static CommandResult RefusedWith(PrompterType notice, std::string text) {
    CommandResult r = Refused(std::move(text));
    r.Notice = notice;
    return r;
  }
};

// The floor an upgrade works on: a floor number, or the elevator.
struct UpgradeTarget {
  bool Elevator = false;
  int Floor = 0;
};

// Ends the tutorial as its skip button does.
struct SkipTutorialAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The empty floor's coin or gem button; the floor takes its type after the purchase sequence.
struct BuyFloorAction {
  CurrencyTypes Currency = CurrencyTypes::Coins;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The room panel's upgrade button on that floor (or the elevator) with that power chosen.
struct UpgradeAction {
  UpgradeTarget Target;
  UpgradePower Power = UpgradePower::x1;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;

  static std::optional<UpgradePower> ParsePower(std::string_view text);
  static std::string_view PowerName(UpgradePower power);
};

// The destination panel's start button for the selected ship.
struct StartCruiseAction {
  std::string Destination;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The port's buy button for the next ship in line in the catalogue.
struct BuyShipAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

struct SelectShipAction {
  int ShipId = 0;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// Opens the newest crate and taps through its cards to the summary, then closes the screen; on a
// crate already on the screen it taps through that one.
struct OpenCrateAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The offline earnings popup's collect button.
struct CollectOfflineAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The cheats of the debug panel that act inside the game scene.
inline constexpr std::string_view SceneCheats[] = {"add_experience", "double_coins", "add_50_gems",
                                                   "double_expert_points", "level_down", "make_poor"};

struct CheatAction {
  // Experience the add_experience cheat grants, and the experience one level takes for it.
  static constexpr int CheatExperience = 100;
  std::string Name;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

struct HappinessEventAction;
struct OpenCatalogAction;
struct BuyCatalogShipAction;
struct ExpertSlotsAction; struct ExpertAddAction; struct ExpertPickAction; struct ExpertCloseAction; struct ExpertProfileAction; struct ExpertUpgradeTapAction; struct AssignExpertAction; struct RemoveExpertAction; struct UpgradeExpertAction;
struct CrateAction;
struct CollectionCardAction;
struct PlusAction;
struct MuteAction;
struct StoreBuyAction;
struct StoreFreeCrateAction;
struct VideoAction;
struct DoubleOfflineAction;

using PlayerAction = std::variant<SkipTutorialAction, BuyFloorAction, UpgradeAction, StartCruiseAction, BuyShipAction,
                                  SelectShipAction, OpenCrateAction, CollectOfflineAction, CheatAction,
                                  HappinessEventAction, OpenCatalogAction, BuyCatalogShipAction,
                                  TabAction, OpenMapAction, MapPageAction, IslandAction, PanelStartAction,
                                  CloseMapAction, CollectCruiseRewardAction,
                                  TapHintAction, TapFloorAction, TapElevatorAction, ClosePanelAction, TapBackFadeAction, DragAction,  // ship
                                  ExpertSlotsAction, ExpertAddAction, ExpertPickAction, ExpertCloseAction, ExpertProfileAction, ExpertUpgradeTapAction, AssignExpertAction, RemoveExpertAction, UpgradeExpertAction,  // experts
                                  CrateAction, CollectionCardAction,  // crates
                                  PlusAction, MuteAction,  // currency
                                  StoreBuyAction, StoreFreeCrateAction, VideoAction, DoubleOfflineAction  // store
                                  >;

// The tutorial's target a tap of this action is (its button, blocker or tab), or none; read before it runs.
std::optional<HintTarget> TappedTarget(const GameScene& scene, const PlayerAction& action);

}  // namespace lido

#include "game/commands/sailing_actions.h"
#include "game/commands/expert_actions.h"
#include "game/commands/crate_actions.h"
#include "game/commands/currency_actions.h"
#include "game/commands/store_actions.h"
