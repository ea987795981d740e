// Draws the shown ship (floors, shaft, elevator, bank) through the ship camera, turns taps on it into
// the overlays' taps, and drags and the wheel into the camera's scrolling.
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

class HintSpots;

// A command's refusal that the prompter does not show; the interface shows it briefly.
struct Refusal {
  std::string text;
};

class ShipView {
 public:
  // A wheel notch scrolls as a drag of this many pixels does, glide included.
  static constexpr float WheelPixels = 40.0f;

  // Lays the ship out in the area through the ship camera, whose screen it sets to the area:
  // rectangles to the canvas, texts and buttons to the interface, the hand's targets to `spots`.
  // A refused tap that the prompter does not show is written to `refusal`.
  void Draw(GameScene& scene, PlayerCommands& commands, Box area, Canvas& canvas, Refusal& refusal,
            HintSpots* spots = nullptr);

  // Where the last frame drew a floor's room (the elevator's shaft for 0), on screen; none for a
  // floor outside the camera's view.
  std::optional<Box> TapArea(int floor) const;
  // A press on a floor has moved far enough to be a drag; its release is no tap.
  bool Dragging() const { return dragging_; }

 private:
  void FollowPointer(GameScene& scene, Box area);
  std::optional<int> FloorAt(float x, float y) const;

  std::map<int, Box> tapAreas_;
  PeopleView people_;
  std::optional<int> pressedFloor_;
  bool dragging_ = false;
  float lastDy_ = 0.0f;
};

// Fills the ship camera's model before it starts: its screen is the ship's area of that size (none
// known yet: the default screen stays), and its rig stands so that a floor the camera flies to
// shows above the room panel, which covers the bottom of the window.
void FitShipCamera(GameScene& scene, float width, float height);

}  // namespace lido::app
