// The store tab with the free crate's countdown, and a rewarded video as a short countdown overlay.
#pragma once

#include "app/desktop/canvas.h"
#include "app/desktop/ship_view.h"

namespace lido {
class GameScene;
class PlayerCommands;
}  // namespace lido

namespace lido::app {

// Inside the store screen's area: the free crate first, then the gem items with their prices.
void DrawStore(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal);

// Inside the offline popup: its video button.
void DrawOfflineVideoButton(PlayerCommands& commands, Refusal& refusal);

// While the local provider shows a video: a countdown the player may skip (the video fails); at
// its end the video completes.
class VideoOverlay {
 public:
  static constexpr double Seconds = 5.0;
  void Draw(GameScene& scene, PlayerCommands& commands, Box area);

 private:
  bool playing_ = false;
  double startedAt_ = 0.0;
};

}  // namespace lido::app
