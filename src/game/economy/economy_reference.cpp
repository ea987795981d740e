#include "game/economy/economy_reference.h"

#include "game/economy/economy_steps.h"
#include "game/economy/number_conversion.h"
#include "game/economy/room_category_economy_lookups.h"

namespace lido {

using namespace economy_steps;

double EconomyReference::GetServiceValueMultiplier(int roomFloor) const {
  const auto& steps = economy_.FloorEconomy;
  double multiplier = 1.0;
  if (steps.empty()) return multiplier;
  for (int i = 0; i + 3LL <= roomFloor; ++i) multiplier *= steps[FloorStepEntry(i, steps.size())].LoadCapacity;
  return multiplier;
}

double EconomyReference::GetServiceSpeedMultiplier(int roomFloor) const {
  const auto& steps = economy_.FloorEconomy;
  double multiplier = 1.0;
  if (steps.empty()) return multiplier;
  for (int i = 0; i + 3LL <= roomFloor; ++i) multiplier *= steps[FloorStepEntry(i, steps.size())].ServiceSpeed;
  return multiplier;
}

double EconomyReference::GetByFloorPriceMultiplier(int roomLevel, int floor) const {
  const auto& steps = economy_.FloorEconomy;
  double multiplier = 1.0;
  if (steps.empty()) return multiplier;
  for (int i = 0; i + 3LL <= floor; ++i)
    multiplier *= steps[FloorPriceStepEntry(i, steps.size(), roomLevel)].PriceIncrement;
  return multiplier;
}

double EconomyReference::GetParameterValue(RoomCategory category, UpgradeTypes type, int roomLevel, int floor,
                                           int selectedShip) const {
  const RoomCategoryEconomy* e = economy_.FindCategory(category);
  switch (type) {
    case UpgradeTypes::Floors:
    case UpgradeTypes::TotalGuests: {
      const ShipProduct* ship = ships_ != nullptr ? ships_->FindShip(selectedShip) : nullptr;
      if (ship == nullptr) return 0.0;
      return type == UpgradeTypes::Floors ? ship->MaxFloors : ship->MaxCapacity;
    }
    case UpgradeTypes::WorkerSpeed:
      if (category == RoomCategory::Elevator) return e != nullptr ? GetElevatorMovementSpeed(*e, roomLevel) : 0.0;
      return GetHumanMovementSpeed(roomLevel);
    case UpgradeTypes::Workers:
      return e != nullptr ? GetWorkersAmount(*e, roomLevel) : 0.0;
    default:
      break;
  }
  if (e == nullptr) return 0.0;

  double value = 0.0;
  switch (type) {
    case UpgradeTypes::CoinsPerCycle:
      value = e->BaseProduction * GetServiceValueMultiplier(floor) * ShipFactor(selectedShip);
      break;
    case UpgradeTypes::LoadCapacity:
    case UpgradeTypes::TotalCapacity:
      value = e->BaseProduction * GetServiceValueMultiplier(floor);
      break;
    case UpgradeTypes::ServiceSpeed:
      value = e->BaseSpeed * GetServiceSpeedMultiplier(floor) * ShipFactor(selectedShip);
      break;
    case UpgradeTypes::HappinessPerMinute:
      value = 20.0;
      break;
    default:
      value = 1.0;
      break;
  }
  const bool firstFloor = IsFirstFloorFirstShip(selectedShip, floor);
  for (int level = 2; level <= roomLevel && level > 1; ++level)
    value *= VelloranFactor(GetGenericVelloranRules(*e, type, level, firstFloor), level);
  return value;
}

double EconomyReference::GetFloorRevenue(RoomCategory category, int roomLevel, int floor, float incomeMultiplier,
                                         int selectedShip, int roomCount) const {
  const double coins = GetParameterValue(category, UpgradeTypes::CoinsPerCycle, roomLevel, floor, selectedShip);
  const double speed = GetParameterValue(category, UpgradeTypes::ServiceSpeed, roomLevel, floor, selectedShip);
  double travel = GetParameterValue(category, UpgradeTypes::WorkerSpeed, roomLevel, floor, selectedShip);
  const int workers = TruncateToInt(GetParameterValue(category, UpgradeTypes::Workers, roomLevel, floor, selectedShip));
  if (category == RoomCategory::Elevator) travel = ElevatorTripTime(roomCount, travel);
  return Revenue(coins, speed, travel, workers, incomeMultiplier);
}

double EconomyReference::GetFloorUpgradePrice(RoomCategory category, int floor, int upgdradeLevel) const {
  const RoomCategoryEconomy* e = economy_.FindCategory(category);
  if (e == nullptr) return 0.0;
  double price = e->BasePrice;
  if (category == RoomCategory::Commercial) price = price * GetByFloorPriceMultiplier(upgdradeLevel, floor);
  for (int level = 1; level < upgdradeLevel; ++level)
    price *= VelloranFactor(GetPriceVelloranRules(*e, level), level);
  return price;
}

namespace {

struct ReferenceFloor {
  const EconomyReference* economy;
  int floor;
  int ship;
  double Price(int level) const { return economy->GetFloorUpgradePrice(RoomCategory::Commercial, floor, level); }
  double Revenue(int level) const {
    return economy->GetFloorRevenue(RoomCategory::Commercial, level, floor, 1.0f, ship, 0);
  }
};

struct ReferenceFormulas {
  const EconomyReference* economy;
  int ship;
  ReferenceFloor ForFloor(int floor) const { return {economy, floor, ship}; }
  double PurchasePrice(int floor) const { return economy->GetFloorPurchasePrice(floor); }
  double Revenue(int level, int floor) const { return ForFloor(floor).Revenue(level); }
};

}  // namespace

EventPricingResult EconomyReference::GenerateEventsPricing(const EventPricingStart& start, int selectedShip) const {
  return event_pricing::GenerateEventsPricing(ReferenceFormulas{this, selectedShip}, start);
}

}  // namespace lido
