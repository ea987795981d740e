// Carries out paid purchases: a bought empty floor becomes a commercial room, a bought ship joins the fleet.
#pragma once

#include "core/brindle/event.h"
#include "game/data/enums.h"
#include "game/data/rooms_meta.h"

namespace lido {

class CruiseShip;
class PlayerProgress;
class RewardManager;
struct GameEvents;

class InGamePurchaseHandler {
 public:
  InGamePurchaseHandler(PlayerProgress& progress, RewardManager& rewards, CruiseShip& ship, GameEvents& events);
  InGamePurchaseHandler(const InGamePurchaseHandler&) = delete;
  InGamePurchaseHandler& operator=(const InGamePurchaseHandler&) = delete;

  // Follows the floor panels' purchases.
  void Start();

  // After the floor panel charged the price. Returns the type the floor became, or none.
  const RoomData* OnFloorPurchased(int floor, RoomCategory category);
  // After the catalogue's button was pressed with enough coins. False when the ship is owned already.
  bool OnShipPurchased(int shipID, double price);

 private:
  PlayerProgress& progress_;
  RewardManager& rewards_;
  CruiseShip& ship_;
  GameEvents& events_;
  brindle::Subscription floorPurchased_;
};

}  // namespace lido
