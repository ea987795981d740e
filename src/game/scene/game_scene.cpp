#include "game/scene/game_scene.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/brindle/frame_loop.h"
#include "game/production/in_game_purchase_handler.h"
#include "game/rewards/reward_manager.h"
#include "game/rewards/crate_opening.h"
#include "game/cruises/cruise_controller.h"
#include "game/cruises/happiness_events.h"
#include "game/cruises/port_controller.h"
#include "game/cruises/ships_catalog.h"
#include "game/shared/game_events.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/structures/rooms_manager.h"
#include "game/scene/tutorial_views.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/camera_controller.h"
#include "game/ui/crate_screens.h"
#include "game/ui/room_expert_screens.h"
#include "game/ui/elevator_ui.h"
#include "game/ui/message_prompter.h"
#include "game/ui/room_profile.h"
#include "game/ui/room_ui.h"
#include "game/ui/scene_screens.h"
#include "game/ui/scene_currency.h"
#include "game/rewards/ads_manager.h"
#include "game/ui/store_controller.h"

namespace lido {

GameScene::GameScene(GameSceneSettings settings) : parts_(settings), host_(parts_.Frames) {
  camera_ = std::make_unique<CameraController>(parts_.Frames, parts_.Events, parts_.Ship);
  tutorialScreens_ = std::make_unique<SceneTutorialScreens>(parts_.Screens->Popup, *parts_.Offline, *parts_.Experts,
                                                            parts_.CrateUi->Opening);
  overlays_ = std::make_unique<SceneShipOverlays>(
      [this](int floor) { return RoomUIOf(parts_.Ship.GetRoomInFloor(floor)); }, [this] { return elevatorUI_.get(); });
  tutorial_ = std::make_unique<TutorialManager>(TutorialParts{
      parts_.Frames, *parts_.Progress, parts_.Ship, *parts_.Profile, *parts_.Cruises, *parts_.Screens, *parts_.Port,
      *parts_.Happiness, *camera_, parts_.Presentation, parts_.Events, *tutorialScreens_, *overlays_});
}

GameScene::~GameScene() {
  host_.StopAll();
  subscriptions_.clear();
  // The tutorial points at the overlays and the camera.
  tutorial_.reset();
  overlays_.reset();
  tutorialScreens_.reset();
  camera_.reset();
  // Overlays point at rooms: they go before the ship.
  roomUIs_.clear();
  elevatorUI_.reset();
}

void GameScene::Start() {
  if (started_) return;
  started_ = true;
  // The scene's own wiring goes first, so its listeners see the ship's first build.
  subscriptions_.push_back(parts_.Events.CruiseInfoPanel.CruiseStarted.Subscribe(
      [this](const CruiseData& cruise) { parts_.Cruises->StartCruise(cruise); }, "CruiseController", "StartCruise"));

  // Before the ship's own listener: the overlays let go of the rooms a switch destroys.
  subscriptions_.push_back(parts_.Progress->ShipSelected.Subscribe([this](int id) { OnShipSelected(id); }, "GameScene",
                                                             "OnShipSelected"));
  subscriptions_.push_back(parts_.Ship.ShipBuilt.Subscribe([this] { SyncOverlays(); }, "GameScene", "SyncOverlays"));
  subscriptions_.push_back(
      parts_.Ship.EmptyFloorAdded.Subscribe([this](int) { SyncOverlays(); }, "GameScene", "SyncOverlays"));
  subscriptions_.push_back(parts_.Events.RoomAdded.Subscribe(
      [this](const RoomData*, int floor) { OnRoomAdded(floor); }, "GameScene", "OnRoomAdded"));
  WireSailing();

  // A save that did not reach the store is the player's to know about.
  subscriptions_.push_back(parts_.Saved->WriteFailed.Subscribe(
      [this](const std::string&) {
        parts_.Prompter->ShowMessage(PrompterType::SaveFailed, MessagePrompter::DefaultDuration);
      },
      "GameScene", "OnSaveFailed"));
  // A killed process loses at most one interval of play.
  parts_.Saved->StartAutosave();

  parts_.Rooms->Start();
  parts_.Purchases->Start();
  parts_.Ship.Start();
  parts_.Cruises->Start();
  parts_.Offline->Start();
  parts_.Rewards->Start();
  parts_.Screens->Start();
  subscriptions_.push_back(
      parts_.Port->ShipSelected.Subscribe([this](int) { camera_->PlayIntro(); }, "CameraController", "PlayIntro"));
  camera_->Start();
  tutorial_->Start();
  parts_.CrateUi->Start(parts_.Screens->Screens);
  // A collection card opens the expert's profile; an upgrade there refreshes that card.
  subscriptions_.push_back(parts_.CrateUi->Collection.ExpertClicked.Subscribe(
      [this](const ExpertMeta& expert) { parts_.Experts->Profile.Show(expert); }, "ExpertProfile", "Show"));
  subscriptions_.push_back(parts_.Experts->Profile.ExpertUpgraded.Subscribe(
      [this](const ExpertMeta& expert) { parts_.CrateUi->Collection.RefreshExpert(expert.Name); }, "CollectionScreen",
      "RefreshExpert"));
  parts_.Currency->Start();
  parts_.Ads->Start();
  parts_.Shop->Start();
  // The plus buttons scroll the store; crates the store adds open on the crate-opening screen.
  subscriptions_.push_back(parts_.Currency->Display.SnapTo.Subscribe(
      [this](CurrencyTypes type) { parts_.Shop->SnapTo(type); }, "StoreController", "SnapTo"));
  subscriptions_.push_back(parts_.Shop->BoxesGranted.Subscribe(
      [this](int) {
        if (!parts_.CrateUi->Opening.IsShowing()) parts_.CrateUi->Opening.Show();
      },
      "RewardOpening", "Show"));
  host_.Start(StartActivityAfterDelay());
}

brindle::Routine GameScene::StartActivityAfterDelay() {
  co_await brindle::WaitForSeconds(ActivityStartDelay);
  activityStarted_ = true;
  ActivityStartedEvent.Invoke();
}

RoomUI* GameScene::RoomUIOf(const Room* room) const {
  auto it = roomUIs_.find(room);
  return it == roomUIs_.end() ? nullptr : it->second.get();
}

void GameScene::SyncOverlays() {
  const auto& rooms = parts_.Ship.Rooms();
  std::erase_if(roomUIs_, [&rooms](const auto& entry) {
    return std::find(rooms.begin(), rooms.end(), entry.first) == rooms.end();
  });
  for (Room* room : rooms) {
    auto& overlay = roomUIs_[room];
    if (overlay == nullptr) {
      overlay = std::make_unique<RoomUI>(parts_.Frames, *parts_.Meta, *parts_.Economy, *parts_.Progress, *parts_.Cruises,
                                         parts_.Presentation, parts_.Events);
      overlay->Init(room);
    }
  }
  if (elevatorUI_ == nullptr) elevatorUI_ = std::make_unique<ElevatorUI>(parts_.Frames, *parts_.Economy, *parts_.Progress, parts_.Presentation, parts_.Events);
  elevatorUI_->Init();
}

void GameScene::OnShipSelected(int shipId) {
  if (shipId == parts_.Ship.CurrentShip()) return;
  roomUIs_.clear();
}

void GameScene::OnRoomAdded(int floor) {
  // The bought floor changed its type and a new empty floor may stand under the roof.
  SyncOverlays();
  if (Room* room = parts_.Ship.GetRoomInFloor(floor)) roomUIs_.at(room)->Init(room);
}

namespace {

// The panel's view of a bar of the long-lived service, which outlives every panel.
class PanelEventBar final : public IHappinessEventBar {
 public:
  explicit PanelEventBar(EventBar& bar) : bar_(bar) {}
  void RefreshPurchaseButton() override { bar_.RefreshPurchaseButton(); }

