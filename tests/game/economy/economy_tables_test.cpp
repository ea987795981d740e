// The table-driven economy must give, bit for bit, what the plain step-by-step formulas give.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "economy_fixture.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_reference.h"
#include "game/economy/economy_steps.h"
#include "game/economy/economy_tables.h"
#include "game/progression/player_progress.h"
#include "support/test_support.h"

namespace lido {
namespace {

// Comparing bit patterns is stricter than ==: 0.0 and -0.0 differ here, while two NaNs with the
// same payload match. A float result widens to double exactly, so it can be compared the same way.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The streamed part runs only when the check fails and then evaluates both expressions again, so
// pass calls that can be repeated.
#define EXPECT_SAME_BITS(fast, plain) EXPECT_EQ(Bits(fast), Bits(plain)) << (fast) << " vs " << (plain)

constexpr UpgradeTypes kGrowing[] = {UpgradeTypes::CoinsPerCycle, UpgradeTypes::ServiceSpeed,
                                     UpgradeTypes::LoadCapacity,  UpgradeTypes::TotalCapacity,
                                     UpgradeTypes::HappinessPerMinute, UpgradeTypes::Generic,
                                     UpgradeTypes::Workers,       UpgradeTypes::WorkerSpeed};

// Couples a manager to a random economy and to the state it reads from outside. The progress
// record is shared with the manager and the room callback captures `this`, so a test can change
// the ship or the room count between queries without another Init. A world must stay where it was
// built: a copy's callback would still read the first one's rooms.
struct RandomWorld {
  explicit RandomWorld(std::uint64_t seed) : rng(seed) {
    auto model = std::make_shared<MetaModel>();
    model->EconomyMeta = testing::RandomEconomy(rng);
    meta = model;
    economy.Init(meta);
    economy.SetServices({progress, meta, [this] { return rooms; }});
  }
  int Integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  std::mt19937_64 rng;
  std::shared_ptr<const MetaModel> meta;
  std::shared_ptr<PlayerProgress> progress = std::make_shared<PlayerProgress>();
  EconomyManager economy;
  int rooms = 5;
};

TEST(EconomyTables, ParametersPricesAndRevenuesMatchThePlainFormulas) {
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    RandomWorld world(seed);
    const EconomyReference plain(world.meta->EconomyMeta);
    for (int q = 0; q < 300; ++q) {
      // Levels up and down, so tables are both extended and read back.
      const int level = q % 7 == 0 ? world.Integer(-2, 3) : world.Integer(1, 2000);
      // Zero and negative values come in at two different periods, so low levels meet ordinary
      // floors too; at q = 0, 35, 70 and so on both are drawn from their low ranges.
      const int floor = q % 5 == 0 ? world.Integer(-1, 3) : world.Integer(2, 400);
      const int ship = world.Integer(0, 3);
      const auto category = static_cast<RoomCategory>(world.Integer(0, 4));
      world.progress->SelectedShip = ship;
      world.rooms = world.Integer(1, 40);
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " level " << level << " floor " << floor << " ship " << ship
                                      << " category " << ToString(category));

      for (UpgradeTypes type : kGrowing)
        EXPECT_SAME_BITS(world.economy.GetParameterValue(category, type, level, floor),
                         plain.GetParameterValue(category, type, level, floor, ship));
      // Prices take the floor before the level, parameters the level before the floor. Both are
      // int, so a swap would compile.
      EXPECT_SAME_BITS(world.economy.GetFloorUpgradePrice(category, floor, level),
                       plain.GetFloorUpgradePrice(category, floor, level));
      // Every third query uses a factor of exactly 1; the others lie between 0.01 and 3.00.
      const float k = q % 3 == 0 ? 1.0f : static_cast<float>(world.Integer(1, 300)) / 100.0f;
      EXPECT_SAME_BITS(world.economy.GetFloorRevenue(category, level, floor, k),
                       plain.GetFloorRevenue(category, level, floor, k, ship, world.rooms));
      EXPECT_SAME_BITS(world.economy.GetServiceValueMultiplier(floor), plain.GetServiceValueMultiplier(floor));
      EXPECT_SAME_BITS(world.economy.GetServiceSpeedMultiplier(floor), plain.GetServiceSpeedMultiplier(floor));
      EXPECT_SAME_BITS(world.economy.GetByFloorPriceMultiplier(0, level, floor),
                       plain.GetByFloorPriceMultiplier(level, floor));
    }
  }
}

