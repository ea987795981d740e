#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/player_progress.h"
#include "support/test_support.h"

namespace lido {
namespace {

using testing::Rule;

// Nothing grows: every commercial floor at every level costs 60 coins and earns 1 coin a second
// (2 workers, 6 coins a cycle at speed 1, 6 seconds of walking), so each floor takes 60 seconds.
std::shared_ptr<MetaModel> FlatModel() {
  RoomCategoryEconomy e;
  e.Category = RoomCategory::Commercial;
  e.BaseProduction = 6.0f;
  e.BaseSpeed = 1.0f;
  e.BasePrice = 60.0f;
  e.Production = e.Speed = e.Price = {Rule(0, 1.0f, 0.0f, 1.0f)};
  e.WorkersAmountMilestones = {{0, {2.0f}}};
  e.MovementSpeedMilestones = {{0, {1.0f, 0.0f, 1.0f}}};
  e.UpgradeVelloranOverrides = {{10, {1.0f, 0.0f}}};
  auto model = std::make_shared<MetaModel>();
  model->EconomyMeta.RoomCategoryEconomy = {e};
  for (int i = 0; i < 5; ++i) model->EconomyMeta.FloorEconomy.push_back({"", 1.0f, 1.0f, 1.0f});
  model->EconomyMeta.happinessEventGemCosts = {1};
  return model;
}

class EventPricingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    meta_ = FlatModel();
    economy_.Init(meta_);
    economy_.SetServices({progress_, meta_, [] { return 4; }});
    progress_->TutorialProgress->DidHappiness = true;
  }

  EventPricingResult Price(int minutes, double cash, int level = 1, int floor = 2) {
    EventPricingStart start;
    start.MinutesDuration = minutes;
    start.Cash = cash;
    start.Level = level;
    start.Floor = floor;
    start.DidHappiness = progress_->TutorialProgress->DidHappiness;
    return economy_.GenerateEventsPricing(start);
  }

  testing::CapturedConsole console_;
  std::shared_ptr<MetaModel> meta_;
  std::shared_ptr<PlayerProgress> progress_ = std::make_shared<PlayerProgress>();
  EconomyManager economy_;
};

TEST(EventPricingSteps, PriceFactorGrowsWithTheCruise) {
  const std::pair<int, int> cases[] = {{10, 20}, {60, 28}, {720, 129}, {1440, 240}};
  for (const auto& [minutes, factor] : cases)
    EXPECT_EQ(event_pricing::PriceFactor(static_cast<float>(minutes) * 60.0f), factor) << minutes;
}

TEST(EventPricingSteps, SplitKeepsTheStatesUpToTheEarliestBest) {
  std::vector<FloorExpectationData> floor(5);
  const float optimal[] = {9, 7, 5, 5, 8};
  for (int i = 0; i < 5; ++i) {
    floor[static_cast<std::size_t>(i)].Level = i + 1;
    floor[static_cast<std::size_t>(i)].OptimalTime = optimal[i];
    floor[static_cast<std::size_t>(i)].AccumulativeTime = static_cast<float>(i * 10);
  }
  std::vector<FloorExpectationData> table(1);
  const FloorExpectationData best = event_pricing::AddFloorExpectaionsAndSplit(table, floor);
  EXPECT_EQ(best.Level, 3);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table.back().Level, 3);

  // The state in force at a time: the last one reached; past the end, the last after a debug line.
  testing::CapturedConsole console;
  EXPECT_EQ(event_pricing::GetExpectationsFloorByTime(floor, 25.0f).Level, 3);
  EXPECT_EQ(event_pricing::GetExpectationsFloorByTime(floor, 20.0f).Level, 3);
  EXPECT_TRUE(console.lines.empty());
  EXPECT_EQ(event_pricing::GetExpectationsFloorByTime(floor, 1000.0f).Level, 5);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "Shouldn't happen - all accumulative times in the table have not reached cruise time");
}

