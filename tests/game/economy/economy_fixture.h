// Hand-made configurations of the economy tests and a random one for comparisons with the plain formulas.
#pragma once

#include <cstdint>
#include <random>

#include "game/data/economy_meta.h"
#include "game/data/upgrades_meta.h"

namespace lido::testing {

// The factor for a level is a1 - a2 x (level - 1), held up to bottomCap. With 1.2, 0.1 and 1.05,
// level 2 gives 1.1 and level 4 gives 1.05 instead of 0.9.
inline VelloranRules Rule(int fromLevel, float a1, float a2, float bottomCap) { return {fromLevel, a1, a2, bottomCap}; }

// A commercial category whose numbers are exact in binary, so products can be checked exactly.
inline RoomCategoryEconomy ExactCommercial() {
  RoomCategoryEconomy e;
  e.Category = RoomCategory::Commercial;
  e.BaseProduction = 3.0f;
  e.BaseSpeed = 0.5f;
  e.BasePrice = 100.0f;
  // With a2 at 0 the factor does not depend on the level, so apart from the overrides below the
  // expected values are plain powers of 1.25, 1.5 and 2.
  e.Production = {Rule(0, 1.25f, 0.0f, 1.0f)};
  e.Speed = {Rule(0, 1.5f, 0.0f, 1.0f)};
  e.Price = {Rule(0, 2.0f, 0.0f, 1.0f)};
  // The amounts 2.5 and 3.5 are halves, which makes the rounding to whole workers visible.
  e.WorkersAmountMilestones = {{1, {2.0f}}, {10, {2.5f}}, {20, {3.5f}}};
  e.MovementSpeedMilestones = {{0, {4.0f, 0.5f, 3.0f}}};
  // An override acts at exactly its own level: factor 1 at 10, 2 at 25, 1 at 50. The same levels
  // double as upgrade milestones.
  e.UpgradeVelloranOverrides = {{10, {1.0f, 0.0f}}, {25, {2.0f, 0.0f}}, {50, {1.0f, 0.0f}}};
  return e;
}

// Five floor steps of distinct powers of two.
inline std::vector<FloorEconomy> ExactFloors() {
  // The last number of a step is its speed; the two before it, equal here, cover load and price. A
  // wrong step shows up in the product, and no rounding hides it.
  return {
      {"2-3", 2.0f, 2.0f, 0.5f},    {"3-4", 4.0f, 4.0f, 0.25f},  {"4-5", 8.0f, 8.0f, 0.125f},
      {"5-6", 16.0f, 16.0f, 2.0f}, {"6-7", 32.0f, 32.0f, 4.0f},
  };
}

inline EconomyMeta ExactEconomy() {
  EconomyMeta meta;
  meta.RoomCategoryEconomy = {ExactCommercial()};
  // The elevator shares the commercial numbers under another category, because Init throws when a
  // category is listed twice. Bank stays absent, which the price test relies on.
  RoomCategoryEconomy elevator = ExactCommercial();
  elevator.Category = RoomCategory::Elevator;
  meta.RoomCategoryEconomy.push_back(elevator);
  meta.FloorEconomy = ExactFloors();
  // Picked by index; an index past the end takes the last cost, 20.
  meta.happinessEventGemCosts = {5, 10, 20};
  // One row per expert level, counted from 1: the collection requirement, then the prices by
  // rarity, with Rare second and Legendary fourth.
  meta.ExpertUpgradeCosts = {{4, 10.0f, 20.0f, 30.0f, 40.0f}, {8, 100.0f, 200.0f, 300.0f, 400.0f}};
  return meta;
}

inline UpgradesMeta BoostsMeta() {
  UpgradesMeta upgrades;
  BoostableParameter start;
  start.ParameterType = BoostableUpgradeTypes::HappinessAtStartOfCruise;
  // At level 3 this boost is worth 20 + 3 x 5 = 35, or 20 + 3 x 10 = 50 for a favorite.
  start.BaseValue = 20.0f;
  start.IncrementPerLevel = 5.0f;
  start.FavoriteIncrementPerLevel = 10.0f;
  BoostableParameter decks;
  decks.ParameterType = BoostableUpgradeTypes::HappinessDecreaseFromDecks;
  decks.BaseValue = 10.0f;
  decks.IncrementPerLevel = 2.0f;
  upgrades.GeneralBoosts = {start, decks};
  return upgrades;
}

// Every category with random rules, milestones and overrides, and 5 to 8 random floor steps.
inline EconomyMeta RandomEconomy(std::mt19937_64& rng) {
  // Draws advance the caller's generator, so repeated calls with the same one give different
  // economies.
  auto real = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto integer = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto rules = [&] {
    std::vector<VelloranRules> list;
    // Start levels are drawn without sorting, so a list may be out of order or hold the same level
    // twice.
    const int n = integer(1, 4);
    for (int i = 0; i < n; ++i)
      list.push_back(Rule(integer(0, 400), real(1.01f, 1.3f), real(0.0f, 0.002f), real(1.0f, 1.08f)));
    return list;
  };
  EconomyMeta meta;
  for (int c = 0; c < 5; ++c) {
    RoomCategoryEconomy e;
    e.Category = static_cast<RoomCategory>(c);
    e.BaseProduction = real(0.5f, 50.0f);
    e.BaseSpeed = real(0.1f, 5.0f);
    e.BasePrice = real(10.0f, 5000.0f);
    e.Production = rules();
    e.Speed = rules();
    e.Price = rules();
    // The level grows by at least 1 per entry, so the three milestone lists below are strictly
    // ascending. Workers start at 1, movement speed at 0 and overrides somewhere from 5 to 30.
    int level = 1;
    for (int i = 0, n = integer(1, 5); i < n; ++i, level += integer(1, 60))
      e.WorkersAmountMilestones.push_back({level, {real(1.0f, 8.0f)}});
    level = 0;
    for (int i = 0, n = integer(1, 4); i < n; ++i, level += integer(1, 80))
      e.MovementSpeedMilestones.push_back({level, {real(1.0f, 6.0f), real(0.0f, 0.7f), real(1.0f, 4.0f)}});
    level = integer(5, 30);
    for (int i = 0, n = integer(1, 12); i < n; ++i, level += integer(1, 120))
      e.UpgradeVelloranOverrides.push_back({level, {real(1.0f, 3.0f), real(0.0f, 0.01f)}});
    meta.RoomCategoryEconomy.push_back(e);
  }
  // At least five steps are made because the floor multipliers wrap over the last five.
  for (int i = 0, n = integer(5, 8); i < n; ++i)
    meta.FloorEconomy.push_back({std::to_string(i), real(1.0f, 1.6f), real(1.0f, 1.4f), real(0.95f, 1.2f)});
  meta.happinessEventGemCosts = {1};
  return meta;
}

}  // namespace lido::testing
