// Taps on the ship and on the tutorial's hints: a floor's overlay, the elevator's, the room panel's
// close button, the back-fade, a drag over the floors, and whatever the hand points at.
#pragma once

#include <optional>
#include <variant>

namespace lido {

class GameScene;
struct CommandResult;
struct HintTarget;

// Runs the action a player following the hand would tap; refused when no hint is shown.
struct TapHintAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// A tap on a floor's overlay: its blocker while covered, else the floor (its panel opens).
struct TapFloorAction {
  int Floor = 0;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// A tap on the elevator's overlay: its blocker while covered, else its level button.
struct TapElevatorAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The room panel's close button.
struct ClosePanelAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The tutorial's full-screen back-fade.
struct TapBackFadeAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// A drag of Dy screen pixels over the floors, then its release.
struct DragAction {
  float Dy = 0;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

}  // namespace lido
