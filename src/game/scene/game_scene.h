// The game scene: its components (built by SceneParts), the overlays of the shown ship, the start order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/scene/scene_parts.h"

namespace lido {

class CameraController;
class ElevatorUI;
class SceneShipOverlays;
class SceneTutorialScreens;
class TutorialManager;
class Room;
class RoomUI;
struct CruiseData;

// Lifecycle: constructed (its parts built in dependency order, creation handlers run), Start (start
// handlers, then the deferred starts run on the frame loop), paused and resumed any number of times,
// quit, destroyed. Destroying it ends every routine and subscription of its components.
class GameScene {
 public:
  // The game scene's build index; the start scene is 0.
  static constexpr int SceneIndex = SceneParts::SceneIndex;
  // Seconds after creation at which the activity manager starts its session (game time).
  static constexpr double ActivityStartDelay = 0.1;

  // Loads the saved progress from the store (or stores the default one) and throws
  // std::invalid_argument without a configuration, frame loop, clock or store.
  explicit GameScene(GameSceneSettings settings);
  ~GameScene();
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  void Start();

  // The platform's notices: raised on the scene's hub and to the frame loop's, which the components
  // that follow the application themselves listen to.
  void ApplicationPause(bool paused);
  void ApplicationQuit();

  GameEvents& Events() { return parts_.Events; }
  const MetaModel& Meta() const { return *parts_.Meta; }
  PlayerProgress& Progress() const { return *parts_.Progress; }
  EconomyManager& Economy() const { return *parts_.Economy; }
  CruiseShip& Ship() const { return parts_.Ship; }
  CruiseController& Cruises() const { return *parts_.Cruises; }
  RewardManager& Rewards() const { return *parts_.Rewards; }
  OfflineManager& Offline() const { return *parts_.Offline; }
  InGamePurchaseHandler& Purchases() const { return *parts_.Purchases; }
  MessagePrompter& Prompter() const { return *parts_.Prompter; }
  CrateOpening& Crates() const { return *parts_.Crates; }
  // Where the progress's saves go: coalesced per frame, the autosave, failures.
  SavedProgress& Saved() const { return *parts_.Saved; }
  const brindle::IClock& Clock() const { return parts_.Clock; }
  HappinessEvents& Happiness() const { return *parts_.Happiness; }
  PortController& Port() const { return *parts_.Port; }
  ShipsCatalog& Catalog() const { return *parts_.Catalog; }
  SceneScreens& Screens() const { return *parts_.Screens; }
  ExpertScreens& Experts() const { return *parts_.Experts; }
  CrateScreens& CrateUi() const { return *parts_.CrateUi; }
  SceneCurrency& Currency() const { return *parts_.Currency; }
  StoreController& Shop() const { return *parts_.Shop; }
  AdsManager& Ads() const { return *parts_.Ads; }
  IRewardedVideos& Videos() const { return *parts_.Videos; }
  // The local video provider when the settings chose it, else none.
  platform::LocalAdMediation* LocalVideos() const { return parts_.LocalAds.get(); }
  PresentationQueue& Presentation() { return parts_.Presentation; }
  brindle::Random& Random() { return parts_.Random; }
  PopulationManager& Population() const { return *parts_.Population; }
  PeopleHub& People() { return parts_.People; }
  const PeopleHub& People() const { return parts_.People; }
  const brindle::Random& Random() const { return parts_.Random; }


  RoomProfile& Profile() const { return *parts_.Profile; }
  // The overlay of a floor of the shown ship, or none.
  RoomUI* RoomUIOf(const Room* room) const;
  ElevatorUI* ElevatorOverlay() const { return elevatorUI_.get(); }
  // The guided tutorial and the ship camera; the screens the tutorial waits on.
  TutorialManager& Tutorial() const { return *tutorial_; }
  CameraController& Camera() const { return *camera_; }
  SceneTutorialScreens& TutorialScreens() const { return *tutorialScreens_; }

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
  void WireSailing();

  SceneParts parts_;

  std::map<const Room*, std::unique_ptr<RoomUI>> roomUIs_;
  std::unique_ptr<ElevatorUI> elevatorUI_;
  std::unique_ptr<CameraController> camera_;
  std::unique_ptr<SceneTutorialScreens> tutorialScreens_;
  std::unique_ptr<SceneShipOverlays> overlays_;
  std::unique_ptr<TutorialManager> tutorial_;


  bool started_ = false;
  bool activityStarted_ = false;
  std::vector<brindle::Subscription> subscriptions_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
