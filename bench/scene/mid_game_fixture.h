// A mid-game device for the scene benchmark and its agreement test: 20 commercial floors at mixed levels
// and a long cruise under way, played with fast or fixed frames.
#pragma once

#include <cstdint>
#include <memory>

#include "core/brindle/frame_loop.h"
#include "game/scene/frame_driver.h"
#include "game/scene/game_scene.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_notifications.h"
#include "platform/testing/memory_preference_store.h"

namespace lido::bench {

class MidGameDevice {
 public:
  MidGameDevice();
  ~MidGameDevice();
  MidGameDevice(const MidGameDevice&) = delete;
  MidGameDevice& operator=(const MidGameDevice&) = delete;

  // Plays seconds of real time and returns the player's coins.
  double Play(double seconds, bool fast);
  std::int64_t Frames() const { return driver_->FramesStepped(); }
  GameScene& Scene() { return *scene_; }

 private:
  platform::MemoryPreferenceStore store_;
  platform::ManualClock clock_;
  platform::MemoryNotifications notifications_;
  std::unique_ptr<brindle::FrameLoop> frames_;
  std::unique_ptr<FrameDriver> driver_;
  std::unique_ptr<GameScene> scene_;
};

}  // namespace lido::bench
