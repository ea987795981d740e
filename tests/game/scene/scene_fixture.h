// A device for the scene tests: in-memory store, manual clock and notifications, one frame loop per
// process start, the built-in configuration.
#pragma once

#include <memory>
#include <vector>

#include "core/brindle/frame_loop.h"
#include "game/commands/player_commands.h"
#include "game/data/meta_model.h"
#include "game/scene/frame_driver.h"
#include "game/scene/game_scene.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_notifications.h"
#include "platform/testing/memory_preference_store.h"

namespace lido::testing {

std::shared_ptr<const MetaModel> BuiltInMeta();

class SceneDevice {
 public:
  SceneDevice();
  ~SceneDevice();

  // A process start straight into the game scene (the start scene is tested on its own).
  GameScene& Launch();
  // The process ends without a quit notice.
  void Kill();
  void Advance(double seconds, bool fast = true) { driver->Advance(seconds, fast); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) driver->Step(0.0);
  }
  // Commercial floors at the given levels between the bank and the empty floor of the selected ship.
  void GiveFloors(const std::vector<int>& levels);

  platform::MemoryPreferenceStore store;
  // Set before Launch: a configuration other than the built-in one, a video provider.
  std::shared_ptr<const MetaModel> meta;
  IRewardedVideos* videos = nullptr;
  bool localVideos = false;  // the local provider, when no videos are given
  platform::ManualClock clock;
  platform::MemoryNotifications notifications;
  std::unique_ptr<brindle::FrameLoop> frames;
  std::unique_ptr<FrameDriver> driver;
  std::unique_ptr<GameScene> scene;
  std::unique_ptr<PlayerCommands> commands;
};

}  // namespace lido::testing