TEST_F(EventPricingTest, ExpectationTableOfOneFloor) {
  const auto table = economy_.CreateExpectationsTable(7, 3, 100.0f, 150.0);
  ASSERT_EQ(table.size(), 50u);
  EXPECT_EQ(table[0].Level, 7);
  EXPECT_EQ(table[0].AccumulativeTime, 100.0f);  // the first state starts where the last floor ended
  EXPECT_EQ(table[0].OptimalTime, 160.0f);
  EXPECT_EQ(table[0].RemainingCoins, 90.0);
  EXPECT_EQ(table[2].RemainingCoins, 0.0);       // the cash went below 0 and stays so
  EXPECT_EQ(table[3].RemainingCoins, 0.0);
  EXPECT_EQ(table[49].AccumulativeTime, 100.0f + 49 * 60.0f);
  EXPECT_EQ(table[49].Floor, 3);
}

TEST_F(EventPricingTest, TenMinuteCruiseCostsTwoSecondsOfIncomePerEvent) {
  const auto result = Price(10, 0.0);
  const double twoSeconds = 1.0 * static_cast<double>(0.1f) * 20;
  ASSERT_EQ(result.Prices.size(), 4u);
  for (double price : result.Prices) EXPECT_EQ(price, twoSeconds);
  // With no coins the earning phase starts at once: 60 s per floor, stopping past 600 s.
  EXPECT_EQ(result.HighestFloorExpected, 11);

  progress_->TutorialProgress->DidHappiness = false;
  const auto beforeTutorial = Price(10, 0.0);
  EXPECT_EQ(beforeTutorial.Prices[0], 0.0);
  EXPECT_EQ(beforeTutorial.Prices[1], twoSeconds);
}

TEST_F(EventPricingTest, CashIsSpentFloorByFloorBeforeEarning) {
  // 180 coins buy three levels: two floors are bought in the spending phase, then it earns from the third.
  const auto spent = Price(10, 180.0);
  EXPECT_EQ(spent.HighestFloorExpected, 11);
  // A fortune never runs out: the spending phase stops after 100 floors.
  const auto rich = Price(10, 1e12);
  EXPECT_EQ(rich.HighestFloorExpected, 100);
}

TEST_F(EventPricingTest, LongCruiseStopsAfterAHundredFloors) {
  const auto result = Price(1440, 0.0);
  EXPECT_EQ(result.HighestFloorExpected, 100);
  ASSERT_EQ(result.Prices.size(), 14u);
  EXPECT_EQ(result.Prices.back(), static_cast<double>(0.1f) * 240);
}

TEST_F(EventPricingTest, StartsFromTheSelectedShipsHighestCommercialFloor) {
  auto ship = progress_->CreateNewShipProgress(0);
  progress_->Coins = 42.0;
  CruiseData cruise;
  cruise.MinutesDuration = 30;
  // Two floors or fewer: a level-1 commercial floor at floor 2.
  for (int f = 1; f <= 2; ++f) ship->Floors[f] = std::make_shared<FloorProgression>();
  EventPricingStart start = economy_.PricingStartFor(cruise);
  EXPECT_EQ(start.Level, 1);
  EXPECT_EQ(start.Floor, 2);
  EXPECT_EQ(start.Cash, 42.0);
  EXPECT_EQ(start.MinutesDuration, 30);

  for (int f = 3; f <= 6; ++f) ship->Floors[f] = std::make_shared<FloorProgression>();
  ship->Floors[4]->Level = 17;  // under the empty floor and the roof
  start = economy_.PricingStartFor(cruise);
  EXPECT_EQ(start.Level, 17);
  EXPECT_EQ(start.Floor, 4);

  int highest = 0;
  const auto prices = economy_.GenerateEventsPricing(cruise, highest);
  EXPECT_EQ(prices.size(), 6u);
  EXPECT_EQ(highest, economy_.GenerateEventsPricing(start).HighestFloorExpected);
}

}  // namespace
}  // namespace lido
