// Draws the people on board as small figures in their rooms: workers at work, guests coming and
// going, experts with their sparkle, each in the colours of their look; and the ship's shake.
#pragma once

#include "app/desktop/canvas.h"
#include "game/entities/visual_polish.h"

namespace lido {
class GameScene;
class Human;
class Room;
}  // namespace lido

namespace lido::app {

class PeopleView {
 public:
  // The people of one room, inside its box on screen; now is the interface's time in seconds.
  void DrawRoom(const Room& room, Box box, double now, Canvas& canvas) const;
  // How far the ship is pushed down by a shake this frame, in pixels. Follows the scene's shake pushes.
  float ShakeOffset(GameScene& scene, double now);

  static constexpr float ShakePixels = 6.0f;

 private:
  void DrawPerson(const Human& human, const Room& room, Box box, double now, Canvas& canvas) const;

  Shakeable shaker_;
  const GameScene* followed_ = nullptr;
  double now_ = 0.0;
};

}  // namespace lido::app
