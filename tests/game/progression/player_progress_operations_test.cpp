/*
 * Exercises the operations of the progress records themselves, mostly on objects built in the test
 * instead of loaded. A PlayerProgress is tied to the fixture's store by BindStore; the tests then
 * subscribe to its events, call an operation and compare what the subscriber saw with what the
 * store held at that moment. This pins the order of events and writes, which differs between
 * operations. The later tests work on ships, floors, cruises and inventories, which need no store.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/progression/player_progress.h"
#include "progression_fixture.h"
#include "support/test_support.h"

namespace lido {
namespace {

using Operations = testing::ProgressionTest;

TEST_F(Operations, CoinsNeverGoNegativeAndAreNotWritten) {
  const struct {
    double start, delta, end;
  } cases[] = {{100, -150, 0}, {100, -100, 0}, {100, 50.5, 150.5}, {0, -1, 0}};
  for (const auto& c : cases) {
    PlayerProgress p;
    p.Coins = c.start;
    std::vector<std::pair<double, double>> seen;
    auto sub = p.GoldChanged.Subscribe([&](double before, double after) { seen.emplace_back(before, after); });
    p.ChangeCoins(c.delta);
    EXPECT_EQ(p.Coins, c.end);
    // The event carries the clamped result, so 100 - 150 reports (100, 0). It is raised even when
    // nothing changes: 0 - 1 reports (0, 0).
    EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{c.start, c.end}}));
  }
  EXPECT_EQ(store.WriteCount(PlayerProgress::PrefKey), 0u);
}

TEST_F(Operations, CoinChangeThatIsNotFiniteIsRefused) {
  lido::testing::CapturedConsole console;
  PlayerProgress p;
  p.BindStore(store);
  p.Coins = 10;
  int events = 0;
  auto sub = p.GoldChanged.Subscribe([&](double, double) { ++events; });
  // A NaN would spoil every later sum and comparison of coins, so the change is dropped with a
  // warning and no event.
  p.ChangeCoins(std::nan(""));
  p.ChangeCoins(std::numeric_limits<double>::infinity());
  EXPECT_EQ(p.Coins, 10);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(console.Count('W'), 2u);
}

TEST_F(Operations, GemsHaveNoLowerLimitAndAreWrittenAfterTheEvent) {
  PlayerProgress p;
  p.BindStore(store);
  p.Gems = 5;
  std::string storedDuringEvent;
  std::vector<std::pair<int, int>> seen;
  // The new value comes first here, the reverse of GoldChanged. Both arguments have the same type,
  // so a swapped handler would compile.
  auto sub = p.GemsChanged.Subscribe([&](int now, int before) {
    seen.emplace_back(now, before);
    storedDuringEvent = Stored();
  });
  p.ChangeGems(-10);
  EXPECT_EQ(p.Gems, -5);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-5, 5}}));
  // The record was not loaded through the store, so nothing is there until ChangeGems writes, and
  // that happens after the handlers have run.
  EXPECT_EQ(storedDuringEvent, "<absent>");
  EXPECT_NE(Stored().find(R"("Gems":-5)"), std::string::npos);
  EXPECT_EQ(store.WriteCount(PlayerProgress::PrefKey), 1u);
  EXPECT_GE(store.FlushCount(), 1u);
}

TEST_F(Operations, CurrencySumsStopAtTheIntRange) {
  PlayerProgress p;
  p.BindStore(store);
  p.Gems = std::numeric_limits<int>::max() - 1;
  // The sum would pass the int range, where signed overflow is undefined, so it stops at the
  // limit; the negative side below does the same.
  p.ChangeGems(10);
  EXPECT_EQ(p.Gems, std::numeric_limits<int>::max());
  p.Science = std::numeric_limits<int>::min() + 1;
  p.ChangeScience(-10);
  EXPECT_EQ(p.Science, std::numeric_limits<int>::min());
}

TEST_F(Operations, ScienceRaisesItsEventWithoutWriting) {
  PlayerProgress p;
  p.BindStore(store);
  p.Science = 300;
  std::vector<int> seen;
  auto sub = p.ScienceChanged.Subscribe([&](int now) { seen.push_back(now); });
  // Science may go below zero, unlike coins: 300 - 400 = -100. The event passes only the new
  // value.
  p.ChangeScience(-400);
  EXPECT_EQ(seen, std::vector<int>{-100});
  EXPECT_EQ(store.WriteCount(PlayerProgress::PrefKey), 0u);
}

TEST_F(Operations, XpLevelsUpAtMostOncePerCallAndWritesBeforeXpGained) {
  PlayerProgress p;
  p.BindStore(store);
  p.Level = 1;
  std::vector<std::string> order;
  auto up = p.PlayerLevelUp.Subscribe([&](int level) { order.push_back("level " + std::to_string(level)); });
  auto xp = p.XPGained.Subscribe([&](int value) {
    order.push_back("xp " + std::to_string(value) + " after " +
                    std::to_string(store.WriteCount(PlayerProgress::PrefKey)) + " writes");
  });
  // The second argument is the XP this level needs: 250 - 100 leaves 150. That would cover another
  // 100, but one call raises the level once at most.
  p.AddXP(250, 100);
  EXPECT_EQ(p.Level, 2);
  EXPECT_EQ(p.XP, 150);
  EXPECT_NE(Stored().find(R"("Level":2,"XP":150)"), std::string::npos);
  EXPECT_EQ(order, (std::vector<std::string>{"level 2", "xp 150 after 1 writes"}));
  EXPECT_EQ(store.WriteCount(PlayerProgress::PrefKey), 1u);

  order.clear();
  // 150 + 10 = 160 stays under 200, so there is no level-up and no write. XPGained still fires and
  // passes the total, not the 10 gained.
  p.AddXP(10, 200);
  EXPECT_EQ(p.Level, 2);
  EXPECT_EQ(order, (std::vector<std::string>{"xp 160 after 1 writes"}));
  EXPECT_EQ(store.WriteCount(PlayerProgress::PrefKey), 1u);
}

TEST_F(Operations, TutorialProgressIsWrittenBeforeItsEvent) {
  PlayerProgress p;
  p.BindStore(store);
  auto next = std::make_shared<TutorialProgress>();
  next->DidBasicLoop = true;
  bool savedFirst = false;
  auto sub = p.TutorialProgressChanged.Subscribe([&](std::shared_ptr<TutorialProgress> t) {
    // Here the write comes first, the opposite of ChangeGems, so a handler may rely on the stored
    // text. The pointer comparison shows that the very object passed in is handed on.
    savedFirst = t == next && Stored().find(R"("DidBasicLoop":true)") != std::string::npos;
  });
  p.SetTutorialProgress(next);
  EXPECT_TRUE(savedFirst);
  EXPECT_EQ(p.TutorialProgress, next);
}

TEST_F(Operations, HighestFloorArenaAndShipSelection) {
  PlayerProgress p;
  p.BindStore(store);
  p.SetHighestFloor(5);
  // Both maxima only rise; a lower value is ignored.
  p.SetHighestFloor(3);
  p.SetMaxArena(2);
  p.SetMaxArena(1);
  EXPECT_EQ(p.HighestFloor, 5);
  EXPECT_EQ(p.HighestArena, 2);
  std::vector<int> selected;
  auto sub = p.ShipSelected.Subscribe([&](int id) { selected.push_back(id); });
  // Selecting a ship does not create its record, so callers must expect an empty pointer from
  // GetSelectedShipProgress.
  p.SetSelectedShip(3);
  EXPECT_EQ(p.SelectedShip, 3);
  EXPECT_EQ(selected, std::vector<int>{3});
  EXPECT_FALSE(p.GetSelectedShipProgress());
}

TEST_F(Operations, NewShipReplacesAnyRecordAndIsShared) {
  PlayerProgress p;
  p.BindStore(store);
  auto old = p.CreateNewShipProgress(0);
  old->SetGuestsOnBoard(12);
  // The earlier record is dropped from the progress but lives on through `old`; changes made
  // through such a pointer no longer reach the player's ship.
  auto ship = p.CreateNewShipProgress(0);
  EXPECT_NE(ship, old);
  EXPECT_EQ(p.GetShipProgress(0), ship);
  EXPECT_EQ(ship->ShipID, 0);
  EXPECT_TRUE(ship->Floors.empty());
  EXPECT_FALSE(ship->CurrentCruiseProgression);
  EXPECT_EQ(ship->Elevator->Level, 1);
  EXPECT_EQ(ship->Elevator->InFloor, 1);
  EXPECT_TRUE(ship->Elevator->WorkProgressions.empty());
  EXPECT_FALSE(p.GetShipProgress(4));
}

TEST_F(Operations, HighestCommercialFloor) {
  ShipProgress ship;
  for (int f = 1; f <= 2; ++f) ship.Floors[f] = std::make_shared<FloorProgression>();
  auto fresh = ship.GetHighestCommercialFloor();
  EXPECT_EQ(fresh->RoomCategory, "Commercial");
  EXPECT_EQ(fresh->Level, 1);
  EXPECT_EQ(ship.Floors.size(), 2u);
  for (int f = 3; f <= 4; ++f) ship.Floors[f] = std::make_shared<FloorProgression>();
  // The two top floors do not count as commercial, so four floors give index 2.
  EXPECT_EQ(ship.GetHighestCommecrialFloorIndex(), 2);
  EXPECT_EQ(ship.GetHighestCommercialFloor(), ship.Floors.at(2));
}

// Two ships; the expert sits on a floor of ship 1 and on the elevator of ship 0.
struct TwoShips {
  PlayerProgress p;
  std::shared_ptr<FloorProgression> deck = std::make_shared<FloorProgression>();
  TwoShips() {
    p.CreateNewShipProgress(0)->Elevator->AddExpert("Ada");
    // The ship holds the same object as the member, so tests can change or watch the floor through
    // `deck`.
    p.CreateNewShipProgress(1)->Floors[2] = deck;
    deck->RoomName = "Casino";
    deck->AddExpert("Ada");
  }
};

TEST_F(Operations, ExpertStatusFindsTheRoomAndTheShip) {
  lido::testing::CapturedConsole console;
  TwoShips s;
  // Ship 0 is selected and its elevator also holds Ada, yet the answer is the Casino on the other
  // ship: the elevator does not count as a room here.
  auto status = s.p.GetExpertStatus("Ada");
  EXPECT_EQ(status.ExpertInRoom, "Casino");
  EXPECT_TRUE(status.ExpertInOtherShip);
  EXPECT_FALSE(status.ExpertInCurrentShip);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "Expert Ada in room Casino");

  s.p.SelectedShip = 1;
  EXPECT_TRUE(s.p.GetExpertStatus("Ada").ExpertInCurrentShip);
  const auto nowhere = s.p.GetExpertStatus("Bo");
  EXPECT_EQ(nowhere.ExpertInRoom, "");
  EXPECT_FALSE(nowhere.ExpertInCurrentShip || nowhere.ExpertInOtherShip);
}

TEST_F(Operations, DetachExpertLeavesTheFirstRoomOnly) {
  TwoShips s;
  auto second = std::make_shared<FloorProgression>();
  second->AddExpert("Ada");
  s.p.GetShipProgress(1)->Floors[3] = second;
  std::vector<std::string> removed;
  auto sub = s.deck->ExpertRemoved.Subscribe([&](std::string name) { removed.push_back(name); });
  // Floor 2 is reached before floor 3, so one removal happens and the search ends. Neither the
  // later floor nor the elevator of ship 0 is touched.
  s.p.DetachExpert("Ada");
  EXPECT_EQ(removed, std::vector<std::string>{"Ada"});
  EXPECT_TRUE(s.deck->ExpertsInRoom.empty());
  EXPECT_TRUE(second->HasExpert("Ada"));
  EXPECT_TRUE(s.p.GetShipProgress(0)->Elevator->HasExpert("Ada"));
}

TEST(FloorProgressionOps, ExpertsAndLevels) {
  FloorProgression floor;
  std::vector<std::string> log;
  auto a = floor.ExpertAdded.Subscribe([&](std::string n) { log.push_back("+" + n); });
  auto r = floor.ExpertRemoved.Subscribe([&](std::string n) { log.push_back("-" + n); });
  auto l = floor.LevelUpgraded.Subscribe([&](int level) { log.push_back("L" + std::to_string(level)); });
  floor.AddExpert("Ada");
  floor.AddExpert("Ada");
  floor.RemoveExpert("Bo");
  floor.IncreaseLevel(10);
  floor.SetLevel(3);
  floor.RemoveExpert("Ada");
  // The silent calls are the point: adding Ada twice logs once, removing the absent Bo logs
  // nothing, and SetLevel moves the level from 11 to 3 without LevelUpgraded.
  EXPECT_EQ(log, (std::vector<std::string>{"+Ada", "L11", "-Ada"}));
  EXPECT_EQ(floor.Level, 3);
}

TEST(CruiseProgressionOps, HappinessStaysWithinZeroAndTheRequirement) {
  ShipProgress ship;
  // The 100 is the happiness required, which is also the ceiling, and the 2 is what the cruise
  // starts with.
  auto cruise = ship.RegisterCruise(2, "Isla", {}, 100.0f, 2.0f, 30.0f);
  EXPECT_EQ(ship.CurrentCruiseProgression, cruise);
  EXPECT_EQ(cruise->HappinessGathered, 2.0f);
  cruise->AddHappiness(-5.0f);
  EXPECT_EQ(cruise->HappinessGathered, 0.0f);
  cruise->AddHappiness(250.0f);
  EXPECT_EQ(cruise->HappinessGathered, 100.0f);
  // NaN fails every comparison and could slip through a plain clamp, so the value must stay as it
  // was.
  cruise->AddHappiness(std::nanf(""));
  EXPECT_EQ(cruise->HappinessGathered, 100.0f);
  cruise->ReduceDueTime(std::chrono::minutes(5));
  EXPECT_EQ(cruise->DueTime, brindle::DateTime{} - std::chrono::minutes(5));
  ship.RemoveCruise();
  EXPECT_FALSE(ship.CurrentCruiseProgression);
}

TEST(CruiseProgressionOps, EventPriceRepeatsTheLastOne) {
  CruiseProgression cruise;
  // With no prices set, -1 marks that there is none; callers must not charge it.
  EXPECT_EQ(cruise.GetEventPrice(), -1.0);
  cruise.SetEventsCost({10, 20, 30}, 8);
  EXPECT_EQ(cruise.ExpectedFloorAtCruiseEnd, 8);
  const struct {
    int made;
    double price;
  } cases[] = {{0, 10}, {1, 20}, {2, 30}, {5, 30}, {-3, 10}};
  // The number of events made picks the price, held within the list: 5 becomes index 2 and gives
  // 30, while -3 becomes index 0 and gives 10.
  for (const auto& c : cases) {
    cruise.EventsMade = c.made;
    EXPECT_EQ(cruise.GetEventPrice(), c.price) << c.made;
  }
}

TEST(InventoryOps, ExpertsAccumulateAndLevelUp) {
  PlayerInventory inventory;
  inventory.AddExpert("Ada", 3, 7);
  // A repeated name adds to the amount, 3 + 3 = 6, and keeps the first boost, 7. It does not level
  // up by itself, though 6 exceeds the 2 needed.
  auto ada = inventory.AddExpert("Ada", 3, 9);
  EXPECT_EQ(inventory.Experts.size(), 1u);
  EXPECT_EQ(ada->Amount, 6);
  EXPECT_EQ(ada->BoostID, 7);
  EXPECT_EQ(ada->Level, 1);
  EXPECT_EQ(ada->AmountToNextLevel, 2);
  EXPECT_EQ(inventory.GetExpertProgression("Ada"), ada);
  EXPECT_FALSE(inventory.GetExpertProgression("Bo"));

  ExpertProgression expert;
  expert.Amount = 1;
  // LevelUp does not refuse when only 1 is in hand; the amount ends at 0 instead of going
  // negative. The argument becomes the next requirement.
  expert.LevelUp(4);
  EXPECT_EQ(expert.Level, 2);
  EXPECT_EQ(expert.Amount, 0);
  EXPECT_EQ(expert.AmountToNextLevel, 4);
}

TEST(InventoryOps, CratesAreTakenNewestFirst) {
  PlayerInventory inventory;
  int changes = 0;
  auto sub = inventory.BoxesChanged.Subscribe([&] { ++changes; });
  // Consuming from an empty inventory does nothing and raises no event.
  inventory.ConsumeLastCrate();
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(inventory.GetLastCrate());
  inventory.AddCrate(0, 1);
  inventory.AddCrate(2, 3);
  EXPECT_EQ(inventory.GetLastCrate()->ArenaIndex, 2);
  inventory.ConsumeLastCrate();
  EXPECT_EQ(inventory.GetLastCrate()->Rarity, 1);
  // Two additions and one removal; the call on the empty inventory is not counted.
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace lido