TEST(EconomyTables, LevelsBeyondTheStoredTablesStillMatch) {
  RandomWorld world(99);
  const EconomyReference plain(world.meta->EconomyMeta);
  // This is 263378, written out rather than derived from EconomyTables::kMaxLevel, so raising that
  // limit past it would leave this test inside the stored range.
  const int level = (1 << 18) + 1234;
  EXPECT_SAME_BITS(world.economy.GetFloorUpgradePrice(RoomCategory::Bank, 3, level),
                   plain.GetFloorUpgradePrice(RoomCategory::Bank, 3, level));
  EXPECT_SAME_BITS(world.economy.GetParameterValue(RoomCategory::Commercial, UpgradeTypes::Generic, level, 5),
                   plain.GetParameterValue(RoomCategory::Commercial, UpgradeTypes::Generic, level, 5, 0));
}

// Rules that still change a little past the stored levels: a list entry and an override that
// only take effect there, and slow growth so that the products stay finite.
TEST(EconomyTables, RisingWalkPastTheStoredLevelsMatchesThePlainFormulas) {
  constexpr int K = EconomyTables::kMaxLevel;
  RoomCategoryEconomy commercial = testing::ExactCommercial();
  // Two entries share the threshold K + 9 with different factors, and the list is not in ascending
  // order, so both sides must also agree on how ties and order are treated.
  commercial.Production = {testing::Rule(K + 9, 1.0f, 0.0f, 1.000002f), testing::Rule(K + 9, 1.0f, 0.0f, 1.000001f),
                           testing::Rule(0, 1.0f, 0.0f, 1.000003f)};
  commercial.Speed = {testing::Rule(0, 1.0f, 0.0f, 1.0000005f)};
  commercial.Price = {testing::Rule(K + 4, 1.0f, 0.0f, 1.000001f), testing::Rule(0, 1.0f, 0.0f, 1.000002f)};
  commercial.UpgradeVelloranOverrides = {{10, {1.5f, 0.0f}}, {K + 5, {1.5f, 0.0f}}};
  RoomCategoryEconomy elevator = commercial;
  elevator.Category = RoomCategory::Elevator;
  // Only the middle value changes at K + 6; the WorkerSpeed check below is there to see it.
  elevator.MovementSpeedMilestones = {{0, {4.0f, 0.25f, 3.0f}}, {K + 6, {4.0f, 0.75f, 3.0f}}};
  auto model = std::make_shared<MetaModel>();
  model->EconomyMeta.RoomCategoryEconomy = {commercial, elevator};
  model->EconomyMeta.FloorEconomy = testing::ExactFloors();
  std::shared_ptr<const MetaModel> meta = model;
  EconomyManager economy;
  economy.Init(meta);
  economy.SetServices({std::make_shared<PlayerProgress>(), meta, [] { return 5; }});
  const EconomyReference plain(meta->EconomyMeta);

  // Up one level at a time across every change, a step back down, then a jump.
  const int levels[] = {K - 1, K, K + 1, K + 2, K + 4, K + 5, K + 6, K + 7, K + 9, K + 10, K + 11, K + 3, K + 40};
  // One manager serves the whole list, so the order matters: K + 3 after K + 11 shows whether
  // state left by higher levels spoils a lower one. The thresholds K + 4, K + 5, K + 6 and K + 9
  // are each asked for exactly and one level later.
  for (int level : levels) {
    SCOPED_TRACE(::testing::Message() << "level K + " << level - K);
    for (int floor : {2, 4}) {
      for (UpgradeTypes type : {UpgradeTypes::CoinsPerCycle, UpgradeTypes::ServiceSpeed, UpgradeTypes::Generic})
        EXPECT_SAME_BITS(economy.GetParameterValue(RoomCategory::Commercial, type, level, floor),
                         plain.GetParameterValue(RoomCategory::Commercial, type, level, floor, 0));
      EXPECT_SAME_BITS(economy.GetFloorUpgradePrice(RoomCategory::Commercial, floor, level),
                       plain.GetFloorUpgradePrice(RoomCategory::Commercial, floor, level));
    }
    EXPECT_SAME_BITS(economy.GetParameterValue(RoomCategory::Elevator, UpgradeTypes::WorkerSpeed, level, 1),
                     plain.GetParameterValue(RoomCategory::Elevator, UpgradeTypes::WorkerSpeed, level, 1, 0));
  }
}

