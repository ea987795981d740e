// The store tab with the free crate's countdown, and a rewarded video as a short countdown overlay.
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

// Where the last frame drew the store's buttons, on screen, so a test can tap them as a player would.
struct StoreControls {
  std::optional<Box> freeCrate;
  std::map<std::string, Box> buy;  // by item id
};

// Inside the store screen's area: the free crate first, then the gem items with their prices.
void DrawStore(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal, StoreControls& controls);

// Inside the offline popup: its video button.
void DrawOfflineVideoButton(PlayerCommands& commands, Refusal& refusal);

// While the local provider shows a video: a countdown the player may skip (the video fails); at
// its end the video completes.
class VideoOverlay {
 public:
  static constexpr double Seconds = 5.0;
  void Draw(GameScene& scene, PlayerCommands& commands, Box area);
  // Where the last frame drew Skip, while a video plays.
  const std::optional<Box>& SkipButton() const { return skip_; }

 private:
  std::optional<Box> skip_;
  bool playing_ = false;
  double startedAt_ = 0.0;
};

}  // namespace lido::app
