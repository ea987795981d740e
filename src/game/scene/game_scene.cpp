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

GameScene::GameScene(GameSceneSettings settings) : parts_(settings), host_(parts_.Frames) {}

GameScene::~GameScene() {
  host_.StopAll();
  subscriptions_.clear();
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

  parts_.Rooms->Start();
  parts_.Purchases->Start();
  parts_.Ship.Start();
  parts_.Cruises->Start();
  parts_.Offline->Start();
  parts_.Rewards->Start();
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

void GameScene::ApplicationPause(bool paused) {
  parts_.Events.ApplicationPause.Invoke(paused);
  parts_.Frames.NotifyApplicationPause(paused);
}

void GameScene::ApplicationQuit() {
  parts_.Events.ApplicationQuit.Invoke();
  parts_.Frames.NotifyApplicationQuit();
}

}  // namespace lido
