// The expert screens: a floor's expert button in its room panel, the floor's six slots, the
// selection of experts for a slot and the expert's profile with its upgrade.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/desktop/canvas.h"
#include "app/desktop/ship_view.h"

namespace lido {
class GameScene;
class PlayerCommands;
}  // namespace lido

namespace lido::app {

// Where the last frame drew each expert control, on screen, so a test can tap it as a player would.
struct ExpertControls {
  std::optional<Box> expertButton;        // in the room panel
  std::map<int, Box> addButtons;          // by slot
  std::map<std::string, Box> pickButtons;  // by expert
  std::optional<Box> upgradeButton;
  std::optional<Box> closeButton;  // the one in front
  void Clear() { *this = {}; }
};

// Inside the open room panel's window, while its floor shows an expert button.
void DrawExpertButton(GameScene& scene, PlayerCommands& commands, int floor, Refusal& refusal, ExpertControls& controls);
// Their own windows, the selection and the profile in front of the slots.
void DrawExpertScreens(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal, ExpertControls& controls);

}  // namespace lido::app
