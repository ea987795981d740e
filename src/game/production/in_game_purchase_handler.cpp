/*
 * Turns a finished purchase into game state. A floor purchase arrives as an event once Start has
 * subscribed: the rewards choose a room type, the ship takes it, and only then is it announced. A
 * ship purchase is a direct call that creates the record, takes the coins, announces the ship and
 * saves.
 */
#include "game/shared/game_events.h"
#include "game/production/in_game_purchase_handler.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/brindle/console.h"
#include "game/rewards/reward_manager.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"

namespace lido {

InGamePurchaseHandler::InGamePurchaseHandler(PlayerProgress& progress, RewardManager& rewards, CruiseShip& ship,
                                             GameEvents& events)
    : progress_(progress), rewards_(rewards), ship_(ship), events_(events) {}

void InGamePurchaseHandler::Start() {
  floorPurchased_ = events_.FloorPurchased.Subscribe(
      [this](int floor, RoomCategory category) { OnFloorPurchased(floor, category); }, "InGamePurchaseHandler",
      "OnFloorPurchased");
}

const RoomData* InGamePurchaseHandler::OnFloorPurchased(int floor, RoomCategory category) {
  const RoomData* type = rewards_.GetRoomResult(floor, category);
  // Without a room type for this floor and category the ship is left as it was and nothing is
  // announced.
  if (type == nullptr) return nullptr;
  ship_.ChangeEmptyRoomToType(type, floor);
  events_.RoomAdded.InvokeIsolated(type, floor);
  return type;
}

bool InGamePurchaseHandler::OnShipPurchased(int shipID, double price) {
  PlayerProgress& player = progress_;
  // A second purchase of an owned ship would replace its floors and cruise with a new ship's.
  if (player.GetShipProgress(shipID) != nullptr) {
    brindle::Debug::LogWarning("Ship " + std::to_string(shipID) + " is owned already; nothing was bought");
    return false;
  }
  player.CreateNewShipProgress(shipID);
  // A NaN, infinite, zero or negative price leaves the coins alone; subtracting a negative one
  // would add coins.
  if (std::isfinite(price) && price > 0.0) player.ChangeCoins(-price);
  events_.ShipBought.Invoke(shipID);
  // The ship and its price are saved together.
  player.Save();
  return true;
}

}  // namespace lido
