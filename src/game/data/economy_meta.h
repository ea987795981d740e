// The economy's numbers: per-category bases and growth rules, floor steps, gem and expert costs.
#pragma once

#include <string>
#include <vector>

#include "game/data/enums.h"

namespace lido {

// One growth rule: the factor at level L is max(BottomCap, A1 - A2 * (L - 1)).
struct VelloranRules {
  int FromLevel = 0;
  float A1 = 1.0f;
  float A2 = 0.0f;
  float BottomCap = 1.0f;
};

// Parameters in force from Level on; the meaning of Params depends on the list holding it.
struct FloorHeightMilestone {
  int Level = 0;
  std::vector<float> Params;
};

struct RoomCategoryEconomy {
  RoomCategory Category = RoomCategory::Commercial;
  float BaseProduction = 1.0f;
  float BaseSpeed = 1.0f;
  float BasePrice = 1.0f;
  std::vector<VelloranRules> Speed;
  std::vector<VelloranRules> Production;
  std::vector<VelloranRules> Price;
  std::vector<FloorHeightMilestone> WorkersAmountMilestones;   // Params[0]: workers
  std::vector<FloorHeightMilestone> MovementSpeedMilestones;   // Params: base speed, increment, period
  std::vector<FloorHeightMilestone> UpgradeVelloranOverrides;  // Params: A1, A2 at exactly Level
};

// One step of the per-floor multipliers.
struct FloorEconomy {
  std::string Level;  // a label for the designers
  float PriceIncrement = 1.0f;
  float LoadCapacity = 1.0f;
  float ServiceSpeed = 1.0f;
};

// Entry n - 1 describes the upgrade of an expert to level n.
struct ExpertUpgradeCost {
  int CardCost = 2;
  float CommonPrice = 0.0f;
  float RarePrice = 0.0f;
  float EpicPrice = 0.0f;
  float LegendaryPrice = 0.0f;
};

// The highest level of a room or an elevator: the configuration's values are checked up to it,
// no upgrade goes past it and an imported record above it is refused.
inline constexpr int kMaxRoomLevel = 9999;

struct EconomyMeta {
  std::vector<lido::RoomCategoryEconomy> RoomCategoryEconomy;  // one per category
  std::vector<lido::FloorEconomy> FloorEconomy;                // at least five
  std::vector<int> happinessEventGemCosts;                     // non-empty
  std::vector<lido::ExpertUpgradeCost> ExpertUpgradeCosts;

  // The entry of that category, or none.
  const lido::RoomCategoryEconomy* FindCategory(RoomCategory category) const;
};

}  // namespace lido
