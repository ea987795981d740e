// The crates button, the crate-opening screen (a click reveals the next card) and the collection.
#pragma once

#include <imgui.h>

#include "app/desktop/canvas.h"
#include "app/desktop/ship_view.h"

namespace lido {
class GameScene;
class PlayerCommands;
}  // namespace lido

namespace lido::app {

// Every click runs its action; a refusal the prompter does not show is written to `refusal`.
void DrawCratesButton(GameScene& scene, PlayerCommands& commands, ImVec2 size, Refusal& refusal);
// Over everything while a crate is on its screen.
void DrawCrateOpening(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal);
// The collection screen, in the middle of the window.
void DrawCollection(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal);

}  // namespace lido::app
