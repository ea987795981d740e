// The lookups the economy's formulas make in one category's records: rules, milestones, workers, speeds.
#pragma once

#include <optional>
#include <vector>

#include "game/data/economy_meta.h"

namespace lido {

// The growth factor of a rule at a level: max(BottomCap, A1 - A2 * (level - 1)), all in float.
inline float VelloranFactor(const VelloranRules& rule, int level) {
  const float steps = static_cast<float>(static_cast<double>(level) - 1.0);
  const float v = rule.A1 - rule.A2 * steps;
  return rule.BottomCap > v ? rule.BottomCap : v;
}

// The milestone in force at `level`: the last entry whose Level is at most `level` (walking from
// the first and stopping at the first one above it), or the first entry when that is already
// above. None for an empty list.
const FloorHeightMilestone* GetMilestone(const std::vector<FloorHeightMilestone>& list, int level);

// A copy of the rule in force at `level`: the first entry, or, while every entry up to it has
// FromLevel >= level, the last such entry. With overrides, a milestone at exactly `level`
// replaces A1 and A2. An empty list gives the neutral rule (factor 1).
VelloranRules GetVelloranRules(const RoomCategoryEconomy& economy, const std::vector<VelloranRules>& list, int level,
                               bool useMilestonesOverride);

// The price list, without overrides.
VelloranRules GetPriceVelloranRules(const RoomCategoryEconomy& economy, int level);

// The rule that grows a parameter of `upgradeType`. Coins per cycle and capacities follow
// Production, service speed Speed (both with overrides); on the first ship's floor 2 those take
// A1 = 1.19 and A2 = 0.0025. Every other type follows Production with overrides.
VelloranRules GetGenericVelloranRules(const RoomCategoryEconomy& economy, UpgradeTypes upgradeType, int level,
                                      bool isFirstFloorFirstShip);

// Whether `upgradeType` takes the first-floor-first-ship rule at all.
bool UsesFirstFloorRule(UpgradeTypes upgradeType);
// Whether `upgradeType` grows with the Speed list (else Production).
inline bool GrowsWithSpeed(UpgradeTypes upgradeType) { return upgradeType == UpgradeTypes::ServiceSpeed; }

// Params[0] of the workers milestone in force, to the nearest integer (halves to even); 0 without one.
int GetWorkersAmount(const RoomCategoryEconomy& economy, int roomLevel);

// Walking speed of people: the same at every level.
inline float GetHumanMovementSpeed(int /*roomLevel*/) { return 6.0f; }

// The elevator's speed at a level: the first milestone's base speed plus one increment for each
// level step l = 0 .. level - 1 whose milestone matches the period rule.
float GetElevatorMovementSpeed(const RoomCategoryEconomy& economy, int roomLevel);
// The pieces of that sum: the base speed, the period (at least 1), and the increment that step
// `step` adds (none when its milestone does not match).
float GetElevatorBaseSpeed(const RoomCategoryEconomy& economy);
int GetElevatorSpeedPeriod(const RoomCategoryEconomy& economy);
std::optional<float> GetElevatorSpeedIncrement(const RoomCategoryEconomy& economy, int step, int period);

}  // namespace lido
