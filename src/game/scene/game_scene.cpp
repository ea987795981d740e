#include "game/scene/game_scene.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/brindle/frame_loop.h"
#include "game/controllers/in_game_purchase_handler.h"
#include "game/controllers/reward_manager.h"
#include "game/cruises/crate_opening.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/game_events.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/structures/rooms_manager.h"
#include "game/ui/elevator_ui.h"
#include "game/ui/message_prompter.h"
#include "game/ui/room_profile.h"
#include "game/ui/room_ui.h"

namespace lido {

namespace {
GameSceneSettings Required(GameSceneSettings settings) {
  if (settings.Meta == nullptr || settings.Frames == nullptr || settings.Clock == nullptr || settings.Store == nullptr)
    throw std::invalid_argument("GameScene: the configuration, the frame loop, the clock and the store are required");
  return settings;
}
}  // namespace

GameScene::GameScene(GameSceneSettings settings)
    : settings_(Required(std::move(settings))), random_(settings_.Seed), host_(*settings_.Frames) {

  services_.Frames = settings_.Frames;
  services_.Random = &random_;
  services_.Clock = settings_.Clock;
  services_.Store = settings_.Store;
  services_.Notifications = settings_.Notifications;
  services_.Presentation = &presentation_;
  services_.Events = &events_;

  // Bindings, in their fixed order. Components get their places first and are constructed once
  // every binding is known, since several of them need each other.
  services_.Ship = ship_.Address();
  meta_ = std::make_shared<MetaModel>(*settings_.Meta);
  services_.Meta = meta_.get();
  economy_ = std::make_unique<EconomyManager>();
  services_.Economy = economy_.get();
  services_.Profile = profile_.Address();
  services_.Cruises = cruises_.Address();
  services_.Rewards = rewards_.Address();
  services_.Rooms = rooms_.Address();
  // The first read loads the saved progress (or stores the default one).
  saved_ = std::make_unique<SavedProgress>(*settings_.Store, *settings_.Clock, events_);
  progress_ = saved_->Record();
  services_.Progress = progress_.get();

  // Scene singletons and the services the root supplies beside the table.
  prompter_ = std::make_unique<MessagePrompter>(services_);
  services_.Prompter = prompter_.get();
  purchases_ = std::make_unique<InGamePurchaseHandler>(services_);
  services_.Purchases = purchases_.get();
  offline_ = std::make_unique<OfflineManager>(services_);
  services_.Offline = offline_.get();

  // Every component receives the complete set before its creation handler runs.
  ship_.Emplace(services_);
  cruises_.Emplace(services_);
  rewards_.Emplace(services_);
  rooms_.Emplace(events_);
  profile_.Emplace(services_);
  crates_ = std::make_unique<CrateOpening>(services_);

  // Creation handlers.
  economy_->Init(meta_);
  CruiseShip* ship = ship_.Get();
  economy_->SetServices({progress_, meta_, [ship] { return static_cast<int>(ship->RoomsCount()); }});
  // The scene singletons belong to the game scene, which stays loaded when the start scene goes.
  prompter_->scene = SceneIndex;
  offline_->scene = SceneIndex;
  prompter_->Awake();
  offline_->Awake();
}

GameScene::~GameScene() {
  host_.StopAll();
  subscriptions_.clear();
  // Overlays and the panel point at rooms: they go before the ship.
  roomUIs_.clear();
  elevatorUI_.reset();
  profile_.Reset();
  crates_.reset();
  if (offline_) offline_->Destroy();
  cruises_.Reset();
  ship_.Reset();
  offline_.reset();
  purchases_.reset();
  rewards_.Reset();
  rooms_.Reset();
  if (prompter_) prompter_->Destroy();
  prompter_.reset();
  economy_.reset();
}

void GameScene::Start() {
  if (started_) return;
  started_ = true;
  // The scene's own wiring goes first, so its listeners see the ship's first build.
  subscriptions_.push_back(events_.CruiseInfoPanel.CruiseStarted.Subscribe(
      [this](const CruiseData& cruise) { cruises_->StartCruise(cruise); }, "CruiseController", "StartCruise"));

  // Before the ship's own listener: the overlays let go of the rooms a switch destroys.
  subscriptions_.push_back(progress_->ShipSelected.Subscribe([this](int id) { OnShipSelected(id); }, "GameScene",
                                                             "OnShipSelected"));
  subscriptions_.push_back(ship_->ShipBuilt.Subscribe([this] { SyncOverlays(); }, "GameScene", "SyncOverlays"));
  subscriptions_.push_back(
      ship_->EmptyFloorAdded.Subscribe([this](int) { SyncOverlays(); }, "GameScene", "SyncOverlays"));
  subscriptions_.push_back(events_.RoomAdded.Subscribe(
      [this](const RoomData*, int floor) { OnRoomAdded(floor); }, "GameScene", "OnRoomAdded"));

  rooms_->Start();
  purchases_->Start();
  ship_->Start();
  cruises_->Start();
  offline_->Start();
  rewards_->Start();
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
  const auto& rooms = ship_->Rooms();
  std::erase_if(roomUIs_, [&rooms](const auto& entry) {
    return std::find(rooms.begin(), rooms.end(), entry.first) == rooms.end();
  });
  for (Room* room : rooms) {
    auto& overlay = roomUIs_[room];
    if (overlay == nullptr) {
      overlay = std::make_unique<RoomUI>(services_);
      overlay->Init(room);
    }
  }
  if (elevatorUI_ == nullptr) elevatorUI_ = std::make_unique<ElevatorUI>(services_);
  elevatorUI_->Init();
}

void GameScene::OnShipSelected(int shipId) {
  if (shipId == ship_->CurrentShip()) return;
  roomUIs_.clear();
}

void GameScene::OnRoomAdded(int floor) {
  // The bought floor changed its type and a new empty floor may stand under the roof.
  SyncOverlays();
  if (Room* room = ship_->GetRoomInFloor(floor)) roomUIs_.at(room)->Init(room);
}

void GameScene::ApplicationPause(bool paused) {
  events_.ApplicationPause.Invoke(paused);
  settings_.Frames->NotifyApplicationPause(paused);
}

void GameScene::ApplicationQuit() {
  events_.ApplicationQuit.Invoke();
  settings_.Frames->NotifyApplicationQuit();
}

}  // namespace lido
