/*
 * Checks the numbers the economy manager gives for upgrade values, prices, revenues, gems, expert
 * boosts, milestones and cruise happiness, mostly against products worked out by hand. The fixture
 * initialises one manager with the exact configuration and hands it the player's progress, so a
 * test can change the selected ship or a floor and ask again. Answers that may be remembered are
 * compared with those of a newly built manager or with a fresh sum. Doubles are compared exactly
 * where the factors are exact in binary or the expected value repeats the same arithmetic.
 */
#include "game/economy/economy_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "economy_fixture.h"
#include "game/data/meta_model.h"
#include "game/economy/room_category_economy_lookups.h"
#include "game/progression/player_progress.h"
#include "support/test_support.h"

namespace lido {
namespace {

using testing::ExactEconomy;
using testing::Rule;

// The manager shares progress_ with the test, so a new SelectedShip or floor level takes effect
// without another Init. GoogleTest builds a new fixture for each test, so no progress or
// remembered answer passes from one to the next.
class EconomyManagerTest : public ::testing::Test {
 protected:
  // The configuration is completed while it is still mutable; from then on the fixture and the
  // manager use it through meta_, which is const.
  void SetUp() override {
    auto meta = std::make_shared<MetaModel>();
    meta->EconomyMeta = ExactEconomy();
    // A second elevator milestone from level 4: a period of 2 only matches steps with l mod 3 >= 2.
    for (auto& e : meta->EconomyMeta.RoomCategoryEconomy)
      if (e.Category == RoomCategory::Elevator) e.MovementSpeedMilestones.push_back({4, {0.0f, 1.0f, 2.0f}});
    meta->UpgradesMeta = testing::BoostsMeta();
    // Ships are looked up by index, so three entries are needed to select ship 2. Ships 0 and 1
    // keep the default limits.
    meta->ShipsMeta.Ships.resize(3);
    meta->ShipsMeta.Ships[2].MaxFloors = 12;
    meta->ShipsMeta.Ships[2].MaxCapacity = 300;
    ExpertMeta expert;
    expert.Name = "Ada";
    // This links Ada to the start-of-cruise boost, so her level can raise it once she works on the
    // selected ship.
    expert.Parameter = BoostableUpgradeTypes::HappinessAtStartOfCruise;
    meta->RewardsMeta.ArenaExperts.resize(1);
    meta->RewardsMeta.ArenaExperts[0].Experts.push_back(expert);
    meta_ = meta;
    economy_.Init(meta_);
    // The function returning 7 supplies the number of rooms the elevator's trip covers in the
    // revenue test.
    economy_.SetServices({progress_, meta_, [] { return 7; }});
  }

  // Floors are numbered from 1 in the order of the list, so the first entry is floor 1 and the
  // second is floor 2, which has its own growth rule on the first ship. The returned ship is the
  // one held by the progress, so later edits to it reach the manager.
  std::shared_ptr<ShipProgress> ShipWithFloors(int id, std::initializer_list<std::pair<const char*, int>> floors) {
    auto ship = progress_->CreateNewShipProgress(id);
    int number = 1;
    for (const auto& [category, level] : floors) {
      auto floor = std::make_shared<FloorProgression>();
      floor->RoomCategory = category;
      floor->Level = level;
      ship->Floors[number++] = floor;
    }
    return ship;
  }

  // Level comes before floor here, while GetFloorUpgradePrice takes the floor first. Both are
  // plain ints, so the compiler will not notice a swap.
  double Value(UpgradeTypes type, int level, int floor, RoomCategory category = RoomCategory::Commercial) {
    return economy_.GetParameterValue(category, type, level, floor);
  }

