/*
 * Finds which record of a category applies at a level and derives growth rules, worker counts and
 * elevator speed from it. The walks stop at the first entry that fails their test, so they rely on
 * list order: milestones by rising Level, rules by falling FromLevel. A missing list or parameter
 * falls back to a default instead of failing.
 */
#include "game/economy/room_category_economy_lookups.h"

#include "game/economy/number_conversion.h"

namespace lido {

namespace {

constexpr float kFirstFloorA1 = 1.19f;
constexpr float kFirstFloorA2 = 0.0025f;

float ParamOr(const FloorHeightMilestone& m, std::size_t i, float fallback) {
  return i < m.Params.size() ? m.Params[i] : fallback;
}

}  // namespace

const FloorHeightMilestone* GetMilestone(const std::vector<FloorHeightMilestone>& list, int level) {
  if (list.empty()) return nullptr;
  // The result points into the caller's list, so it is valid only while that list stays unchanged.
  const FloorHeightMilestone* inForce = &list.front();
  for (const auto& m : list) {
    if (m.Level > level) break;
    inForce = &m;
  }
  return inForce;
}

VelloranRules GetVelloranRules(const RoomCategoryEconomy& economy, const std::vector<VelloranRules>& list, int level,
                               bool useMilestonesOverride) {
  if (list.empty()) return VelloranRules{};
  VelloranRules rule = list.front();
  for (const auto& candidate : list) {
    // With FromLevel 100, 50 and 10, level 30 passes 100 and 50, stops at 10 and takes the rule of
    // 50. Level 200 stops at once and keeps the first.
    if (candidate.FromLevel < level) break;
    rule = candidate;
  }
  if (useMilestonesOverride) {
    for (const auto& m : economy.UpgradeVelloranOverrides) {
      if (m.Level > level) break;
      // Unlike GetMilestone, an override counts at its own level only and does not carry on to
      // later ones. BottomCap is left as the rule has it.
      if (m.Level == level) {
        rule.A1 = ParamOr(m, 0, rule.A1);
        rule.A2 = ParamOr(m, 1, rule.A2);
        break;
      }
    }
  }
  return rule;
}

VelloranRules GetPriceVelloranRules(const RoomCategoryEconomy& economy, int level) {
  return GetVelloranRules(economy, economy.Price, level, false);
}

bool UsesFirstFloorRule(UpgradeTypes upgradeType) {
  switch (upgradeType) {
    case UpgradeTypes::CoinsPerCycle:
    case UpgradeTypes::LoadCapacity:
    case UpgradeTypes::TotalCapacity:
    case UpgradeTypes::ServiceSpeed:
      return true;
    default:
      return false;
  }
}

VelloranRules GetGenericVelloranRules(const RoomCategoryEconomy& economy, UpgradeTypes upgradeType, int level,
                                      bool isFirstFloorFirstShip) {
  const auto& list = GrowsWithSpeed(upgradeType) ? economy.Speed : economy.Production;
  VelloranRules rule = GetVelloranRules(economy, list, level, true);
  // Applied last, so it also replaces a milestone override; BottomCap still comes from the list.
  // At level 11 the factor is 1.19 - 0.0025 * 10 = 1.165, unless BottomCap is higher.
  if (isFirstFloorFirstShip && UsesFirstFloorRule(upgradeType)) {
    rule.A1 = kFirstFloorA1;
    rule.A2 = kFirstFloorA2;
  }
  return rule;
}

int GetWorkersAmount(const RoomCategoryEconomy& economy, int roomLevel) {
  const FloorHeightMilestone* m = GetMilestone(economy.WorkersAmountMilestones, roomLevel);
  if (m == nullptr || m->Params.empty()) return 0;
  return RoundHalfEvenToInt(m->Params[0]);
}

float GetElevatorBaseSpeed(const RoomCategoryEconomy& economy) {
  const auto& list = economy.MovementSpeedMilestones;
  return list.empty() ? 0.0f : ParamOr(list.front(), 0, 0.0f);
}

int GetElevatorSpeedPeriod(const RoomCategoryEconomy& economy) {
  const auto& list = economy.MovementSpeedMilestones;
  const int period = list.empty() ? 1 : RoundHalfEvenToInt(ParamOr(list.front(), 2, 1.0f));
  return period < 1 ? 1 : period;  // a period below 1 would divide by zero
}

std::optional<float> GetElevatorSpeedIncrement(const RoomCategoryEconomy& economy, int step, int period) {
  const FloorHeightMilestone* m = GetMilestone(economy.MovementSpeedMilestones, step);
  if (m == nullptr) return std::nullopt;
  const float mPeriod = ParamOr(*m, 2, 1.0f);
  // The period must be at least 1 for the remainder. With a period of 10, a milestone whose own
  // period is 5 adds nothing at steps 20 to 24 and its increment at steps 25 to 29.
  if (RoundHalfEvenToInt(mPeriod) == period || mPeriod <= static_cast<float>(step % period))
    return ParamOr(*m, 1, 0.0f);
  return std::nullopt;
}

float GetElevatorMovementSpeed(const RoomCategoryEconomy& economy, int roomLevel) {
  float speed = GetElevatorBaseSpeed(economy);
  const int period = GetElevatorSpeedPeriod(economy);
  // Steps count from 0, so level 0 has the base speed alone. A base of 2 with 0.5 added at each
  // step gives 3.5 at level 3.
  for (int l = 0; l < roomLevel; ++l)
    if (const auto increment = GetElevatorSpeedIncrement(economy, l, period)) speed += *increment;
  return speed;
}

}  // namespace lido
