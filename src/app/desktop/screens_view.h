// The screens' views: the tab bar, the map with its destination panel, the cruise completion popup and
// the screens that have no view of their own yet.
#pragma once

#include "app/desktop/canvas.h"
#include "app/desktop/hint_spots.h"
#include "app/desktop/ship_view.h"

namespace lido {
class GameScene;
class PlayerCommands;
}  // namespace lido

namespace lido::app {

// Every tap runs its action; a refusal the prompter does not show is written to `refusal`. What the
// tutorial's hand can point at goes to `spots`.
void DrawTabBar(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal, HintSpots* spots = nullptr);
void DrawMapScreen(GameScene& scene, PlayerCommands& commands, Box area, Canvas& canvas, Refusal& refusal,
                   HintSpots* spots = nullptr);
void DrawCompletion(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal);

}  // namespace lido::app
