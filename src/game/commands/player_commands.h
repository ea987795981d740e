// Every player command, named once: the tap the screen logic defines, with the game's answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/enums.h"
#include "game/ui/room_profile.h"

namespace brindle {
class IPreferenceStore;
}

namespace lido {

class GameScene;
class PPPopup;

// Done, or refused with the text the game shows (the prompter's notice, or a one-line reason when
// the screen would simply not offer the tap).
struct CommandResult {
  bool ok = true;
  std::string message;

  static CommandResult Done(std::string message = {}) { return {true, std::move(message)}; }
  static CommandResult Refused(std::string message) { return {false, std::move(message)}; }
};

// The floor a command upgrades: a floor number, or the elevator.
struct UpgradeTarget {
  bool Elevator = false;
  int Floor = 0;
};

// The cheats of the debug panel that act inside the game scene.
inline constexpr std::string_view SceneCheats[] = {"add_experience", "double_coins", "add_50_gems",
                                                   "double_expert_points", "level_down", "make_poor"};

class PlayerCommands {
 public:
  // Experience the add_experience cheat grants, and the experience one level takes for it.
  static constexpr int CheatExperience = 100;

  explicit PlayerCommands(GameScene& scene) : scene_(scene) {}

  CommandResult SkipTutorial();
  // Taps the empty floor's coin or gem button; the floor takes its type after the purchase sequence.
  CommandResult BuyFloor(CurrencyTypes currency);
  // Opens the room panel on the floor (or the elevator), picks the power and taps upgrade.
  CommandResult Upgrade(UpgradeTarget target, UpgradePower power);
  // Sends the selected ship to the destination, as the destination panel's start button does.
  CommandResult StartCruise(std::string_view destination);
  // Buys the next ship in line in the catalogue.
  CommandResult BuyShip();
  CommandResult SelectShip(int shipId);
  CommandResult OpenCrate();
  CommandResult CollectOffline();
  CommandResult Cheat(std::string_view name);

  static std::optional<UpgradePower> ParsePower(std::string_view text);
  static std::string_view PowerName(UpgradePower power);

 private:
  GameScene& scene_;
};

// The start scene's consent popup: its close button.
CommandResult AcceptPrivacy(PPPopup& popup);
// The debug panel's delete progress: every stored key goes; the game starts afresh at the next launch.
CommandResult DeleteProgress(brindle::IPreferenceStore& store);

}  // namespace lido
