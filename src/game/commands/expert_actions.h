// The player's actions on experts: the taps of the floor's expert panel, the selection and the
// expert's profile, and the shortcuts that place, remove and upgrade an expert by name over the same
// rules. Included by actions.h, which names them in PlayerAction.
#pragma once

#include <string>

#include "game/commands/actions.h"

namespace lido {

// A floor's expert button on the shown ship: that floor's expert panel opens.
struct ExpertSlotsAction {
  int Floor = 0;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The add button of an empty slot (from 0) of the open expert panel: the selection opens.
struct ExpertAddAction {
  int Slot = 0;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// An item of the open selection: that expert moves to the floor.
struct ExpertPickAction {
  std::string Expert;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The close button in front: the profile's, else the selection's, else the expert panel's.
struct ExpertCloseAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// A full slot's profile button: that expert's profile opens.
struct ExpertProfileAction {
  std::string Expert;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The open profile's upgrade button, paid in science.
struct ExpertUpgradeTapAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// Shortcut: the expert goes to that floor of the shown ship, as the selection would place it.
struct AssignExpertAction {
  std::string Expert;
  int Floor = 0;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// Shortcut: the expert leaves its floor, on whichever ship, as a slot's remove button does.
struct RemoveExpertAction {
  std::string Expert;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// Shortcut: the profile's upgrade button for that expert.
struct UpgradeExpertAction {
  std::string Expert;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

}  // namespace lido
