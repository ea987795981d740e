/*
 * Runs the elevator that fetches coins from the commercial floors and unloads them at the bank,
 * and checks its stops, loads and exact times. ThreeDecks prepares a saved ship and listens to
 * arrivals and deliveries, so a test can fill records, start the ship, run time and compare the
 * lists. Records have to be filled before Start, while coins that come later go through Drop,
 * which also sends the notice. The last test plays whole scripts under different ways of stepping,
 * because skipping looks that would find nothing must not change what the elevator does or when.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "game/structures/work_cycle.h"
#include "game/entities/coins_container.h"
#include "game/progression/elevator_progression.h"
#include "game/progression/floor_progression.h"
#include "game/scene/frame_driver.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "structures/ship_fixture.h"

namespace lido::testing {
namespace {

// Floors 1 bank, 2-4 commercial, 5 empty, 6 roof; no cruise, so the containers change only
// through the elevator.
struct ThreeDecks : ShipFixture {
  explicit ThreeDecks(const TinyConfig& c = {}, bool active = true) : ShipFixture(c) {
    // Set before any test calls Start. When false, the elevator stays at rest until something
    // activates it.
    progress->TutorialProgress->DidBasicLoop = active;
    SaveShip({"Cafe", "Shop", "Spa"});
    arrivals = events.ArrivedFloor.Subscribe([this](int floor) {
      floors.push_back(floor);
      times.push_back(frames.Time());
    });
    loads = events.FinishedLoadingCoins.Subscribe([this](double coins) { delivered.push_back(coins); });
  }
  double In(int floor) const { return RoomAt(floor).CoinsContainer()->CurrentAmount(); }
  // As a worker's drop: the container, its record, then the notice.
  void Drop(int floor, double coins) {
    Room& room = RoomAt(floor);
    room.CoinsContainer()->AddCoins(coins);
    // Container and record agree before the notice goes out, so a listener that reads either one
    // finds the new amount.
    room.RoomProgression()->SetCoinsInContainer(room.CoinsContainer()->CurrentAmount());
    events.CoinsAddedInFloor.Invoke(&room);
  }
  Elevator& Lift() const { return *ship->Elevator(); }

  std::vector<int> floors;
  std::vector<double> times;
  std::vector<double> delivered;
  // Declared after the lists, so the subscriptions are destroyed first and no event can write into
  // a list that is already gone.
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
  // Floor 3 has no coins and is passed without a stop. The arrival at floor 1 is announced before
  // the coins are handed over, which is why the 70 coins are still in the elevator here.
  EXPECT_EQ(f.floors, (std::vector<int>{2, 4, 1}));
  EXPECT_EQ(f.In(2), 0.0);
  EXPECT_EQ(f.In(4), 0.0);
  EXPECT_EQ(f.Floor(4)->CoinsInContainer, 0.0) << "the floor record follows its container";
  EXPECT_EQ(f.Lift().GatheredCoins(), 70.0);
  EXPECT_EQ(f.Lift().ElevatorState(), ElevatorStates::Returning) << "unloading for 1000 / 500 s";
  EXPECT_EQ(f.Lift().Progression()->InFloor, 1);

  // Unloading takes 2 s, and this further second takes the run past its end.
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
  // The sum below is about 3.87 s, so 4 s takes in this arrival but not the one after the ride
  // back. An arrival is announced at the end of the stop, not when the elevator reaches the floor.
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
  // A full load of 100 unloads at 500 per second in 0.2 s.
  EXPECT_EQ(f.Lift().CycleDuration(), 0.2f);
  f.RunFor(12.0);
  ASSERT_GE(f.delivered.size(), 1u);
  // The elevator takes all 70 from floor 2 but only 30 of the 80 on floor 3. It is then full and
  // turns back without visiting floor 4.
  EXPECT_EQ(f.delivered[0], 100.0);
  EXPECT_EQ((std::vector<int>(f.floors.begin(), f.floors.begin() + 3)), (std::vector<int>{2, 3, 1}));
  // The second trip starts from floor 1 with 50 left on floor 3.
  EXPECT_EQ(f.floors.size() >= 4 ? f.floors[3] : 0, 3);
}

TEST(Elevator, WaitsForTheBasicLoopBeforeMoving) {
  ThreeDecks f({}, /*active=*/false);
  f.Floor(2)->CoinsInContainer = 30.0;
  f.Start();
  // A minute is far longer than a ride and a stop need, so the empty list shows that the elevator
  // is waiting, not slow.
  f.RunFor(60.0);
  EXPECT_TRUE(f.floors.empty());
  EXPECT_EQ(f.In(2), 30.0);

  f.Lift().Activate();
  // One floor takes 1 s and the stop 2/3 s, so 2 s is enough for floor 2 but not for the way back
  // to the bank.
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
  // Position and load are written to the saved record before Start, which gives an elevator caught
  // above floor 1 with coins on board.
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
  // Capacity and service speed both depend on the level, so the unloading time has to be worked
  // out again from the new values.
  EXPECT_EQ(f.Lift().WorkCycle()->CycleDuration(), f.Lift().CoinsPerService() / f.Lift().ServiceSpeed());
  EXPECT_EQ(f.Lift().GetRoomCategory(), RoomCategory::Elevator);
  EXPECT_EQ(f.Lift().GetFloor(), 1);
}

