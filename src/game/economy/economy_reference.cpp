/*
 * Computes prices, parameters and revenue directly from the configuration, rebuilding each growth
 * product with a plain loop on every call shown here. A parameter or upgrade price starts from the
 * category's base number, takes a floor product where one applies, then one factor per level.
 * Floor revenue combines four such parameters, and event pricing reaches the same formulas through
 * two small adapters. Number formatting stands apart: it rounds on the printed decimal text rather
 * than on the double.
 */
#include "game/economy/economy_reference.h"

#include <cmath>
#include <cstdio>

#include "game/economy/economy_steps.h"
#include "game/economy/number_conversion.h"
#include "game/economy/room_category_economy_lookups.h"

namespace lido {

using namespace economy_steps;

// Floors below 3 keep the neutral 1.0, and each floor from 3 up adds one factor: floor 5
// multiplies the entries for i = 0, 1 and 2. The 3LL makes the sum 64-bit, so it cannot overflow
// for a floor near the int limit.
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

// Unlike the service multipliers, the entry chosen for a step also takes the room level, so a
// product worked out for one level must not be reused for another.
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
  // These types return before the per-level growth below. They also come before the check for a
  // missing category, because ship limits and the walking speed of non-elevator workers don't need
  // one.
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
      // Keep the order of the factors: double multiplication is not associative, so regrouping can
      // change the last bits of the result.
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
  // Level 1 is the base value, and the factor of a level is applied on reaching it: room level 3
  // uses the factors of levels 2 and 3.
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
  // For the elevator the value read above is a speed, which is turned into a trip time over the
  // room count. Other categories pass theirs on unchanged and ignore roomCount.
  if (category == RoomCategory::Elevator) travel = ElevatorTripTime(roomCount, travel);
  return Revenue(coins, speed, travel, workers, incomeMultiplier);
}

double EconomyReference::GetFloorUpgradePrice(RoomCategory category, int floor, int upgdradeLevel) const {
  const RoomCategoryEconomy* e = economy_.FindCategory(category);
  if (e == nullptr) return 0.0;
  double price = e->BasePrice;
  if (category == RoomCategory::Commercial) price = price * GetByFloorPriceMultiplier(upgdradeLevel, floor);
  // Here a factor belongs to the level being left, so the price at level 3 uses the factors of
  // levels 1 and 2, one lower than in GetParameterValue. Level 1 or less applies none.
  for (int level = 1; level < upgdradeLevel; ++level)
    price *= VelloranFactor(GetPriceVelloranRules(*e, level), level);
  return price;
}

namespace {

// Fixes the category to Commercial at full income. The room count can be 0 because only the
// elevator reads it. The pointer is not owned, so the economy must outlive this object.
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

namespace {

// Digits printed beyond the kept ones: far more than the distance from any double with a
// fraction to a rounding midpoint, so the first of them decides.
constexpr int kGuardDigits = 40;

std::string GroupThousands(const std::string& integerDigits) {
  std::string out;
  const std::size_t n = integerDigits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one with 6 left
    // and one with 3 left, giving 1,234,567. The i > 0 test keeps 123 from starting with a comma.
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(integerDigits[i]);
  }
  return out;
}

}  // namespace

// Rounds halves away from zero using the value the double really holds: 0.125 with 2 digits gives
// 0.13, while 2.675, stored slightly below that, gives 2.67. The digit count is clamped to 0 to
// 15.
std::string EconomyReference::FormatNumber(double value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "\xE2\x88\x9E" : "-\xE2\x88\x9E";
  if (digits < 0) digits = 0;
  if (digits > 15) digits = 15;
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  const int precision = digits + kGuardDigits;
  // The first call only measures the length; the second writes the text, with one extra byte for
  // the terminator.
  std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", precision, magnitude)), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", precision, magnitude);
  const std::size_t point = text.find('.');
  std::string integerPart = text.substr(0, point);
  std::string fraction = text.substr(point + 1, static_cast<std::size_t>(digits));
  if (text[point + 1 + static_cast<std::size_t>(digits)] >= '5') {
    // Both parts are joined so that a carry can cross the point: 9.996 with 2 digits becomes 999,
    // then 000, then 1000 after the insertion.
    std::string all = integerPart + fraction;
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[static_cast<std::size_t>(i)] == '9') all[static_cast<std::size_t>(i--)] = '0';
    if (i < 0)
      all.insert(all.begin(), '1');
    else
      ++all[static_cast<std::size_t>(i)];
    // Cut from the right, since the carry may have lengthened the integer part: 1000 splits into
    // 10 and 00.
    integerPart = all.substr(0, all.size() - fraction.size());
    fraction = all.substr(all.size() - fraction.size());
  }
  // Tested after rounding, so -0.001 with 2 digits prints 0.00 without a minus sign.
  const bool isZero = integerPart.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
  std::string out = (negative && !isZero) ? "-" : "";
  // Grouping has to follow the rounding, as a carry can add a digit: 999.5 with 0 digits becomes
  // 1,000.
  out += GroupThousands(integerPart);
  if (digits > 0) {
    out.push_back('.');
    out += fraction;
  }
  return out;
}

}  // namespace lido
