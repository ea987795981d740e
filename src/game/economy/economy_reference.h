// The economy's growth formulas computed plainly, step by step: the yardstick of the table-driven ones.
#pragma once

#include <string>

#include "game/data/economy_meta.h"
#include "game/data/ships_meta.h"
#include "game/economy/event_pricing.h"

namespace lido {

// Every call recomputes from the rules, level step by level step, with no memory between calls.
// The configuration is referenced, not copied; it must outlive the object.
class EconomyReference {
 public:
  explicit EconomyReference(const EconomyMeta& economy, const ShipsMeta* ships = nullptr)
      : economy_(economy), ships_(ships) {}

  double GetServiceValueMultiplier(int roomFloor) const;
  double GetServiceSpeedMultiplier(int roomFloor) const;
  double GetByFloorPriceMultiplier(int roomLevel, int floor) const;

  // With `selectedShip` as the selected ship's index.
  double GetParameterValue(RoomCategory category, UpgradeTypes type, int roomLevel, int floor, int selectedShip) const;
  // `roomCount` is the ship's number of rooms, for the elevator's trip.
  double GetFloorRevenue(RoomCategory category, int roomLevel, int floor, float incomeMultiplier, int selectedShip,
                         int roomCount) const;
  double GetFloorUpgradePrice(RoomCategory category, int floor, int upgdradeLevel) const;
  double GetFloorPurchasePrice(int floor) const { return GetFloorUpgradePrice(RoomCategory::Commercial, floor, 1); }

  // The cruise's event prices, every price and revenue computed as above.
  EventPricingResult GenerateEventsPricing(const EventPricingStart& start, int selectedShip) const;

  // A number in the "N<digits>" form (grouped with ",", halves away from zero) from a long
  // printf expansion: the yardstick of EconomyUtils::FormatNumber.
  static std::string FormatNumber(double value, int digits);

 private:
  const EconomyMeta& economy_;
  const ShipsMeta* ships_;
};

}  // namespace lido
