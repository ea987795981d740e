// Draws the shown ship (floors, shaft, elevator, bank) and turns taps on it into the overlays' taps.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/desktop/canvas.h"
#include "app/desktop/people_view.h"

namespace lido {
class GameScene;
class PlayerCommands;
}  // namespace lido

namespace lido::app {

// A command's refusal that the prompter does not show; the interface shows it briefly.
struct Refusal {
  std::string text;
};

class ShipView {
 public:
  // Height of one floor on screen, before the ship is squeezed to fit or scrolled.
  static constexpr float MinFloorHeight = 64.0f;
  static constexpr float MaxFloorHeight = 104.0f;

  // Lays the ship out in the area: rectangles to the canvas, texts and buttons to the interface.
  // A refused tap that the prompter does not show is written to `refusal`.
  void Draw(GameScene& scene, PlayerCommands& commands, Box area, Canvas& canvas, Refusal& refusal);

  // Where the last frame drew a floor's room (the elevator's shaft for 0), on screen.
  std::optional<Box> TapArea(int floor) const;

 private:
  int framesDrawn_ = 0;
  std::map<int, Box> tapAreas_;
  PeopleView people_;
};

}  // namespace lido::app
