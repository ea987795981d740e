/*
 * Turns a paid floor or ship into game state and then announces it. Floor purchases arrive through
 * the event that Start subscribes to, and the reward manager picks the room type; ship purchases
 * are direct calls that report success. In both paths the state changes before the event goes out,
 * so listeners see the finished result.
 */
#include "game/data/game_events.h"
#include "game/controllers/in_game_purchase_handler.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/brindle/console.h"
#include "game/controllers/reward_manager.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/ui/room_ui.h"

namespace lido {

InGamePurchaseHandler::InGamePurchaseHandler(const Services& services) : services_(services) {
  if (services_.Progress == nullptr || services_.Rewards == nullptr)
    throw std::invalid_argument("InGamePurchaseHandler: Services.Progress and Rewards are required");
}

void InGamePurchaseHandler::Start() {
  floorPurchased_ = services_.Events->FloorPurchased.Subscribe(
      [this](int floor, RoomCategory category) { OnFloorPurchased(floor, category); }, "InGamePurchaseHandler",
      "OnFloorPurchased");
}

const RoomData* InGamePurchaseHandler::OnFloorPurchased(int floor, RoomCategory category) {
  const RoomData* type = services_.Rewards->GetRoomResult(floor, category);
  if (type == nullptr) return nullptr;
  // The ship may be absent; RoomAdded still goes out then and the type is still returned.
  if (services_.Ship != nullptr) services_.Ship->ChangeEmptyRoomToType(type, floor);
  services_.Events->RoomAdded.InvokeIsolated(type, floor);
  return type;
}

bool InGamePurchaseHandler::OnShipPurchased(int shipID, double price) {
  PlayerProgress& player = *services_.Progress;
  // A second purchase of an owned ship would replace its floors and cruise with a new ship's.
  if (player.GetShipProgress(shipID) != nullptr) {
    brindle::Debug::LogWarning("Ship " + std::to_string(shipID) + " is owned already; nothing was bought");
    return false;
  }
  player.CreateNewShipProgress(shipID);
  // The price is negated into a change of coins, so 500 takes 500 away. Without the test above
  // zero, a price of -50 would add 50 coins.
  if (std::isfinite(price) && price > 0.0) player.ChangeCoins(-price);
  services_.Events->ShipBought.Invoke(shipID);
  return true;
}

}  // namespace lido
