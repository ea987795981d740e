// The ships of the fleet; a ship's id is its index in the list.
#pragma once

#include <string>
#include <vector>

#include "game/data/color.h"

namespace lido {

// The most floors a ship may have.
inline constexpr int kMaxShipFloors = 1000;

// The pictures of the hull's three sections.
struct ShipParts {
  AssetId TopSprite;
  AssetId MidSprite;
  AssetId BottomSprite;
};

struct ShipProduct {
  std::string Name;
  int ShipID = 0;
  int MaxFloors = 1;     // commercial floors the ship can hold
  int UniqueFloors = 1;  // distinct commercial room types before they repeat
  int MaxCapacity = 0;   // guest limit
  AssetId TopViewSprite;
  AssetId SideViewSprite;
  float PortWidthModifier = 1.0f;
  float ShipsReturnHeight = 0.0f;
  double Price = 0.0;  // coins
  lido::ShipParts ShipParts;
};

struct ShipsMeta {
  std::vector<ShipProduct> Ships;

  // Ships[id], or none when the id is outside the list.
  const ShipProduct* FindShip(int id) const;
};

}  // namespace lido
