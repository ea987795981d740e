// Carries out paid purchases: a bought empty floor becomes a commercial room, a bought ship joins the fleet.
#pragma once

#include "core/brindle/event.h"
#include "game/data/enums.h"
#include "game/data/rooms_meta.h"
#include "game/scene/services.h"

namespace lido {

class InGamePurchaseHandler {
 public:
  explicit InGamePurchaseHandler(const Services& services);
  InGamePurchaseHandler(const InGamePurchaseHandler&) = delete;
  InGamePurchaseHandler& operator=(const InGamePurchaseHandler&) = delete;

  // Follows the floor panels' purchases.
  void Start();

  // After the floor panel charged the price. Returns the type the floor became, or none.
  const RoomData* OnFloorPurchased(int floor, RoomCategory category);
  // After the catalogue's button was pressed with enough coins. False when the ship is owned already.
  bool OnShipPurchased(int shipID, double price);

 private:
  Services services_;
  brindle::Subscription floorPurchased_;
};

}  // namespace lido
