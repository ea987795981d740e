/*
 * Answers growth, floor, worker and elevator queries from tables that fill on demand. A growth
 * query goes from a category index to its economy, looked up once, then to a table of factors by
 * level, and a chain multiplies those factors onto its start one level at a time. Levels and
 * floors past the storage limits are computed on request, with chains and elevator speeds resuming
 * from the last level reached there. The order of multiplications and additions matters
 * throughout, since regrouping them could change the last bits of a result.
 */
#include "game/economy/economy_tables.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "game/economy/economy_steps.h"
#include "game/economy/room_category_economy_lookups.h"

namespace lido {

using namespace economy_steps;

namespace {

bool IsCategoryIndex(int category) { return category >= 0 && category < 5; }

// The selection the plain formulas make for a growth kind.
VelloranRules SelectRule(const RoomCategoryEconomy& e, EconomyTables::Growth growth, int level) {
  using Growth = EconomyTables::Growth;
  switch (growth) {
    case Growth::Price: return GetPriceVelloranRules(e, level);
    case Growth::Speed: return GetGenericVelloranRules(e, UpgradeTypes::ServiceSpeed, level, false);
    case Growth::Production: return GetGenericVelloranRules(e, UpgradeTypes::CoinsPerCycle, level, false);
    case Growth::SpeedFirstFloor: return GetGenericVelloranRules(e, UpgradeTypes::ServiceSpeed, level, true);
    case Growth::ProductionFirstFloor: return GetGenericVelloranRules(e, UpgradeTypes::CoinsPerCycle, level, true);
  }
  return VelloranRules{};
}

// Price chains hold the factor of level N - 1 at level N; parameter chains the factor of level L.
int FactorLevelOfIndex(EconomyTables::Growth growth, std::size_t index) {
  // For Price, index 1 (level 2) takes the factor of level 1; for the other growths it takes the
  // factor of level 2.
  return static_cast<int>(growth == EconomyTables::Growth::Price ? index : index + 1);
}

}  // namespace

EconomyTables::EconomyTables(const EconomyMeta& economy) : economy_(economy), reference_(economy) {}

// Growth values stay below 8, so each category and growth pair gets its own tag. Starts such as
// 1.0 and 2.0 differ only in their high bits, which the shifts and the multiplication carry down
// into the low ones.
std::size_t EconomyTables::ChainKeyHash::operator()(const ChainKey& k) const noexcept {
  const std::uint64_t tag = static_cast<std::uint64_t>(k.category) * 8u + static_cast<std::uint64_t>(k.growth);
  std::uint64_t h = k.startBits ^ (tag * 0x9E3779B97F4A7C15ull);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

// Does no range check; callers must have passed the index through IsCategoryIndex first.
EconomyTables::PerCategory& EconomyTables::Category(int category) { return categories_[static_cast<std::size_t>(category)]; }

const RoomCategoryEconomy* EconomyTables::Economy(PerCategory& per, int category) {
  // The flag is separate from the pointer so that a category without an economy is not searched
  // for again.
  if (!per.looked) {
    per.economy = economy_.FindCategory(static_cast<RoomCategory>(category));
    per.looked = true;
    if (per.economy != nullptr) {
      // Rule selection walks the lists while FromLevel >= level and the overrides while
      // Level <= level; past every one of them it no longer depends on the level.
      const RoomCategoryEconomy& e = *per.economy;
      // Kept wider than int so that adding 1 to the largest level cannot overflow. With a highest
      // FromLevel of 50 and a highest override Level of 80, the steady level is 81; with empty
      // lists it is 1.
      long long last = 0;
      for (const auto* list : {&e.Price, &e.Speed, &e.Production})
        for (const auto& rule : *list) last = std::max<long long>(last, rule.FromLevel);
      for (const auto& m : e.UpgradeVelloranOverrides) last = std::max<long long>(last, m.Level);
      per.steadyLevel = static_cast<int>(std::min<long long>(last + 1, std::numeric_limits<int>::max()));
      for (std::size_t g = 0; g < per.steadyRules.size(); ++g)
        per.steadyRules[g] = SelectRule(e, static_cast<Growth>(g), per.steadyLevel);
    }
  }
  return per.economy;
}

float EconomyTables::Factor(int category, Growth growth, int level) {
  if (!IsCategoryIndex(category)) return 1.0f;
  PerCategory& per = Category(category);
  const RoomCategoryEconomy* e = Economy(per, category);
  if (e == nullptr) return 1.0f;
  if (level < 0 || level > kMaxLevel) {
    // The steady level is at least 1, so a negative level goes through the full selection instead.
    if (level >= per.steadyLevel) return VelloranFactor(per.steadyRules[static_cast<std::size_t>(growth)], level);
    return VelloranFactor(SelectRule(*e, growth, level), level);
  }
  return FactorTable(per, *e, growth, level)[static_cast<std::size_t>(level)];
}

const std::vector<float>& EconomyTables::FactorTable(PerCategory& per, const RoomCategoryEconomy& e, Growth growth,
                                                     int level) {
  auto& table = per.factors[static_cast<std::size_t>(growth)];
  if (table.size() <= static_cast<std::size_t>(level)) {
    const std::size_t want = static_cast<std::size_t>(level) + 1;
    // The position in the table is the level itself, so filling starts at level 0 and leaves no
    // gaps.
    const VelloranRules& steady = per.steadyRules[static_cast<std::size_t>(growth)];
    // Past the steady level the selection walk would find the same rule at every level.
    for (std::size_t l = table.size(); l < want; ++l) {
      const int lv = static_cast<int>(l);
      table.push_back(VelloranFactor(lv >= per.steadyLevel ? steady : SelectRule(e, growth, lv), lv));
    }
  }
  return table;
}

const std::vector<float>* EconomyTables::FactorsUpTo(int category, Growth growth, int level) {
  if (!IsCategoryIndex(category) || level < 0 || level > kMaxLevel) return nullptr;
  PerCategory& per = Category(category);
  const RoomCategoryEconomy* e = Economy(per, category);
  if (e == nullptr) return nullptr;
  return &FactorTable(per, *e, growth, level);
}

EconomyTables::Chain::Chain(EconomyTables* tables, int category, Growth growth, double start)
    : tables_(tables), category_(category), growth_(growth), values_{start} {}

double EconomyTables::Chain::At(int level) {
  if (level <= 1) return values_.front();
  const int stored = level < kMaxLevel ? level : kMaxLevel;
  const std::size_t index = static_cast<std::size_t>(stored) - 1;
  if (values_.size() <= index) {
    const std::size_t before = values_.size();
    // Fetching the whole table once spares a lookup per level. The highest factor level needed
    // here is kMaxLevel, which the table still covers, so null means an invalid category or one
    // without an economy, and Factor then gives 1.
    const std::vector<float>* factors = tables_->FactorsUpTo(category_, growth_, FactorLevelOfIndex(growth_, index));
    for (std::size_t i = before; i <= index; ++i) {
      const int factorLevel = FactorLevelOfIndex(growth_, i);
      const float factor = factors != nullptr ? (*factors)[static_cast<std::size_t>(factorLevel)]
                                              : tables_->Factor(category_, growth_, factorLevel);
      values_.push_back(values_.back() * static_cast<double>(factor));
    }
    // Counts across all chains, which is the total Trim compares with its budget.
    tables_->chainValues_ += values_.size() - before;
  }
  if (level == stored) return values_[index];
  // Past the stored levels the product goes on in the same order, without being kept.
  std::size_t from = index + 1;
  double value = values_[index];
  // A tail at level T already includes the factor of index T - 1, so the product resumes at index
  // T: going from level 262150 to 262152 applies indices 262150 and 262151. A request below the
  // tail starts again from the last stored value.
  if (tailLevel_ > stored && tailLevel_ <= level) {
    from = static_cast<std::size_t>(tailLevel_);
    value = tailValue_;
  }
  for (std::size_t i = from; i < static_cast<std::size_t>(level); ++i)
    value *= static_cast<double>(tables_->Factor(category_, growth_, FactorLevelOfIndex(growth_, i)));
  tailLevel_ = level;
  tailValue_ = value;
  return value;
}

EconomyTables::Chain& EconomyTables::GetChain(int category, Growth growth, double start) {
  // Keying on the bits makes a lookup exact: 0.0 and -0.0 get separate chains, and a NaN start
  // finds its own chain again, which comparing doubles would prevent.
  const ChainKey key{std::bit_cast<std::uint64_t>(start), category, growth};
  auto it = chains_.find(key);
  if (it == chains_.end()) {
    // Inserting into an unordered_map leaves references to existing elements valid, so chains
    // handed out earlier survive this. The count then rises by one for the start value the new
    // chain holds.
    it = chains_.emplace(key, Chain(this, category, growth, start)).first;
    ++chainValues_;
  }
  return it->second;
}

void EconomyTables::Trim() {
  if (chainValues_ <= kMaxChainValues) return;
  // The factor tables stay, so a chain built again only repeats its multiplications.
  chains_.clear();
  chainValues_ = 0;
}

namespace {

// table[F] = table[F - 1] x step(F - 3), from table[0..2] = 1: the plain product of the steps.
template <typename StepFactor>
double FloorProduct(std::vector<double>& table, int floor, int maxFloor, StepFactor step) {
  if (floor < 3) return 1.0;
  // The three ones stand for floors 0 to 2 and give floor 3 a predecessor to multiply. Floor 5,
  // for example, is step 0 times step 1 times step 2.
  if (table.empty()) table.assign(3, 1.0);
  const int stored = floor < maxFloor ? floor : maxFloor;
  if (table.size() <= static_cast<std::size_t>(stored)) {
    for (int f = static_cast<int>(table.size()); f <= stored; ++f) table.push_back(table.back() * step(f - 3));
  }
  double value = table[static_cast<std::size_t>(stored)];
  // Floors past the limit are multiplied from the last stored one on every call, with no tail
  // kept.
  for (int f = stored + 1; f <= floor; ++f) value *= step(f - 3);
  return value;
}

}  // namespace

double EconomyTables::ServiceValueMultiplier(int floor) {
  const auto& steps = economy_.FloorEconomy;
  if (steps.empty()) return 1.0;
  return FloorProduct(valueMultiplier_, floor, kMaxFloor, [&steps](int i) -> double {
    // With 8 entries, steps 0 to 6 use their own entry, step 7 wraps to entry 3 + 7 % 5 = 5 and
    // step 8 to entry 6.
    return steps[FloorStepEntry(i, steps.size())].LoadCapacity;
  });
}

double EconomyTables::ServiceSpeedMultiplier(int floor) {
  const auto& steps = economy_.FloorEconomy;
  if (steps.empty()) return 1.0;
  return FloorProduct(speedMultiplier_, floor, kMaxFloor, [&steps](int i) -> double {
    return steps[FloorStepEntry(i, steps.size())].ServiceSpeed;
  });
}

double EconomyTables::PriceMultiplier(int roomLevel, int floor) {
  const auto& steps = economy_.FloorEconomy;
  if (steps.empty()) return 1.0;
  const int period = steps.size() < 5 ? static_cast<int>(steps.size()) : 5;
  // Levels with equal residues pick the same wrap entry, so they share one table, and passing the
  // residue on instead of the level changes nothing. The second modulo keeps negative levels in
  // range: with a period of 5, level 12 gives 2 and level -1 gives 4.
  const int residue = ((roomLevel % period) + period) % period;
  return FloorProduct(priceMultiplier_[static_cast<std::size_t>(residue)], floor, kMaxFloor,
                      [&steps, residue](int i) -> double {
                        return steps[FloorPriceStepEntry(i, steps.size(), residue)].PriceIncrement;
                      });
}

int EconomyTables::Workers(const RoomCategoryEconomy& economy, int roomLevel) {
  const int category = static_cast<int>(economy.Category);
  if (!IsCategoryIndex(category) || roomLevel < 0 || roomLevel > kMaxLevel) return GetWorkersAmount(economy, roomLevel);
  // The table is found by category index alone, so callers must pass the same economy for a given
  // category every time.
  auto& table = Category(category).workers;
  while (table.size() <= static_cast<std::size_t>(roomLevel))
    table.push_back(GetWorkersAmount(economy, static_cast<int>(table.size())));
  return table[static_cast<std::size_t>(roomLevel)];
}

float EconomyTables::ElevatorSpeed(const RoomCategoryEconomy& economy, int roomLevel) {
  const int category = static_cast<int>(economy.Category);
  const auto& list = economy.MovementSpeedMilestones;
  if (!IsCategoryIndex(category) || list.empty() || roomLevel < 0)
    return GetElevatorMovementSpeed(economy, roomLevel);
  PerCategory& per = Category(category);
  auto& table = per.elevatorSpeed;
  // Level 0 is the base speed, and the loop below relies on this entry being there.
  if (table.empty()) table.push_back(GetElevatorBaseSpeed(economy));
  const int period = GetElevatorSpeedPeriod(economy);
  const int stored = roomLevel < kMaxLevel ? roomLevel : kMaxLevel;
  // speed(L) = speed(L - 1) + the increment of step L - 1: the plain loop's additions in order.
  while (table.size() <= static_cast<std::size_t>(stored)) {
    // A table of size 1 holds level 0 only, so the next entry, level 1, adds the increment of step
    // 0. A step without an increment repeats the previous speed.
    const int step = static_cast<int>(table.size()) - 1;
    const auto increment = GetElevatorSpeedIncrement(economy, step, period);
    table.push_back(increment ? table.back() + *increment : table.back());
  }
  if (roomLevel == stored) return table[static_cast<std::size_t>(stored)];
  int step = stored;
  float speed = table[static_cast<std::size_t>(stored)];
  // The speed at level L has steps 0 to L - 1 added, so the tail resumes at step L. A lower level
  // than the tail starts over from the last stored speed.
  if (per.elevatorTailLevel > stored && per.elevatorTailLevel <= roomLevel) {
    step = per.elevatorTailLevel;
    speed = per.elevatorTailSpeed;
  }
  for (; step < roomLevel; ++step)
    if (const auto increment = GetElevatorSpeedIncrement(economy, step, period)) speed += *increment;
  per.elevatorTailLevel = roomLevel;
  per.elevatorTailSpeed = speed;
  return speed;
}

}  // namespace lido
