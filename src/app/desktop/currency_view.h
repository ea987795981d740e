// The currency bar at the top (counting coins, gems, juice, plus buttons, level badge, sound button)
// and the floating coin amounts over the ship.
#pragma once

#include "app/desktop/canvas.h"
#include "app/desktop/ship_view.h"

namespace lido {
class GameScene;
class PlayerCommands;
}  // namespace lido

namespace lido::app {

void DrawCurrencyBar(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal);

// Takes this frame's presentation events (the queue is switched on here), hands the floating amounts to
// the scene's labels and draws them over the floors the ship view laid out.
void DrawCurrencyEffects(GameScene& scene, const ShipView& ship);

}  // namespace lido::app
