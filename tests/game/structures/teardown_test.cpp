/*
 * Checks that a ship leaves no subscriptions behind when it is destroyed or replaced by another.
 * Both tests bring a ship into the middle of a cruise, take it away, and compare subscriber counts
 * with an earlier snapshot. They then let time run on, so that leftover work would get its chance
 * to act.
 */
#include <gtest/gtest.h>

#include "game/structures/work_handler.h"
#include "game/cruises/cruise_controller.h"
#include "game/progression/floor_progression.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "structures/ship_fixture.h"

namespace lido::testing {
namespace {

// A snapshot of the counts at construction, not a live view. The defaulted comparison covers all
// four fields, so a field added here is compared too.
struct Listeners {
  explicit Listeners(const GameEvents& events)
      : roomChanged(events.RoomChanged.SubscriberCount()),
        progressionSet(events.RoomProgressionSet.SubscriberCount()),
        finishedLoading(events.FinishedLoadingCoins.SubscriberCount()),
        cruiseStarted(events.CruiseStarted.SubscriberCount()) {}
  std::size_t roomChanged;
  std::size_t progressionSet;
  std::size_t finishedLoading;
  std::size_t cruiseStarted;
  friend bool operator==(const Listeners&, const Listeners&) = default;
};

TEST(Teardown, DestroyedShipLeavesEveryEvent) {
  ShipFixture f;
  f.progress->TutorialProgress->DidBasicLoop = true;
  f.SaveShip({"Cafe", "Shop"});
  f.Floor(2)->ExpertsInRoom = {"Chef"};
  // Taken before the ship starts, so it holds the rest of the scene's own listeners. The counts
  // must return to this, not to zero.
  const Listeners before(f.events);
  f.Start();
  f.StartCruise();
  f.RunFor(30.0);  // workers mid-loop, the elevator riding, cycles running
  // Without this check the later comparison would also pass for a ship that never subscribed.
  ASSERT_NE(Listeners(f.events), before);
  auto cafeRecord = f.Floor(2);
  ASSERT_TRUE(cafeRecord->ExpertAdded.HasSubscribers());

  f.DestroyShip();
  EXPECT_EQ(Listeners(f.events), before);
  EXPECT_FALSE(cafeRecord->ExpertAdded.HasSubscribers());
  EXPECT_FALSE(cafeRecord->ExpertRemoved.HasSubscribers());
  EXPECT_TRUE(f.roomsManager.HappinessRooms().empty());

  // Nothing of the ship is due any more, and raising what it listened to reaches nobody.
  const double coins = f.progress->Coins;
  f.events.FinishedLoadingCoins.Invoke(500.0);
  cafeRecord->AddExpert("Banker");
  f.events.CruiseStarted.Invoke(f.cruises->CurrentCruise());
  f.events.RoomChanged.Invoke();
  f.RunFor(120.0);
  EXPECT_EQ(f.progress->Coins, coins);
}

TEST(Teardown, ShipSwitchDropsTheOldRoomsFromEveryEvent) {
  ShipFixture f;
  f.progress->TutorialProgress->DidBasicLoop = true;
  f.SaveShip({"Cafe"});
  f.Start();
  f.StartCruise();
  f.RunFor(20.0);
  const Listeners shown(f.events);
  // Fetched before the switch, because Floor(2) looks at the newly selected ship afterwards.
  auto oldCafe = f.Floor(2);

  f.progress->SetSelectedShip(1);  // a new ship: bank, empty floor, roof
  f.RunFor(1.0);
  EXPECT_FALSE(oldCafe->ExpertAdded.HasSubscribers());
  EXPECT_EQ(f.events.FinishedLoadingCoins.SubscriberCount(), shown.finishedLoading) << "one bank, one listener";
  // The new ship has one deck; a second entry would mean the old one is still registered.
  EXPECT_EQ(f.roomsManager.HappinessRooms().size(), 1u);
  f.RunFor(60.0);
  SUCCEED();
}

}  // namespace
}  // namespace lido::testing
