// The happiness events' bars in the happiness deck's panel, the port's slots and the ship catalogue.
#pragma once

#include <map>
#include <optional>

#include "app/desktop/canvas.h"
#include "app/desktop/ship_view.h"

namespace lido {
class GameScene;
class PlayerCommands;
}  // namespace lido

namespace lido::app {

// Where the last frame drew each control, on screen, so a test can tap it as a player would.
struct SailingControls {
  std::map<int, Box> eventButtons;   // by bar index
  std::map<int, Box> cruiseButtons;  // by ship id
  std::map<int, Box> selectButtons;  // by ship id
  std::map<int, Box> buyButtons;     // by ship id
  std::optional<Box> plusButton;
  std::optional<Box> portButton;  // the bottom bar's
  void Clear() { *this = {}; }
};

// Inside the open room panel's window: one row per event with its name, happiness, price and buy button.
void DrawEventBars(GameScene& scene, PlayerCommands& commands, Refusal& refusal, SailingControls& controls);

// Inside the port's window. True when a cruise button was pressed and the map should come up.
bool DrawPortSlots(GameScene& scene, PlayerCommands& commands, Refusal& refusal, SailingControls& controls);

// Its own window while the catalogue is shown.
void DrawCatalog(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal, SailingControls& controls);

}  // namespace lido::app