  std::shared_ptr<const MetaModel> meta_;
  std::shared_ptr<PlayerProgress> progress_ = std::make_shared<PlayerProgress>();
  EconomyManager economy_;
};

// Floor f takes f - 2 steps, so floors up to 2 have the factor 1. Floor 4 takes two: 2 x 4 = 8 for
// value and 0.5 x 0.25 = 0.125 for speed.
TEST_F(EconomyManagerTest, FloorMultipliersMultiplyTheStepsAndWrapOverTheLastFive) {
  // Steps: load 2, 4, 8, 16, 32; speed 0.5, 0.25, 0.125, 2, 4; price as load.
  const struct {
    int floor;
    double value, speed;
  } cases[] = {
      {0, 1, 1}, {2, 1, 1}, {3, 2, 0.5}, {4, 8, 0.125},
      {7, 32768, 0.125},   // steps 0..4, the last through the wrap
      {8, 65536, 0.0625},  // step 5 wraps to entry 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(economy_.GetServiceValueMultiplier(c.floor), c.value) << c.floor;
    EXPECT_EQ(economy_.GetServiceSpeedMultiplier(c.floor), c.speed) << c.floor;
  }
  // The price wrap follows the level priced, not the step.
  EXPECT_EQ(economy_.GetByFloorPriceMultiplier(0, 7, 7), 2.0 * 4 * 8 * 16 * 8);
  // Floor 8 takes six steps. Four come straight from the list and the last two both use entry 5
  // mod 5 = 0, worth 2; level 7 above selects entry 2, worth 8.
  EXPECT_EQ(economy_.GetByFloorPriceMultiplier(0, 5, 8), 2.0 * 4 * 8 * 16 * 2 * 2);
  // Floor 4 has just two steps, 2 x 4, and neither wraps, so level 9 has no influence.
  EXPECT_EQ(economy_.GetByFloorPriceMultiplier(0, 9, 4), 8.0);
}

// A value is the base times the floor multiplier, then one factor for each level from 2 up. Level
// 1 therefore shows the starting value alone.
TEST_F(EconomyManagerTest, GrowingParametersStartFromTheirBaseAndMultiplyPerLevel) {
  EXPECT_EQ(Value(UpgradeTypes::CoinsPerCycle, 1, 3), 6.0);  // 3 x floor 2
  EXPECT_EQ(Value(UpgradeTypes::CoinsPerCycle, 2, 3), 7.5);  // once x max(BottomCap, A1)
  EXPECT_EQ(Value(UpgradeTypes::LoadCapacity, 3, 3), 6.0 * 1.25 * 1.25);
  // Floor 4 weighs 2 x 4 = 8, so the start is 3 x 8 = 24.
  EXPECT_EQ(Value(UpgradeTypes::TotalCapacity, 2, 4), 24.0 * 1.25);
  EXPECT_EQ(Value(UpgradeTypes::ServiceSpeed, 1, 3), 0.25);
  EXPECT_EQ(Value(UpgradeTypes::ServiceSpeed, 2, 3), 0.375);
  // The floor does not weigh on happiness: floor 2 gives the same 25 in the test of the first
  // ship.
  EXPECT_EQ(Value(UpgradeTypes::HappinessPerMinute, 2, 3), 25.0);
  // Generic starts from 1 and ignores floor 9, leaving 1.25 x 1.25.
  EXPECT_EQ(Value(UpgradeTypes::Generic, 3, 9), 1.5625);
  // The override at 10 sets A1 = 1 there, the one at 25 A1 = 2, at those levels only.
  EXPECT_EQ(Value(UpgradeTypes::Generic, 10, 3) / Value(UpgradeTypes::Generic, 9, 3), 1.0);
  // Dividing by the value one level lower isolates the factor of a single level, here the 2 of the
  // override.
  EXPECT_EQ(Value(UpgradeTypes::Generic, 25, 3) / Value(UpgradeTypes::Generic, 24, 3), 2.0);
  EXPECT_EQ(Value(UpgradeTypes::Generic, 26, 3) / Value(UpgradeTypes::Generic, 25, 3), 1.25);
}

TEST_F(EconomyManagerTest, BottomCapHoldsTheFactorUp) {
  EconomyMeta meta = ExactEconomy();
  meta.RoomCategoryEconomy[0].Production = {Rule(0, 1.2f, 0.1f, 1.05f)};
  EconomyManager economy;
  // No services are set on this manager; parameter values can be asked for after Init alone.
  economy.Init(meta, {}, {});
  const double l2 = economy.GetParameterValue(RoomCategory::Commercial, UpgradeTypes::Generic, 2, 3);
  const double l4 = economy.GetParameterValue(RoomCategory::Commercial, UpgradeTypes::Generic, 4, 3);
  // The subtraction is done in float and widened afterwards. Done in double it would give a
  // slightly different number and the exact comparison would fail.
  EXPECT_EQ(l2, static_cast<double>(1.2f - 0.1f));  // A1 - A2 x (2 - 1)
  EXPECT_EQ(l4, l2 * static_cast<double>(1.05f) * static_cast<double>(1.05f));  // 1.0 and 0.9 are below the cap
}

TEST_F(EconomyManagerTest, ShipIndexTriplesCoinsAndSpeedPerShip) {
  // The three values are read before the selection changes, while ship 0 is selected, and serve as
  // the baseline.
  const double coins0 = Value(UpgradeTypes::CoinsPerCycle, 5, 3);
  const double speed0 = Value(UpgradeTypes::ServiceSpeed, 5, 3);
  const double load0 = Value(UpgradeTypes::LoadCapacity, 5, 3);
  progress_->SelectedShip = 2;
  // The factor is 3 to the power of the ship's index, so ship 2 gives 3 x 3 = 9.
  EXPECT_EQ(Value(UpgradeTypes::CoinsPerCycle, 5, 3), 9 * coins0);
  EXPECT_EQ(Value(UpgradeTypes::ServiceSpeed, 5, 3), 9 * speed0);
  EXPECT_EQ(Value(UpgradeTypes::LoadCapacity, 5, 3), load0);
  // These two come from the selected ship's own limits, not from a growth rule.
  EXPECT_EQ(Value(UpgradeTypes::Floors, 1, 3), 12.0);
  EXPECT_EQ(Value(UpgradeTypes::TotalGuests, 1, 3), 300.0);
}

TEST_F(EconomyManagerTest, FirstShipsFloorTwoGrowsWithItsOwnRule) {
  // The rule is 1.19 - 0.0025 x (level - 1), worked out in float: about 1.1875 for level 2 and
  // 1.185 for level 3. It replaces the configured 1.25 and 1.5 alike.
  const double step2 = 1.19f - 0.0025f * 1.0f;
  const double step3 = 1.19f - 0.0025f * 2.0f;
  EXPECT_EQ(Value(UpgradeTypes::CoinsPerCycle, 2, 2), 3.0 * step2);
  EXPECT_EQ(Value(UpgradeTypes::CoinsPerCycle, 3, 2), 3.0 * step2 * step3);
  EXPECT_EQ(Value(UpgradeTypes::ServiceSpeed, 2, 2), 0.5 * step2);
  EXPECT_EQ(Value(UpgradeTypes::TotalCapacity, 2, 2), 3.0 * step2);
  // ... even at an override's level, while other parameters, prices and other ships keep theirs.
  EXPECT_EQ(Value(UpgradeTypes::CoinsPerCycle, 25, 2) / Value(UpgradeTypes::CoinsPerCycle, 24, 2),
            static_cast<double>(1.19f - 0.0025f * 24.0f));
  EXPECT_EQ(Value(UpgradeTypes::HappinessPerMinute, 2, 2), 25.0);
  // The price keeps its configured factor: 100 x 2 x 2 for level 3, with no floor weight on floor
  // 2.
  EXPECT_EQ(economy_.GetFloorUpgradePrice(RoomCategory::Commercial, 2, 3), 400.0);
  progress_->SelectedShip = 1;
  // Ship 1 starts from 3 x 3 = 9 and grows by the ordinary 1.25.
  EXPECT_EQ(Value(UpgradeTypes::CoinsPerCycle, 2, 2), 9.0 * 1.25);

  // Its BottomCap still applies.
  EconomyMeta capped = ExactEconomy();
  // The cap of 1.3 lies above the roughly 1.1875 of the floor's own rule, so it decides the
  // factor.
  capped.RoomCategoryEconomy[0].Production = {Rule(0, 1.25f, 0.0f, 1.3f)};
  EconomyManager economy;
  economy.Init(capped, {}, {});
  EXPECT_EQ(economy.GetParameterValue(RoomCategory::Commercial, UpgradeTypes::CoinsPerCycle, 2, 2),
            3.0 * static_cast<double>(1.3f));
}

TEST_F(EconomyManagerTest, WorkersAndSpeeds) {
  // Workers milestones 2 from level 1, 2.5 from 10, 3.5 from 20: halves go to even.
  EXPECT_EQ(Value(UpgradeTypes::Workers, 0, 3), 2.0);
  EXPECT_EQ(Value(UpgradeTypes::Workers, 9, 3), 2.0);
  // The pair of 2.5 giving 2 here and 3.5 giving 4 below is what shows half-to-even: rounding
  // halves up would give 3 here, cutting them off would give 3 below.
  EXPECT_EQ(Value(UpgradeTypes::Workers, 10, 3), 2.0);
  EXPECT_EQ(Value(UpgradeTypes::Workers, 20, 3), 4.0);
  // By level 40 the base 4 has gained 2, the worth of four steps of 0.5, so the gain has stopped
  // long before.
  EXPECT_EQ(Value(UpgradeTypes::WorkerSpeed, 40, 3), 6.0);
  // Elevator: 4, +0.5 for steps 0..3, then +1 for the steps 5 and 8 (l mod 3 = 2).
  EXPECT_EQ(Value(UpgradeTypes::WorkerSpeed, 0, 1, RoomCategory::Elevator), 4.0);
  EXPECT_EQ(Value(UpgradeTypes::WorkerSpeed, 1, 1, RoomCategory::Elevator), 4.5);
  // Steps 0 to 3 each add 0.5, so 4 + 4 x 0.5 = 6. Level 10 then adds 1 for step 5 and 1 for step
  // 8.
  EXPECT_EQ(Value(UpgradeTypes::WorkerSpeed, 4, 1, RoomCategory::Elevator), 6.0);
  EXPECT_EQ(Value(UpgradeTypes::WorkerSpeed, 10, 1, RoomCategory::Elevator), 8.0);
}

TEST_F(EconomyManagerTest, UpgradePricesAndDiscount) {
  EXPECT_EQ(economy_.GetFloorUpgradePrice(RoomCategory::Commercial, 2, 1), 100.0);  // the bare base price
  // Level 4 is three factors above the base: 100 x 2 x 2 x 2.
  EXPECT_EQ(economy_.GetFloorUpgradePrice(RoomCategory::Commercial, 2, 4), 800.0);
  // Floor 3 weighs 2 at level 1, doubling the base price. Buying floor 4 below likewise costs 100
  // x 8.
  EXPECT_EQ(economy_.GetFloorUpgradePrice(RoomCategory::Commercial, 3, 1), 200.0);
  EXPECT_EQ(economy_.GetFloorPurchasePrice(4), 800.0);
  // Other categories are not weighted by floor.
  EXPECT_EQ(economy_.GetFloorUpgradePrice(RoomCategory::Elevator, 7, 3), 400.0);
  EXPECT_EQ(economy_.GetFloorUpgradePrice(RoomCategory::Bank, 2, 3), 0.0);  // no such category
  // The discount is a percentage: 200 less a quarter of it.
  EXPECT_EQ(economy_.ApplyDiscount(200.0, 25.0f), 150.0);
}

// Prices asked again, in another order and across more keys than are remembered, are the prices a
// manager that never answered before gives.
TEST_F(EconomyManagerTest, PricesAskedAgainAreThePricesAskedFirst) {
  // Two categories, ten floors and thirty levels make 600 keys.
  std::vector<std::tuple<RoomCategory, int, int>> keys;
  for (RoomCategory category : {RoomCategory::Commercial, RoomCategory::Elevator})
    for (int floor = 1; floor <= 30; floor += 3)
      for (int level = 1; level <= 60; level += 2) keys.emplace_back(category, floor, level);
  // This pass only fills whatever the manager remembers; the comparison comes after it.
  for (const auto& [category, floor, level] : keys) economy_.GetFloorUpgradePrice(category, floor, level);
  // Going backwards in strides of 7 asks for the keys in an order unlike the first pass.
  for (auto it = keys.rbegin(); it != keys.rend(); it += 7) {
    const auto [category, floor, level] = *it;
    // Building a manager for each key ensures that its answer is worked out and not recalled.
    EconomyManager fresh;
    fresh.Init(meta_);
    fresh.SetServices({progress_, meta_, [] { return 7; }});
    EXPECT_EQ(economy_.GetFloorUpgradePrice(category, floor, level), fresh.GetFloorUpgradePrice(category, floor, level))
        << static_cast<int>(category) << " floor " << floor << " level " << level;
    // Moving an iterator past rend is undefined, so the loop ends while at most seven keys remain
    // instead of taking another stride.
    if (keys.rend() - it <= 7) break;
  }
}

TEST_F(EconomyManagerTest, ParametersAskedAgainAreTheParametersOfTheSelectedShip) {
  using U = UpgradeTypes;
  std::vector<std::tuple<RoomCategory, U, int, int>> keys;
  for (RoomCategory category : {RoomCategory::Commercial, RoomCategory::Bank})
    for (U type : {U::CoinsPerCycle, U::ServiceSpeed, U::LoadCapacity, U::HappinessPerMinute})
      for (int floor : {1, 2, 3, 17})
        for (int level : {1, 2, 9, 40}) keys.emplace_back(category, type, level, floor);
  // Coming back to ship 0 after ship 1 would expose a value remembered for the wrong ship. Coins
  // and speed differ between the two, and floor 2 also changes its growth rule.
  for (int ship : {0, 1, 0}) {
    progress_->SelectedShip = ship;
    EconomyManager fresh;
    fresh.Init(meta_);
    fresh.SetServices({progress_, meta_, [] { return 7; }});
    for (const auto& [category, type, level, floor] : keys)
      for (int ask = 0; ask < 2; ++ask)
        EXPECT_EQ(economy_.GetParameterValue(category, type, level, floor),
                  fresh.GetParameterValue(category, type, level, floor))
            << "ship " << ship << " type " << static_cast<int>(type) << " floor " << floor << " level " << level;
  }
}

// A worker's cycle is C / Sp plus the travel time T, here 6 / 0.25 + 6 = 30 seconds. The revenue
// is workers x C over that cycle, and the last argument scales it, so 2 doubles 0.4 to 0.8.
TEST_F(EconomyManagerTest, RevenuesOfFloorsShipsAndTheFleet) {
  // Floor 3, level 1: C = 6, Sp = 0.25, T = 6, 2 workers: 2 x 6 / (24 + 6).
  EXPECT_DOUBLE_EQ(economy_.GetFloorRevenue(RoomCategory::Commercial, 1, 3, 1.0f), 0.4);
  EXPECT_DOUBLE_EQ(economy_.GetFloorRevenue(RoomCategory::Commercial, 1, 3, 2.0f), 0.8);
  // Elevator: T is the trip over the 7 rooms, 12 / 4.5 seconds.
  EXPECT_DOUBLE_EQ(economy_.GetFloorRevenue(RoomCategory::Elevator, 1, 3, 1.0f), 3.0 / (6.0 + 0.25 * 12.0 / 4.5));

  ShipWithFloors(0, {{"Bank", 1}, {"Commercial", 1}, {"Commercial", 1}, {"Happiness", 1}});
  ShipWithFloors(1, {{"Bank", 1}, {"Commercial", 1}});
  // Of the four floors, just the commercial ones on 2 and 3 count towards the ship's revenue.
  const double ship0 = economy_.GetFloorRevenue(RoomCategory::Commercial, 1, 2, 1.0f) +
                       economy_.GetFloorRevenue(RoomCategory::Commercial, 1, 3, 1.0f);
  EXPECT_EQ(economy_.GetShipRevenue(0), ship0);
  // A ship the player does not have earns 0.
  EXPECT_EQ(economy_.GetShipRevenue(5), 0.0);
  // Ship 1's floor is valued like one of ship 0, since the per-ship factor follows the selected
  // ship and not the owner.
  EXPECT_EQ(economy_.GetAllShipsRevenue(), ship0 + economy_.GetFloorRevenue(RoomCategory::Commercial, 1, 2, 1.0f));
}

TEST_F(EconomyManagerTest, FleetRevenueFollowsEveryChangeAfterBeingAsked) {
  auto ship0 = ShipWithFloors(0, {{"Bank", 1}, {"Commercial", 1}, {"Commercial", 4}});
  auto ship1 = ShipWithFloors(1, {{"Bank", 1}, {"Commercial", 2}});
  // What the floors make now, each worked out afresh on the selected ship, summed ship by ship.
  const auto expected = [&] {
    // Floors are summed per ship first and the ships afterwards. Floating-point sums depend on
    // their order, so another grouping could break the exact comparison.
    double fleet = 0.0;
    for (const auto& ship : {ship0, ship1}) {
      double sum = 0.0;
      for (const auto& [floor, progression] : ship->Floors)
        if (progression->RoomCategory == "Commercial")
          sum += economy_.GetFloorRevenue(RoomCategory::Commercial, progression->Level, floor, 1.0f);
      fleet += sum;
    }
    return fleet;
  };
  // The changes build on one another, so the order matters: each is applied to the state the
  // previous ones left.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a floor upgraded", [&] { ship0->Floors[2]->Level = 9; }},
      {"a floor upgraded back", [&] { ship0->Floors[2]->Level = 1; }},
      {"a floor added",
       [&] {
         // Floor 7 leaves a gap after floor 2, so the floor's number has to come from its key and
         // not from its position. The record must be stored before its fields are set.
         ship1->Floors[7] = std::make_shared<FloorProgression>();
         ship1->Floors[7]->RoomCategory = "Commercial";
         ship1->Floors[7]->Level = 3;
       }},
      {"another ship selected", [&] { progress_->SelectedShip = 1; }},
      {"a floor no longer commercial", [&] { ship0->Floors[3]->RoomCategory = "Happiness"; }},
  };
  // Asking once before the changes gives the manager an answer it could wrongly keep.
  EXPECT_EQ(economy_.GetAllShipsRevenue(), expected());
  for (const auto& [change, apply] : changes) {
    apply();
    EXPECT_EQ(economy_.GetAllShipsRevenue(), expected()) << change;
    EXPECT_EQ(economy_.GetAllShipsRevenue(), expected()) << change << ", asked again";
  }
}

TEST_F(EconomyManagerTest, OfflineRevenueIsTheSlowestStage) {
  ShipWithFloors(0, {{"Commercial", 1}, {"Commercial", 1}, {"Commercial", 1}});  // no bank: it earns nothing
  testing::CapturedConsole console;
  // With no bank that stage carries nothing, and the slowest stage sets the result whatever the
  // commercial floors make.
  EXPECT_EQ(economy_.GetOfflineShipRevenue(0), 0.0);
  ASSERT_EQ(console.lines.size(), 1u);
  // Calling rfind with position 0 tests for a prefix. The amounts for the floors and the elevator
  // are left unchecked.
  EXPECT_EQ(console.lines[0].text.rfind("rev: coin floors: ", 0), 0u);
  EXPECT_NE(console.lines[0].text.find(", bank: 0, elevator: "), std::string::npos);
}

TEST_F(EconomyManagerTest, GemPrices) {
  // Price over revenue is the number of seconds of income to buy, and the gems stay between 1 and
  // 100000. A price of 0 or less gives 1 even without income, and in the last case the quotient
  // overflows a double yet still ends at the cap.
  const struct {
    double price, revenue;
    int gems;
  } cases[] = {
      {1000, 1, 12},       // a price worth 1000 seconds of income
      {2000, 2, 12},
      {1e30, 1, 100000},   // capped
      {1, 1, 1},           // never below one
      {0, 1, 1},           // 0 / 0 in the formula
      {-50, 1, 1},
      {500, 0, 100000},    // no income at all
      {0, 0, 1},
      {1e300, 1e-300, 100000},
  };
  for (const auto& c : cases) EXPECT_EQ(EconomyManager::GemPriceForRevenue(c.price, c.revenue), c.gems) << c.price;

  ShipWithFloors(0, {{"Bank", 1}, {"Commercial", 1}, {"Commercial", 1}});
  // The price is built from the current revenue, so it is worth 1000 seconds whatever the floors
  // make.
  EXPECT_EQ(economy_.GetGemPrice(1000 * economy_.GetAllShipsRevenue()), 12);
  EXPECT_EQ(economy_.GetHappinessEventGemPrice(0), 5);
  EXPECT_EQ(economy_.GetHappinessEventGemPrice(2), 20);
  // There are three costs, so index 7 takes the last one.
  EXPECT_EQ(economy_.GetHappinessEventGemPrice(7), 20);
}

TEST_F(EconomyManagerTest, ExpertBoostsAndUpgrades) {
  using B = BoostableUpgradeTypes;
  // The level multiplies the increment in full: 20 + 3 x 5 = 35, and 20 + 3 x 10 = 50 with the
  // favorite increment below.
  EXPECT_EQ(economy_.GetExpertBoostParameterByLevel(B::HappinessAtStartOfCruise, 3, false), 35.0f);
  EXPECT_EQ(economy_.GetExpertBoostParameterByLevel(B::HappinessAtStartOfCruise, 3, true), 50.0f);
  // With no expert at work the boost stays at its base value.
  EXPECT_EQ(economy_.GetBoostableUpgradeTypeForCurrentShip(B::HappinessAtStartOfCruise, false), 20.0f);

  // An owned expert in a room of another ship gives nothing here; on the selected ship its level counts.
  progress_->Inventory->AddExpert("Ada", 1, 0)->Level = 4;
  ShipWithFloors(0, {{"Bank", 1}, {"Commercial", 1}});
  auto other = ShipWithFloors(1, {{"Bank", 1}, {"Commercial", 1}});
  other->Floors[2]->AddExpert("Ada");
  EXPECT_EQ(economy_.GetBoostableUpgradeTypeForCurrentShip(B::HappinessAtStartOfCruise, false), 20.0f);
  progress_->SelectedShip = 1;
  // Ada's level 4 from the inventory now counts: 20 + 4 x 5 = 40.
  EXPECT_EQ(economy_.GetBoostableUpgradeTypeForCurrentShip(B::HappinessAtStartOfCruise, false), 40.0f);

  EXPECT_EQ(economy_.GetCollectionRequirement(Rarity::Epic, 1), 4);
  EXPECT_EQ(economy_.GetCollectionRequirement(Rarity::Epic, 2), 8);
  // The table has rows for levels 1 and 2. Past them the requirement is 2, not the last row's 8,
  // while the prices below fall to 0.
  EXPECT_EQ(economy_.GetCollectionRequirement(Rarity::Epic, 3), 2);
  EXPECT_EQ(economy_.GetExpertUpgradePrice(Rarity::Rare, 2), 200.0f);
  EXPECT_EQ(economy_.GetExpertUpgradePrice(Rarity::Legendary, 1), 40.0f);
  EXPECT_EQ(economy_.GetExpertUpgradePrice(Rarity::Common, 3), 0.0f);
  EXPECT_EQ(economy_.GetExpertUpgradePrice(Rarity::Common, 0), 0.0f);
}

TEST_F(EconomyManagerTest, UpgradeMilestones) {
  // Overrides at 10, 25 and 50.
  const struct {
    // A level below 50 gets the next override above it, so 10 already looks to 25. Level 50 still
    // reports itself. Past the overrides the milestones are multiples of 50 with index range / 50
    // + 2: level 51 gives 100 and 4.
    int level, range, index;
  } cases[] = {{1, 10, 0}, {10, 25, 1}, {49, 50, 2}, {50, 50, 2}, {51, 100, 4}, {120, 150, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(economy_.GetUpgradeMilesoneRangeByRoomLevel(RoomCategory::Commercial, c.level), c.range) << c.level;
    EXPECT_EQ(economy_.GetMilestoneIndexOfRoomLevel(RoomCategory::Commercial, c.level), c.index) << c.level;
  }
  // A negative index means no milestone and gives level 0.
  EXPECT_EQ(economy_.GetUpgradeMilestoneByMilestoneIndex(RoomCategory::Commercial, -1), 0);
  EXPECT_EQ(economy_.GetUpgradeMilestoneByMilestoneIndex(RoomCategory::Commercial, 0), 10);
  EXPECT_EQ(economy_.GetUpgradeMilestoneByMilestoneIndex(RoomCategory::Commercial, 2), 50);
  EXPECT_EQ(economy_.GetUpgradeMilestoneByMilestoneIndex(RoomCategory::Commercial, 4), 100);
  // The next multiple of 50, 2147483650, does not fit in an int, so the result stops at the
  // largest int.
  EXPECT_EQ(economy_.GetUpgradeMilesoneRangeByRoomLevel(RoomCategory::Commercial, 2147483600), 2147483647);
}

TEST_F(EconomyManagerTest, HappinessOfCruises) {
  // The durations stand on both sides of each limit, and the limit itself belongs to the lower
  // group: 15 minutes still need 4 events, 16 need 6.
  const std::pair<int, int> events[] = {{10, 4},  {15, 4},  {16, 6},  {30, 6},  {31, 8},   {60, 8},  {61, 10},
                                        {240, 10}, {241, 11}, {480, 11}, {481, 12}, {720, 12}, {721, 14}};
  CruiseData cruise;
  for (const auto& [minutes, count] : events) {
    cruise.MinutesDuration = minutes;
    EXPECT_EQ(economy_.GetHappinessEventsRequirementForCruise(cruise), count) << minutes;
  }

  cruise.MinutesDuration = 60;
  // An hour needs 8 events, and 8 x 200 = 1600 is divided by 0.75 to give the cap.
  const float cap = economy_.GetMaxHappinessCapForCruise(cruise);  // no current cruise record
  EXPECT_NEAR(cap, 2133.33f, 0.01f);
  EXPECT_EQ(cap, 1600.0f / 0.75f);
  // A quarter of the cap, about 533.33, is raised by 20 percent to 640. The operations keep this
  // order because float rounding depends on it.
  EXPECT_EQ(economy_.GetStartingHappinessForCruise(cruise), cap * 0.25f * 120.0f / 100.0f);
  EXPECT_EQ(economy_.GetHappinessCoinPentalyThresholdForCruise(cruise), cap * 0.25f - 100.0f);
  EXPECT_EQ(economy_.HappinessGeneratedFromEvent(), 200.0f);
  EXPECT_EQ(economy_.HappinessReducedFromNewFloor(), 40.0f);

  auto ship = ShipWithFloors(0, {{"Bank", 1}});
  ship->CurrentCruiseProgression = std::make_shared<CruiseProgression>();
  // With a cruise under way on the selected ship, the expected floor count of 10 raises the cap by
  // 500 for the same duration.
  ship->CurrentCruiseProgression->ExpectedFloorAtCruiseEnd = 10;
  EXPECT_EQ(economy_.GetMaxHappinessCapForCruise(cruise), 500.0f + 1600.0f / 0.75f);
}

TEST(EconomyManagerInit, ACategoryListedTwiceFails) {
  EconomyMeta meta = ExactEconomy();
  // Appending a copy of the vector's own element is allowed by the standard, even when the storage
  // has to grow.
  meta.RoomCategoryEconomy.push_back(meta.RoomCategoryEconomy[0]);
  EconomyManager economy;
  EXPECT_THROW(economy.Init(meta, {}, {}), std::invalid_argument);
}

TEST(RoomCategoryEconomyLookups, RuleSelectionStopsAtTheFirstRuleBelowTheLevel) {
  RoomCategoryEconomy e;
  // The rules stand in descending order. The scan stops at the first one starting below the level
  // and takes the rule before it: for level 7 that is the rule from 5, so the one from 10 applies.
  // With none before it the first is used, as for 12; with none below the level the last is, as
  // for 1.
  const std::vector<VelloranRules> list = {Rule(10, 2.0f, 0, 1), Rule(5, 3.0f, 0, 1), Rule(1, 4.0f, 0, 1)};
  const std::pair<int, float> cases[] = {{1, 4.0f}, {3, 3.0f}, {5, 3.0f}, {7, 2.0f}, {12, 2.0f}};
  for (const auto& [level, a1] : cases) EXPECT_EQ(GetVelloranRules(e, list, level, false).A1, a1) << level;

  // Milestones are ascending, unlike the rules above, and the last one reached is in force. A
  // level below the first still gets the first, so the pointer can be dereferenced for level 0.
  const std::vector<FloorHeightMilestone> milestones = {{5, {1}}, {10, {2}}, {20, {3}}};
  const std::pair<int, float> inForce[] = {{0, 1}, {5, 1}, {9, 1}, {10, 2}, {25, 3}};
  for (const auto& [level, param] : inForce) EXPECT_EQ(GetMilestone(milestones, level)->Params[0], param) << level;
}

}  // namespace
}  // namespace lido
