// The expert screens: a floor's expert button in its room panel, the floor's six slots, the
// selection of experts for a slot and the expert's profile with its upgrade.
#pragma once

#include "app/desktop/canvas.h"
#include "app/desktop/ship_view.h"

namespace lido {
class GameScene;
class PlayerCommands;
}  // namespace lido

namespace lido::app {

// Inside the open room panel's window, while its floor shows an expert button.
void DrawExpertButton(GameScene& scene, PlayerCommands& commands, int floor, Refusal& refusal);
// Their own windows, the selection and the profile in front of the slots.
void DrawExpertScreens(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal);

}  // namespace lido::app
