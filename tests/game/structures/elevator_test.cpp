#include <gtest/gtest.h>

#include <vector>

#include "game/structures/work_cycle.h"
#include "game/entities/coins_container.h"
#include "game/progression/elevator_progression.h"
#include "game/progression/floor_progression.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "structures/ship_fixture.h"

namespace lido::testing {
namespace {

// Floors 1 bank, 2-4 commercial, 5 empty, 6 roof; no cruise, so the containers change only
// through the elevator.
struct ThreeDecks : ShipFixture {
  explicit ThreeDecks(const TinyConfig& c = {}, bool active = true) : ShipFixture(c) {
    progress->TutorialProgress->DidBasicLoop = active;
    SaveShip({"Cafe", "Shop", "Spa"});
    arrivals = events.ArrivedFloor.Subscribe([this](int floor) {
      floors.push_back(floor);
      times.push_back(frames.Time());
    });
    loads = events.FinishedLoadingCoins.Subscribe([this](double coins) { delivered.push_back(coins); });
  }
  double In(int floor) const { return RoomAt(floor).CoinsContainer()->CurrentAmount(); }
  Elevator& Lift() const { return *ship->Elevator(); }

  std::vector<int> floors;
  std::vector<double> times;
  std::vector<double> delivered;
  brindle::Subscription arrivals, loads;
};

TEST(Elevator, CollectsUpwardsInFloorOrderAndUnloadsOnceAtTheBank) {
  ThreeDecks f;
  f.Floor(2)->CoinsInContainer = 30.0;
  f.Floor(4)->CoinsInContainer = 40.0;
  f.Start();
  EXPECT_EQ(f.Lift().RoomsWithContainers().size(), 0u) << "the list is made when the rooms have their workers";
  f.RunFor(0.15);
  ASSERT_EQ(f.Lift().RoomsWithContainers().size(), 3u);

  f.RunFor(10.0);
  EXPECT_EQ(f.floors, (std::vector<int>{2, 4, 1}));
  EXPECT_EQ(f.In(2), 0.0);
  EXPECT_EQ(f.In(4), 0.0);
  EXPECT_EQ(f.Floor(4)->CoinsInContainer, 0.0) << "the floor record follows its container";
  EXPECT_EQ(f.Lift().GatheredCoins(), 70.0);
  EXPECT_EQ(f.Lift().ElevatorState(), ElevatorStates::Returning) << "unloading for 1000 / 500 s";
  EXPECT_EQ(f.Lift().Progression()->InFloor, 1);

  f.RunFor(1.0);
  EXPECT_EQ(f.delivered, (std::vector<double>{70.0}));
  EXPECT_EQ(f.RoomAt(1).CoinsContainer()->CurrentAmount(), 70.0);
  EXPECT_EQ(f.Lift().GatheredCoins(), 0.0);
  // Both records change with the hand-over, so a save at any moment holds the load once.
  EXPECT_EQ(f.Lift().Progression()->CoinsInContainer, 0.0);
  EXPECT_EQ(f.Floor(1)->CoinsInContainer, 70.0);
  EXPECT_EQ(f.Lift().ElevatorState(), ElevatorStates::Collecting);
}

TEST(Elevator, RideTakesFloorsOverSpeedPlusAStop) {
  ThreeDecks f;
  f.Floor(4)->CoinsInContainer = 50.0;
  f.Start();
  EXPECT_EQ(f.Lift().Speed(), 3.0f);  // 1 floor per second, 3 units per floor
  const double start = f.frames.Time();
  f.RunFor(4.0);
  ASSERT_EQ(f.floors, std::vector<int>{4});
  // 0.2 s before looking, 9 units at 3 per second, a stop of 2 / 3 s.
  EXPECT_NEAR(f.times[0] - start, 0.2 + 3.0 + 2.0 / 3.0, 1e-9);
}

TEST(Elevator, StopsWhenFullAndLeavesTheRest) {
  TinyConfig config;
  config.elevatorCapacity = 100.0f;
  ThreeDecks f(config);
  f.Floor(2)->CoinsInContainer = 70.0;
  f.Floor(3)->CoinsInContainer = 80.0;
  f.Floor(4)->CoinsInContainer = 90.0;
  f.Start();
  EXPECT_EQ(f.Lift().CycleDuration(), 0.2f);
  f.RunFor(12.0);
  ASSERT_GE(f.delivered.size(), 1u);
  EXPECT_EQ(f.delivered[0], 100.0);
  EXPECT_EQ((std::vector<int>(f.floors.begin(), f.floors.begin() + 3)), (std::vector<int>{2, 3, 1}));
  // The second trip starts from floor 1 with 50 left on floor 3.
  EXPECT_EQ(f.floors.size() >= 4 ? f.floors[3] : 0, 3);
}

TEST(Elevator, WaitsForTheBasicLoopBeforeMoving) {
  ThreeDecks f({}, /*active=*/false);
  f.Floor(2)->CoinsInContainer = 30.0;
  f.Start();
  f.RunFor(60.0);
  EXPECT_TRUE(f.floors.empty());
  EXPECT_EQ(f.In(2), 30.0);

  f.Lift().Activate();
  f.RunFor(2.0);
  EXPECT_EQ(f.floors, std::vector<int>{2});
  EXPECT_EQ(f.Lift().GatheredCoins(), 30.0);
  f.RunFor(5.0);
  EXPECT_EQ(f.floors, (std::vector<int>{2, 1}));
  EXPECT_EQ(f.delivered, std::vector<double>{30.0});
}

TEST(Elevator, RestoredAboveCoinsRidesDownFirst) {
  ThreeDecks f;
  f.Floor(2)->CoinsInContainer = 30.0;
  auto shipProgress = f.progress->GetSelectedShipProgress();
  shipProgress->Elevator->InFloor = 3;
  shipProgress->Elevator->CoinsInContainer = 40.0;
  f.Start();
  EXPECT_EQ(f.Lift().InFloor(), 3);
  EXPECT_EQ(f.Lift().GatheredCoins(), 40.0);
  f.RunFor(6.0);
  ASSERT_FALSE(f.floors.empty());
  EXPECT_EQ(f.floors[0], 1) << "coins below are collected only on a way up";
  ASSERT_FALSE(f.delivered.empty());
  EXPECT_EQ(f.delivered[0], 40.0);
  EXPECT_EQ(f.In(2), 30.0);
}

TEST(Elevator, UpgradeRecomputesSpeedCapacityAndUnloadTime) {
  ThreeDecks f;
  f.Start();
  const float capacity = f.Lift().CoinsPerService();
  f.Lift().OnUpgrade(5);
  EXPECT_EQ(f.Lift().Level(), 5);
  EXPECT_EQ(f.Lift().Progression()->Level, 5);
  EXPECT_GT(f.Lift().CoinsPerService(), capacity);
  EXPECT_EQ(f.Lift().WorkCycle()->CycleDuration(), f.Lift().CoinsPerService() / f.Lift().ServiceSpeed());
  EXPECT_EQ(f.Lift().GetRoomCategory(), RoomCategory::Elevator);
  EXPECT_EQ(f.Lift().GetFloor(), 1);
}

}  // namespace
}  // namespace lido::testing