// Each elevator level adds half a floor per second.
TinyConfig Quickening(TinyConfig config = {}) {
  config.elevatorFloorsPerSecondPerLevel = 0.5f;
  return config;
}

TEST(Elevator, UpgradeDuringTheRideShortensOnlyTheStopStillAhead) {
  ThreeDecks f(Quickening());
  f.Floor(4)->CoinsInContainer = 50.0;
  f.Start();
  // Floor 1 to floor 4 is three floors of 3 units, hence 9 units. The speed is read before the
  // upgrade, because the ride keeps the length it starts with.
  const double ride = 9.0 / f.Lift().Speed();
  const double start = f.frames.Time();
  f.RunFor(0.2 + ride / 2.0);
  ASSERT_TRUE(f.Lift().IsMoving());
  f.Lift().OnUpgrade(5);
  const double faster = f.Lift().Speed();
  ASSERT_GT(faster, 9.0 / ride);
  // The extra hundredth of a second lands just after the ride ends and inside the stop, which is
  // when the second upgrade has to come.
  f.RunFor(ride / 2.0 + 0.01);  // arrived, stopping
  ASSERT_EQ(f.Lift().InFloor(), 4);
  f.Lift().OnUpgrade(9);  // the stop under way keeps its length
  f.RunFor(1.0);
  ASSERT_EQ(f.floors, std::vector<int>{4});
  // The ride keeps the length it set out with; the stop takes the speed of the arrival.
  EXPECT_NEAR(f.times[0] - start, 0.2 + ride + 2.0 / faster, 1e-9);
  EXPECT_EQ(f.Lift().GatheredCoins(), 50.0);
}

TEST(Elevator, DestroyedMidRideNeverArrives) {
  ThreeDecks f;
  f.Floor(4)->CoinsInContainer = 50.0;
  f.Start();
  f.RunFor(1.0);
  ASSERT_TRUE(f.Lift().IsMoving());
  f.DestroyShip();
  // Floor 4 would have been reached within the first 4 s, so 30 s leaves plenty of time for a
  // forgotten step to show itself.
  f.RunFor(30.0);
  EXPECT_TRUE(f.floors.empty());
  EXPECT_TRUE(f.delivered.empty());
  EXPECT_FALSE(f.frames.NextDueTime().has_value()) << "no step of the dead elevator is left on the loop";
}