TEST(EconomyTables, EventPricingMatchesThePlainSimulation) {
  testing::CapturedConsole quiet;
  const int minutes[] = {10, 30, 60, 240, 720, 1440};
  for (std::uint64_t seed = 11; seed <= 16; ++seed) {
    RandomWorld world(seed);
    const EconomyReference plain(world.meta->EconomyMeta);
    for (int q = 0; q < 3; ++q) {
      EventPricingStart start;
      start.MinutesDuration = minutes[world.Integer(0, 5)];
      // Case 0 starts at a high level, case 1 has no cash, and case 2 has the happiness tutorial
      // still undone.
      start.Level = q == 0 ? world.Integer(300, 900) : world.Integer(1, 80);
      start.Floor = world.Integer(0, 40);
      // Cash is scaled to the local price, from nothing to 400 times it, so the spending phase
      // varies in length. The floor is raised to 2 for this price only; the simulations still
      // receive 0 or 1.
      const double price = plain.GetFloorUpgradePrice(RoomCategory::Commercial, std::max(start.Floor, 2), start.Level);
      start.Cash = q == 1 ? 0.0 : price * world.Integer(0, 400);
      start.DidHappiness = q != 2;
      const int ship = world.Integer(0, 2);
      world.progress->SelectedShip = ship;
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " case " << q);

      const EventPricingResult fast = world.economy.GenerateEventsPricing(start);
      const EventPricingResult reference = plain.GenerateEventsPricing(start, ship);
      EXPECT_EQ(fast.HighestFloorExpected, reference.HighestFloorExpected);
      ASSERT_EQ(fast.Prices.size(), reference.Prices.size());
      for (std::size_t j = 0; j < fast.Prices.size(); ++j) EXPECT_SAME_BITS(fast.Prices[j], reference.Prices[j]);
    }
  }
}

}  // namespace
// Coins and speeds whose product alone passes every double still give the revenue they stand for;
// below that the formula's own bits are kept.
TEST(EconomyRevenue, StaysFiniteWhereOnlyTheProductOverflows) {
  using economy_steps::Revenue;
  // The product would be 1e400, past the largest double of about 1.8e308. Dividing first gives
  // 1e200 / (1e200 + 6e200) = 1/7, hence 5 * 1e200 / 7.
  EXPECT_DOUBLE_EQ(Revenue(1e200, 1e200, 6.0, 5, 1.0f), 5.0 * 1e200 / 7.0);
  // Here 6e10 vanishes beside 1e300 in the divisor, so the coins cancel and 5 * 1e10 remains.
  EXPECT_DOUBLE_EQ(Revenue(1e300, 1e10, 6.0, 5, 1.0f), 5.0 * 1e10);
  // Infinity times 0 would be NaN, so a zero count needs its own check.
  EXPECT_EQ(Revenue(1e200, 1e200, 6.0, 0, 1.0f), 0.0);
  // An ordinary case, 384 / 64 = 6, compared exactly because the rescaling must not touch it.
  const double c = 16.0, sp = 8.0;
  EXPECT_EQ(Revenue(c, sp, 6.0, 3, 1.0f), c * sp * 3.0 / (c + sp * 6.0));
}

}  // namespace lido
