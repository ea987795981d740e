// A small game scene for the cruise tests: frame loop, seeded random, manual clock, in-memory
// store and notifications, the default configuration (tailored per test), the real progress and economy.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/brindle/frame_loop.h"
#include "game/production/in_game_purchase_handler.h"
#include "game/rewards/reward_manager.h"
#include "game/rewards/crate_opening.h"
#include "game/cruises/cruise_controller.h"
#include "game/shared/game_events.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/scene/scene_parts.h"
#include "game/ui/message_prompter.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_notifications.h"
#include "platform/testing/memory_preference_store.h"

namespace lido::testing {

// The embedded configuration as a model the test may change before the scene is made.
std::shared_ptr<MetaModel> DefaultMeta();

class CruiseScene {
 public:
  explicit CruiseScene(std::shared_ptr<MetaModel> meta = DefaultMeta());
  ~CruiseScene();

  // Makes the scene's parts (as a launch does) from the progress in the store, or the
  // default one; Start runs their start handlers.
  void Launch();
  void Start();
  // Ends the scene as a quit does: saves, raises quit, destroys the parts.
  void Quit();

  // Advances the device clock and the frame loop together, in frames of at most `frame` seconds.
  void Advance(double seconds, double frame = 0.5);
  void Frames(int count);

  // Saved floors for ship `id`: bank, the commercial levels given, an empty floor and the roof
  // (the progress is written to the store).
  void SaveShip(int id, const std::vector<int>& commercialLevels);
  const CruiseData& Cruise(const std::string& name) const;
  // Makes the tutorial's cruise step done (the countdown runs).
  void FinishCruiseTutorial();

  brindle::FrameLoop frames;
  platform::ManualClock clock{platform::ManualClock::At(2024, 5, 1, 9, 30)};
  platform::MemoryPreferenceStore store;
  platform::MemoryNotifications notifications;
  std::shared_ptr<MetaModel> meta;
  std::unique_ptr<SceneParts> parts;
  // The running scene's parts (none between a quit and the next launch).
  GameEvents* events = nullptr;
  std::shared_ptr<PlayerProgress> progress;
  EconomyManager* economy = nullptr;
  MessagePrompter* prompter = nullptr;
  RewardManager* rewards = nullptr;
  CruiseController* cruises = nullptr;
  InGamePurchaseHandler* purchases = nullptr;
  OfflineManager* offline = nullptr;
  CrateOpening* crates = nullptr;
  // Each launch is a scene with its own events; this one hears the finished cruises of every launch.
  brindle::Event<std::shared_ptr<CruiseProgression>> AnyCruiseFinished;

 private:
  brindle::Subscription relay_;
  void Destroy();
};

}  // namespace lido::testing