TEST(Elevator, IdleTripCostsNothingUntilCoinsCome) {
  // Beside a ship whose elevator never starts: the same workers' and cruises' steps, nothing more.
  ThreeDecks idle, off({}, /*active=*/false);
  std::vector<std::pair<std::uint64_t, std::int64_t>> spent;
  for (ThreeDecks* f : {&idle, &off}) {
    f->Start();
    FrameDriver driver(f->frames, f->clock);
    // The first 5 s let the work of starting up pass before the counters are read. Only the
    // following 600 s are compared, as differences.
    driver.Advance(5.0, true);
    const std::uint64_t events = f->frames.TimedEventsRun();
    const std::int64_t frames = f->frames.FrameCount();
    driver.Advance(600.0, true);
    spent.emplace_back(f->frames.TimedEventsRun() - events, f->frames.FrameCount() - frames);
  }
  EXPECT_EQ(spent[0], spent[1]) << "no look while no floor has coins";

  FrameDriver driver(idle.frames, idle.clock);
  // The notice sent with the drop has to wake the resting trip, which then collects from floor 3
  // and delivers at the bank within 10 s.
  idle.Drop(3, 25.0);
  driver.Advance(10.0, true);
  EXPECT_EQ(idle.floors, (std::vector<int>{3, 1}));
  EXPECT_EQ(idle.delivered, std::vector<double>{25.0});
}

// One play of the elevator: coins dropped and upgrades made at given moments, stepped in frames of
// 1/60 s, either every frame with no grid (so the trip makes every look) or on the loop's grid (so
// it sleeps through the looks that would find nothing), fast or fixed.
struct Play {
  std::vector<int> floors;
  std::vector<double> times;
  std::vector<double> delivered;
  double left = 0.0;
  std::vector<std::pair<int, bool>> seen;  // floor and moving, at each moment of the script
};
enum class Stepping { EveryLook, FixedOnGrid, FastOnGrid };

Play PlayScript(Stepping stepping, const TinyConfig& config,
                const std::vector<std::pair<double, std::function<void(ThreeDecks&)>>>& script, double end,
                double dropInFrameAt, bool dropAfterTrip) {
  ThreeDecks f(Quickening(config));
  // A drop made inside a frame by a step placed before (or after) the trip in the frame's order.
  brindle::Timer dropper(f.frames, [&f] { f.Drop(3, 12.0); });
  // The moment of arming decides the order within a frame: armed before Start, the drop runs ahead
  // of the trip's step due at the same time, and armed after Start it runs behind it.
  if (dropInFrameAt >= 0.0 && !dropAfterTrip) dropper.ArmIn(dropInFrameAt);
  f.Start();
  if (dropInFrameAt >= 0.0 && dropAfterTrip) dropper.ArmIn(dropInFrameAt);
  FrameDriver driver(f.frames, f.clock);
  if (stepping == Stepping::EveryLook) f.frames.SetFrameGrid(0.0);
  const bool fast = stepping == Stepping::FastOnGrid;
  const double origin = f.frames.Time();
  std::vector<std::pair<int, bool>> seen;
  for (const auto& [at, act] : script) {
    // Each advance is measured from the loop's present time to the entry's moment, so rounding to
    // frames does not add up along the script. Entries with the same moment run one after the
    // other without time between them.
    driver.Advance(origin + at - f.frames.Time(), fast);
    // The state is noted before the action, so it shows where the trip itself had got to and not
    // what the action changed.
    seen.emplace_back(f.Lift().InFloor(), f.Lift().IsMoving());
    act(f);
  }
  driver.Advance(origin + end - f.frames.Time(), fast);
  Play play{f.floors, {}, f.delivered, f.In(2) + f.In(3) + f.In(4), std::move(seen)};
  // Times are stored relative to the moment after Start, which makes plays comparable with each
  // other.
  for (double t : f.times) play.times.push_back(t - origin);
  return play;
}