 private:
  EventBar& bar_;
};

}  // namespace

void GameScene::WireSailing() {
  HappinessEvents& happiness = *parts_.Happiness;
  RoomProfile& profile = *parts_.Profile;
  parts_.Profile->EventBarFactory = [&happiness](const HappinessEventMeta& event,
                                                 Room*) -> std::unique_ptr<IHappinessEventBar> {
    for (EventBar& bar : happiness.Bars())
      if (&bar.Event() == &event) return std::make_unique<PanelEventBar>(bar);
    return nullptr;
  };
  // A purchase: the cruise gains the happiness, the deck plays the event, the panel closes.
  auto& started = happiness.HappinessEventStarted;
  subscriptions_.push_back(started.Subscribe(
      [this](const HappinessEventMeta& event, float gained) { parts_.Cruises->AddHappiness(&event, gained); },
      "CruiseController", "AddHappiness"));
  subscriptions_.push_back(started.Subscribe(
      [&happiness](const HappinessEventMeta& event, float gained) {
        if (Room* room = happiness.HappinessRoom()) room->OnHappinessEventStarted(event, gained);
      },
      "Room", "OnHappinessEventStarted"));
  subscriptions_.push_back(started.Subscribe(
      [&profile](const HappinessEventMeta&, float) {
        if (profile.IsShown()) profile.Close();
      },
      "ScreenController", "CloseRoomPanel"));

  // The executor creates the ship and charges it before the port shows its new slot.
  subscriptions_.push_back(parts_.Catalog->ShipPurchased.Subscribe(
      [this](int id, double price) { parts_.Purchases->OnShipPurchased(id, price); }, "InGamePurchaseHandler",
      "OnShipPurchased"));
  subscriptions_.push_back(parts_.Catalog->ShipPurchased.Subscribe(
      [this](int id, double) { parts_.Port->OnShipPurchased(id); }, "PortController", "OnShipPurchased"));
  subscriptions_.push_back(
      parts_.Port->AddShipClicked.Subscribe([this] { parts_.Catalog->Show(); }, "ShipsCatalog", "Show"));
  // The select button brings that ship on screen; the cruise button also opens the map for it.
  subscriptions_.push_back(parts_.Port->ShipSelected.Subscribe(
      [this](int id) {
        if (parts_.Profile->IsShown()) parts_.Profile->Close();
        if (parts_.Progress->SelectedShip != id) parts_.Progress->SetSelectedShip(id);
      },
      "ScreenController", "OnShipSelected"));
  subscriptions_.push_back(parts_.Port->CruiseForShip.Subscribe(
      [this](int id) {
        if (parts_.Profile->IsShown()) parts_.Profile->Close();
        parts_.Screens->Screens.CruiseForShip(id);
      },
      "ScreenController", "CruiseForShip"));
}

void GameScene::ApplicationPause(bool paused) {
  parts_.Events.ApplicationPause.Invoke(paused);
  parts_.Frames.NotifyApplicationPause(paused);
}

void GameScene::ApplicationQuit() {
  parts_.Events.ApplicationQuit.Invoke();
  parts_.Frames.NotifyApplicationQuit();
}

}  // namespace lido
