// The composition root of the game scene: builds the shared services in binding order and starts them in order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/random.h"
#include "core/brindle/routine.h"
#include "game/scene/presentation_queue.h"
#include "game/scene/reserved_slot.h"
#include "game/scene/services.h"

namespace brindle {
class FrameLoop;
class IClock;
class IPreferenceStore;
}  // namespace brindle

namespace lido {

namespace platform {
class ILocalNotifications;
}

class CrateOpening;
class CruiseController;
class CruiseShip;
class ElevatorUI;
class EconomyManager;
class InGamePurchaseHandler;
class MessagePrompter;
class OfflineManager;
class PlayerProgress;
class RewardManager;
class SavedProgress;
class Room;
class RoomProfile;
class RoomUI;
class RoomsManager;
struct CruiseData;
struct MetaModel;

// What the platform hands the scene. Nothing is owned; all must outlive the scene.
struct GameSceneSettings {
  std::shared_ptr<const MetaModel> Meta;  // the loaded configuration
  brindle::FrameLoop* Frames = nullptr;
  const brindle::IClock* Clock = nullptr;
  brindle::IPreferenceStore* Store = nullptr;  // where the saved progress and the scene's keys live
  platform::ILocalNotifications* Notifications = nullptr;
  std::uint64_t Seed = 1;
};

// Lifecycle: constructed (bindings installed, services supplied, creation handlers run), Start (start
// handlers, then the deferred starts run on the frame loop), paused and resumed any number of times,
// quit, destroyed. Destroying it ends every routine and subscription of its components.
class GameScene {
 public:
  // The game scene's build index; the start scene is 0.
  static constexpr int SceneIndex = 1;
  // Seconds after creation at which the activity manager starts its session (game time).
  static constexpr double ActivityStartDelay = 0.1;

  // Loads the saved progress from the store (or stores the default one) and throws
  // std::invalid_argument without a configuration, frame loop, clock or store.
  explicit GameScene(GameSceneSettings settings);
  ~GameScene();
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  void Start();

  // The platform's notices: raised to InjectionInstaller's static events and to the frame loop's,
  // which the components that follow the application themselves listen to.
  void ApplicationPause(bool paused);
  void ApplicationQuit();

  const Services& GetServices() const { return services_; }
  const MetaModel& Meta() const { return *meta_; }
  PlayerProgress& Progress() const { return *progress_; }
  EconomyManager& Economy() const { return *economy_; }
  CruiseShip& Ship() const { return *ship_; }
  CruiseController& Cruises() const { return *cruises_; }
  RewardManager& Rewards() const { return *rewards_; }
  OfflineManager& Offline() const { return *offline_; }
  InGamePurchaseHandler& Purchases() const { return *purchases_; }
  MessagePrompter& Prompter() const { return *prompter_; }
  CrateOpening& Crates() const { return *crates_; }
  PresentationQueue& Presentation() { return presentation_; }
  brindle::Random& Random() { return random_; }
  const brindle::Random& Random() const { return random_; }


  RoomProfile& Profile() const { return *profile_; }
  // The overlay of a floor of the shown ship, or none.
  RoomUI* RoomUIOf(const Room* room) const;
  ElevatorUI* ElevatorOverlay() const { return elevatorUI_.get(); }

  bool IsStarted() const { return started_; }
  // True once the activity manager's delayed start has run.
  bool ActivityStarted() const { return activityStarted_; }
  // Raised once, when the delayed start runs (analytics attach here once they exist).
  brindle::Event<> ActivityStartedEvent;

 private:
  brindle::Routine StartActivityAfterDelay();
  // Gives every room of the shown ship its overlay and drops the overlays of rooms that are gone.
  void SyncOverlays();
  void OnShipSelected(int shipId);
  void OnRoomAdded(int floor);

  GameSceneSettings settings_;
  brindle::Random random_;
  PresentationQueue presentation_;
  Services services_;

  // Bound in this order; destroyed in reverse.
  ReservedSlot<CruiseShip> ship_;
  std::shared_ptr<MetaModel> meta_;
  std::unique_ptr<EconomyManager> economy_;
  ReservedSlot<RoomProfile> profile_;
  ReservedSlot<CruiseController> cruises_;
  ReservedSlot<RewardManager> rewards_;
  ReservedSlot<RoomsManager> rooms_;
  std::unique_ptr<SavedProgress> saved_;
  std::shared_ptr<PlayerProgress> progress_;
  std::unique_ptr<MessagePrompter> prompter_;
  std::unique_ptr<OfflineManager> offline_;
  std::unique_ptr<InGamePurchaseHandler> purchases_;
  std::unique_ptr<CrateOpening> crates_;

  std::map<const Room*, std::unique_ptr<RoomUI>> roomUIs_;
  std::unique_ptr<ElevatorUI> elevatorUI_;


  bool started_ = false;
  bool activityStarted_ = false;
  std::vector<brindle::Subscription> subscriptions_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