TEST(Elevator, SleepingThroughLooksKeepsEveryMomentOfTheTrip) {
  TinyConfig small;
  small.elevatorCapacity = 100.0f;
  // Speeds at which a ride's first look lands in the frame of its stop, or one frame before it.
  TinyConfig lookInStopFrame, lookBeforeStop;
  lookInStopFrame.elevatorFloorsPerSecond = 0.53f;
  lookBeforeStop.elevatorFloorsPerSecond = 0.55f;
  // An entry that does nothing still has the floor and movement noted at its moment, so it serves
  // to look at the elevator in the middle of a ride or stop.
  const auto nothing = [](ThreeDecks&) {};
  const auto drop = [](int floor, double coins) {
    // The closure holds floor and coins by value, because it runs long after this call has
    // returned.
    return [floor, coins](ThreeDecks& f) { f.Drop(floor, coins); };
  };
  struct Case {
    const char* name;
    TinyConfig config;
    std::vector<std::pair<double, std::function<void(ThreeDecks&)>>> script;
    double end;
    // A negative moment means no timed drop. A look comes every 0.2 s while the trip is idle, so
    // 0.4 falls on a look and 0.5 between two of them.
    double dropInFrameAt = -1.0;
    bool dropAfterTrip = false;
  };
  const std::vector<Case> cases = {
      {"coins waiting on two floors",
       {},
       {{0.0, drop(2, 30.0)}, {0.0, drop(4, 40.0)}, {1.2, nothing}, {1.25, nothing}, {1.9, nothing}, {2.2, nothing},
        {4.1, nothing}, {4.55, nothing}},
       15.0},
      {"coins coming to an idle trip at odd moments",
       {},
       {{1.37, drop(3, 20.0)}, {9.01, drop(2, 5.0)}, {9.52, drop(4, 7.0)}, {21.3, drop(4, 1.0)}},
       40.0},
      {"coins dropped in the frame of an idle look", {}, {}, 10.0, 0.4},
      {"coins dropped in the frame of an idle look, after it", {}, {}, 10.0, 0.4, true},
      {"coins dropped in an idle frame between looks", {}, {}, 10.0, 0.5},
      {"coins coming while the elevator rides", {}, {{0.1, drop(2, 10.0)}, {0.9, drop(4, 10.0)}}, 15.0},
      {"first look in the stop's frame", lookInStopFrame, {{0.0, drop(3, 10.0)}}, 15.0},
      {"first look a frame before the stop", lookBeforeStop, {{0.0, drop(2, 10.0)}, {0.0, drop(4, 10.0)}}, 20.0},
      {"full before the last floor",
       small,
       {{0.0, drop(2, 70.0)}, {0.0, drop(3, 80.0)}, {0.0, drop(4, 90.0)}},
       30.0},
      {"upgraded during a ride and during a stop",
       {},
       {{0.0, drop(4, 50.0)}, {1.7, [](ThreeDecks& f) { f.Lift().OnUpgrade(3); }},
        {4.0, [](ThreeDecks& f) { f.Lift().OnUpgrade(6); }}, {6.0, drop(3, 9.0)}},
       30.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Play every = PlayScript(Stepping::EveryLook, c.config, c.script, c.end, c.dropInFrameAt, c.dropAfterTrip);
    // Two plays in which nothing happened would also be equal, so the reference must show at least
    // one arrival before the others are measured against it.
    ASSERT_FALSE(every.floors.empty());
    for (Stepping stepping : {Stepping::FixedOnGrid, Stepping::FastOnGrid}) {
      SCOPED_TRACE(stepping == Stepping::FastOnGrid ? "fast" : "fixed");
      const Play grid = PlayScript(stepping, c.config, c.script, c.end, c.dropInFrameAt, c.dropAfterTrip);
      EXPECT_EQ(grid.floors, every.floors);
      EXPECT_EQ(grid.delivered, every.delivered);
      EXPECT_EQ(grid.left, every.left);
      EXPECT_EQ(grid.seen, every.seen);
      ASSERT_EQ(grid.times.size(), every.times.size());
      // Floors, loads and states must match exactly. The times may differ by rounding, since they
      // are reached through different sums of steps.
      for (std::size_t i = 0; i < grid.times.size(); ++i) EXPECT_NEAR(grid.times[i], every.times[i], 1e-9) << i;
    }
  }
}

}  // namespace
}  // namespace lido::testing
