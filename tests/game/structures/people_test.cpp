/*
 * Checks how guests board, move between and leave the rooms of a simulated ship, and the parts
 * that show people: walking, seats, animation triggers, random looks and small visual effects. The
 * population tests build a Ship, start it and its cruise, then let simulated time run and compare
 * the rooms with the population's own list. Many cases run twice, drawn and headless, because
 * drawing may change where guests stand but not how many there are or what the game earns. The
 * later tests leave the ship out and drive one object by hand, passing times or stepping a bare
 * frame loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/brindle/random.h"
#include "game/data/colors_meta.h"
#include "game/entities/character_animations.h"
#include "game/entities/human.h"
#include "game/entities/human_skinner.h"
#include "game/entities/people_hub.h"
#include "game/entities/visual_polish.h"
#include "game/entities/walk_handler.h"
#include "game/progression/ship_progress.h"
#include "game/structures/population_manager.h"
#include "game/structures/room.h"
#include "game/structures/room_interior.h"
#include "structures/ship_fixture.h"

namespace lido::testing {
namespace {

// A ship of the given commercial floors (floor 1 the bank, then the decks, the empty floor, the
// roof); drawn means a front-end draws the people, so guests walk, sit and change rooms.
struct Ship : ShipFixture {
  // The capacity has to reach the base class through Config, while the drawn flag and the decks
  // are set in the body. Both are in place before a test calls Start.
  Ship(const std::vector<std::string>& decks, bool drawn, int capacity = 40)
      : ShipFixture(Config(capacity)) {
    parts->People.Animated = drawn;
    SaveShip(decks);
  }
  static TinyConfig Config(int capacity) {
    TinyConfig c;
    c.maxCapacity = capacity;
    c.maxFloors = 8;
    return c;
  }
  PopulationManager& Population() const { return *parts->Population; }
  // Counts from the rooms' side, independently of Population().Guests(), so a guest lost or listed
  // twice on one side shows up as a difference.
  int GuestsInRooms() const {
    int n = 0;
    for (const Room* room : ship->Rooms()) n += static_cast<int>(room->Guests().size());
    return n;
  }
  std::shared_ptr<ShipProgress> ShipRecord() const { return progress->GetSelectedShipProgress(); }
};

TEST(Population, CruiseStartBringsTheCapacityAboardWithinTheCaps) {
  // The expected numbers fit 15 guests for each candidate above three, limited by the capacity: 4
  // candidates give 15, 5 give 30, and 30 is cut to 12 on the small ship.
  const struct {
    std::vector<std::string> decks;
    int capacity;
    int expected;
  } cases[] = {
      {{"Cafe", "Shop"}, 40, 15},         // 4 candidates: roof, empty floor, two decks
      {{"Cafe"}, 40, 0},                  // 3 candidates: nobody
      {{"Cafe", "Shop", "Spa"}, 40, 30},  // 5 candidates
      {{"Cafe", "Shop", "Spa"}, 12, 12},  // the capacity is below the cap
  };
  for (bool drawn : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.decks.size()) + " decks, capacity " + std::to_string(c.capacity) +
                   (drawn ? ", drawn" : ", headless"));
      Ship f(c.decks, drawn, c.capacity);
      f.Start();
      f.StartCruise();
      // The record holds the whole capacity even when fewer people are placed: with one deck it
      // says 40 while no guest stands in any room.
      EXPECT_EQ(f.ShipRecord()->GuestsOnBoard, c.capacity);
      // Drawn, they come aboard one by one (a pick of the empty floor brings nobody but takes its turn).
      f.RunFor(drawn ? 3.0 * 0.14 * c.expected + 1.0 : 0.0);
      // For 30 guests the drawn ship has had 3 × 0.14 × 30 + 1 = 13.6 s to fill. The headless one
      // gets no time at all, so its guests must be there as soon as the cruise has started.
      EXPECT_EQ(static_cast<int>(f.Population().Guests().size()), c.expected);
      EXPECT_EQ(f.GuestsInRooms(), c.expected);
      for (const Room* room : f.ship->Rooms()) {
        const auto category = room->Category();
        // The empty floor counts as a candidate when the cap is worked out, yet it must never
        // receive a guest, and neither may the bank.
        if (category == RoomCategory::Bank || room->IsEmptyFloor()) {
          EXPECT_TRUE(room->Guests().empty()) << room->Name();
        }
      }
    }
  }
}

TEST(Population, AShipTooSmallWaitsForItsFourthRoom) {
  Ship f({}, false);  // bank, empty floor, roof
  f.Start();
  f.StartCruise();
  // Still spawning with nobody aboard is the waiting state: the spawn is kept pending instead of
  // being dropped.
  EXPECT_TRUE(f.Population().IsSpawning());
  EXPECT_TRUE(f.Population().Guests().empty());
}

TEST(Population, CruiseEndRemovesEveryGuestAndStopsASpawnUnderWay) {
  for (bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "drawn" : "headless");
    Ship f({"Cafe", "Shop", "Spa"}, drawn);
    f.Start();
    f.StartCruise();
    // One second is far less than the 13.6 s allowed for 30 guests above, so the drawn cruise ends
    // in the middle of its spawn.
    f.RunFor(drawn ? 1.0 : 0.0);  // drawn: part of them aboard, the rest still coming
    EXPECT_GT(f.Population().Guests().size(), 0u);
    f.EndCruise();
    EXPECT_EQ(f.GuestsInRooms(), 0);
    EXPECT_TRUE(f.Population().Guests().empty());
    // The extra time would let any arrival still scheduled from the cancelled spawn turn up.
    f.RunFor(10.0);
    EXPECT_EQ(f.GuestsInRooms(), 0);
    EXPECT_FALSE(f.Population().IsSpawning());
  }
}

TEST(Population, ResumedCruiseRespawnsTheGuestsAboardAlmostAtOnce) {
  Ship f({"Cafe", "Shop", "Spa"}, true);
  f.Start();
  f.StartCruise();
  f.RunFor(10.0);
  // The number to bring back comes from the ship's record, so it is set to 12, below the 30 placed
  // before, to tell the two apart.
  f.ShipRecord()->SetGuestsOnBoard(12);
  f.EndCruise();
  f.events.CruiseResumed.Invoke(nullptr);
  // A tenth of a second is too short for twelve arrivals at the boarding pace, so the guests
  // cannot have come in one by one.
  f.RunFor(0.1);
  ASSERT_EQ(f.Population().Guests().size(), 12u);
  int atEntrance = 0;
  for (const Human* guest : f.Population().Guests())
    atEntrance += guest->Position() == guest->HomeRoom()->Entrance() ? 1 : 0;
  EXPECT_EQ(atEntrance, 0) << "guests already aboard are put back anywhere on their floor";
}

// Guests wander, sit and change rooms, but the game's draws and coins stay what they would be
// without anyone drawing them.
TEST(Population, DrawnGuestsNeverTouchTheGameStreamOrCoins) {
  Ship headless({"Cafe", "Shop", "Spa"}, false);
  Ship drawn({"Cafe", "Shop", "Spa"}, true);
  for (Ship* f : {&headless, &drawn}) {
    f->Start();
    f->StartCruise();
    f->RunFor(300.0);
  }
  // Equal generator states mean that neither ship drew more often than the other. A single game
  // draw spent on a stroll or a seat would shift every later result.
  EXPECT_EQ(headless.random.State(), drawn.random.State());
  EXPECT_EQ(headless.progress->Coins, drawn.progress->Coins);
  EXPECT_EQ(drawn.GuestsInRooms(), 30) << "room changes neither lose nor copy a guest";
}

TEST(Guests, TakeFreeSeatsThenStrollAndFreeTheirSeatWhenTheyLeave) {
  Ship f({"Cafe", "Shop"}, true);
  f.Start();
  Room& cafe = f.RoomAt(2);
  const int seats = RoomInterior::SeatsPerRoom;
  // Two more guests than seats, so exactly two must be left without one.
  for (int i = 0; i < seats + 2; ++i) cafe.AddRandomGuest(true);
  f.RunFor(15.0);  // everyone reached a seat or strolls; nobody left yet
  int seated = 0, strolling = 0;
  for (const auto& guest : cafe.Guests()) {
    // The guest's seat pointer, its animation flag, its walker and the seat itself each record the
    // sitting, and all four must agree.
    if (guest->Seat() != nullptr) {
      ++seated;
      EXPECT_TRUE(guest->Animations().GetBool("Sitting"));
      EXPECT_TRUE(guest->Walker().IsSitting());
      EXPECT_TRUE(guest->Seat()->IsOccupied());
    } else {
      ++strolling;
    }
  }
  EXPECT_EQ(seated, seats);
  EXPECT_EQ(strolling, 2);

  // Each has left for another room (or this one again) by now: no seat is held by nobody.
  f.RunFor(60.0);
  for (const Room* room : f.ship->Rooms()) {
    if (room->Interior() == nullptr) continue;
    int holders = 0;
    // Guests of all rooms are searched, since one that moved on could still hold a seat in the
    // room it left. Seats are matched by address, so the loops must take them by reference.
    for (const Room* other : f.ship->Rooms())
      for (const auto& guest : other->Guests())
        for (const auto& seat : room->Interior()->Seats()) holders += guest->Seat() == &seat ? 1 : 0;
    int reserved = 0;
    for (const auto& seat : room->Interior()->Seats()) reserved += seat.IsReserved() ? 1 : 0;
    EXPECT_EQ(reserved, holders) << room->Name();
  }
  EXPECT_EQ(f.GuestsInRooms(), seats + 2);
}

TEST(Guests, HeadlessGuestsStandWhereTheyArePlaced) {
  Ship f({"Cafe", "Shop"}, false);
  f.Start();
  Room& cafe = f.RoomAt(2);
  cafe.AddRandomGuest(true);
  const Human& guest = *cafe.Guests().front();
  f.RunFor(120.0);
  // The same call that sends a drawn guest to a seat leaves a headless one at the entrance, even
  // after two minutes.
  EXPECT_EQ(guest.Position(), cafe.Entrance());
  EXPECT_FALSE(guest.IsWalking());
  EXPECT_EQ(guest.HomeRoom(), &cafe);
}

TEST(Guests, AGuestPlacedInCabinsHurriesOutByTimedMoves) {
  Ship f({"Cafe", "Shop"}, true);
  // The new room type and the floor that uses it are both set up before Start, so floor 2 comes up
  // as a residential room.
  f.meta->RoomsMeta.Rooms.push_back({"Cabins", RoomCategory::Residential, HumanBehaviors::Stroll, HumanBehaviors::Stroll, ""});
  f.Floor(2)->RoomName = "Cabins";
  f.Floor(2)->RoomCategory = "Residential";
  f.Start();
  Room& cabins = f.RoomAt(2);
  ASSERT_EQ(cabins.Category(), RoomCategory::Residential);
  cabins.AddRandomGuest(true);
  // This plain pointer is used after the guest has changed rooms, so a move must hand over the
  // same Human rather than make a new one.
  Human* guest = cabins.Guests().front().get();
  // A drawn speed of 1-3, halved for a guest, 2.4 times in the cabins.
  EXPECT_GE(guest->Speed(), 1.2);
  // The slowest draw gives 1 × 0.5 × 2.4 = 1.2 and the fastest 3 × 0.5 × 2.4 = 3.6.
  EXPECT_LE(guest->Speed(), 3.6);
  EXPECT_FALSE(guest->Walker().AgentEnabled());
  EXPECT_TRUE(guest->IsWalking()) << "it leaves at once";
  // With the agent off, the speed value sets a duration: 1.2 means a 0.6 s walk and 3.6 means 1.8
  // s, so a higher value takes longer.
  EXPECT_NEAR(guest->ArrivalTime() - f.frames.Time(), 0.5 * guest->Speed(), 1e-6);
  f.RunFor(0.5 * guest->Speed() + 3.1);
  EXPECT_NE(guest->HomeRoom(), &cabins);
  EXPECT_FALSE(guest->IsHidden());
  const auto category = guest->HomeRoom()->Category();
  EXPECT_TRUE(category == RoomCategory::Commercial || category == RoomCategory::Happiness);
  // The agent is off only for the way out of the cabins; in the new room the guest walks by agent
  // again.
  EXPECT_TRUE(guest->Walker().AgentEnabled());
  EXPECT_EQ(f.GuestsInRooms(), 1);
}

TEST(Guests, ASeatReactsToItsOperatorsHitsByItsType) {
  const struct {
    OccupationType type;
    bool bumps;
  } cases[] = {{OccupationType::Massage, true}, {OccupationType::Seat, false}, {OccupationType::HotTub, false}};
  for (const auto& c : cases) {
    Ship f({"Cafe", "Shop"}, true);
    f.Start();
    Room& cafe = f.RoomAt(2);
    // The type is changed before the guest arrives, because the pose it takes on sitting down
    // depends on it: laying for a massage, otherwise not.
    for (auto& seat : cafe.Interior()->Seats()) seat.Type = c.type;
    cafe.AddRandomGuest(true);
    f.RunFor(15.0);
    const Human& guest = *cafe.Guests().front();
    ASSERT_NE(guest.Seat(), nullptr);
    EXPECT_EQ(guest.Animations().GetBool("Laying"), c.type == OccupationType::Massage);
    const auto before = guest.Animations().TriggerCount();
    // The only guest in the room is expected on the first seat, so that is the seat that gets the
    // hit.
    cafe.Interior()->Seats().front().OnWorkAnimationTrigger();
    // A massage seat must add exactly one trigger, and it must be Bump; for the other types this
    // combined condition must be false.
    EXPECT_EQ(guest.Animations().LastTrigger() == "Bump" && guest.Animations().TriggerCount() == before + 1, c.bumps)
        << static_cast<int>(c.type);
  }
}

struct Arrivals final : IWalkEnd {
  int count = 0;
  void OnWalkEnded() override { ++count; }
};

TEST(Walks, TimedMovesIgnoreTheDistanceAndAgentsWalkAtTheirSpeed) {
  const struct {
    bool agent;
    double speed;
    float distance;
    double seconds;
  } cases[] = {
      {false, 4.0, 10.0f, 2.0},  // 0.5 × the speed value
      {false, 4.0, 1.0f, 2.0},
      {false, 0.0, 5.0f, 0.0},
      {true, 2.0, 10.6f, 5.0},  // stops 0.6 short
      {true, 2.0, 0.5f, 0.0},   // already there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.agent ? "agent " : "timed ") + std::to_string(c.distance));
    brindle::FrameLoop frames;
    Arrivals arrivals;
    // The walker is given the loop and the address of the counter, so both are declared before it
    // and outlive it.
    WalkHandler walker(frames, &arrivals);
    walker.SetAgentEnabled(c.agent);
    walker.SetSpeed(c.speed);
    walker.WalkTo({c.distance, 0.0f, 0.0f});
    // The loop is new and its time is zero, so the arrival time equals the length of the walk.
    EXPECT_NEAR(walker.ArrivalTime(), c.seconds, 1e-5);
    if (c.seconds > 0.0) {
      frames.Step(c.seconds / 2.0);
      EXPECT_EQ(arrivals.count, 0);
      // Half way, the agent has covered 5 of 10.6 and has 5.6 left, which is 0.3 + 10.6 / 2. A
      // timed move goes all the way, so exactly half of its distance is left.
      EXPECT_NEAR(walker.RemainingDistance(), c.agent ? 0.3f + c.distance / 2.0f : c.distance / 2.0f, 1e-4f);
    }
    frames.Step(c.seconds / 2.0 + 0.01);
    // One more frame after the arrival shows that it is reported once and not again.
    frames.Step(0.01);
    EXPECT_EQ(arrivals.count, 1);
    EXPECT_FALSE(walker.IsWalking());
    EXPECT_LE(brindle::Vec3::Distance(walker.Position(), {c.distance, 0.0f, 0.0f}), WalkHandler::ArrivalDistance + 1e-4f);
  }
}

TEST(Walks, ATimedMoveTakesTheSpeedSetLast) {
  brindle::FrameLoop frames;
  WalkHandler walker(frames, nullptr);
  walker.SetSpeed(4.0);
  walker.WalkTo({3, 0, 0});
  walker.SetSpeed(1.0);
  EXPECT_DOUBLE_EQ(walker.ArrivalTime(), 2.0) << "the walk under way keeps its length";
  // The new speed already counts for the next walk: 0.5 × 1 = 0.5 s, whatever the distance.
  EXPECT_DOUBLE_EQ(walker.DurationTo({0, 0, 0}), 0.5);
  frames.Step(1.0);
  walker.WalkTo({0, 0, 0});
  EXPECT_DOUBLE_EQ(walker.ArrivalTime(), frames.Time() + 0.5);
  walker.SetSpeed(std::numeric_limits<double>::quiet_NaN());
  // A speed that is not a number must give a zero duration. Passed on, it would make every
  // comparison with the arrival time false, and the walk would never end.
  EXPECT_EQ(walker.DurationTo({3, 0, 0}), 0.0);
}

TEST(Walks, StoppedReplacedOrSeatedWalksNeverArrive) {
  brindle::FrameLoop frames;
  Arrivals arrivals;
  WalkHandler walker(frames, &arrivals);
  walker.SetSpeed(2.0);
  walker.WalkTo({4, 0, 0});
  frames.Step(0.5);
  walker.ResetWalking();
  const brindle::Vec3 stopped = walker.Position();
  // At speed 2 the timed walk takes 1 s, so after half a second the walker is half way to 4, and a
  // reset leaves it there.
  EXPECT_NEAR(stopped.x, 2.0f, 1e-4f);
  walker.SetSitting(true, {1, 0, 0});
  // A walk asked for while sitting is ignored, not kept for later: five seconds on, nothing has
  // arrived.
  walker.WalkTo({9, 0, 0});
  frames.Step(5.0);
  EXPECT_EQ(arrivals.count, 0);
  EXPECT_FALSE(walker.IsWalking());
  walker.SetSitting(false);
  walker.WalkTo({9, 0, 0});
  walker.WalkTo({-9, 0, 0});  // replaces the first
  frames.Step(1.0);
  frames.Step(0.01);
  // Only the second walk reports its end; the replaced one is dropped silently.
  EXPECT_EQ(arrivals.count, 1);
  EXPECT_EQ(walker.Position(), (brindle::Vec3{-9, 0, 0}));
}

TEST(Animations, WorkingAndStoppingFireResetBeforeTheirTriggers) {
  CharacterAnimations a;
  a.SetSpeed(2.0f);
  EXPECT_TRUE(a.GetBool("Moving"));
  EXPECT_EQ(a.TriggerCount(), 0u);
  // A speed as small as 0.05 already counts as standing still, and the change from moving to still
  // fires one Reset.
  a.SetSpeed(0.05f);
  EXPECT_FALSE(a.GetBool("Moving"));
  EXPECT_EQ(a.LastTrigger(), "Reset");
  a.SetSpeed(0.0f);  // no change: no trigger
  EXPECT_EQ(a.TriggerCount(), 1u);
  a.SetWorking(true, BehaviourTrigger(HumanBehaviors::Masseuse));
  EXPECT_EQ(a.LastTrigger(), "Masseuse");
  // LastTrigger(1) looks one trigger further back: starting work fired Reset first and then
  // Masseuse, which brings the count from 1 to 3.
  EXPECT_EQ(a.LastTrigger(1), "Reset");
  a.SetWorking(true, "Masseuse");  // already working
  EXPECT_EQ(a.TriggerCount(), 3u);
  EXPECT_TRUE(a.GetBool("Working"));
  EXPECT_FALSE(a.GetBool("Unknown"));
  EXPECT_EQ(a.GetFloat("Speed"), 0.0f);
}

// Small tables in which worker and guest entries never overlap: the first top and bottom colours
// are for workers only, and each sex has exactly one hair style that fits under a hat. Any wrong
// pick therefore shows in the index alone.
ColorsMeta LookTables() {
  ColorsMeta t;
  t.SkinColorGradient.Keys = {{0.0f, {10, 10, 10, 255}}, {1.0f, {250, 250, 250, 255}}};
  t.HairColorGradient.Keys = {{0.0f, {0, 0, 0, 255}}};
  t.TopColorSets = {{{1, 0, 0, 255}, {}, 1.0f, true}, {{0, 1, 0, 255}, {}, 1.0f, false}, {{0, 0, 1, 255}, {}, 1.0f, false}};
  t.BottomColorSets = {{{9, 9, 9, 255}, {}, 1.0f, true}, {{8, 8, 8, 255}, {}, 1.0f, false}};
  t.MaleHairStyles = {{"m0", "", 1.0f, false}, {"m1", "", 1.0f, true}};
  t.FemaleHairStyles = {{"f0", "", 1.0f, true}, {"f1", "", 1.0f, false}};
  t.TopStyles = {{"sleeveless", true}, {"shirt", false}};
  t.BottomStyles = {{"trousers"}};
  t.Glasses = {"g"};
  t.Earrings = {"e"};
  t.EarringColors = {{5, 5, 5, 255}};
  t.Moustaches = {"mo"};
  t.Beards = {"b"};
  return t;
}

TEST(Looks, WorkersAndGuestsDrawFromTheirOwnPartsOfTheTables) {
  const ColorsMeta tables = LookTables();
  brindle::Random random(7);
  for (HumanTypes type : {HumanTypes::Worker, HumanTypes::Guest}) {
    const bool worker = type == HumanTypes::Worker;
    std::set<int> tops;
    int glasses = 0, women = 0;
    for (int i = 0; i < 400; ++i) {
      const HumanLook look = HumanSkinner::ChooseLook(tables, type, random);
      // This one stops the test on failure because the index is used on the table in the next
      // lines.
      ASSERT_GE(look.TopColorSet, 0);
      EXPECT_EQ(tables.TopColorSets[look.TopColorSet].WorkerOnly, worker);
      EXPECT_EQ(tables.BottomColorSets[look.BottomColorSet].WorkerOnly, worker);
      const auto& styles = look.Female ? tables.FemaleHairStyles : tables.MaleHairStyles;
      if (worker) {
        EXPECT_TRUE(styles[look.HairStyle].HatCompatible);
      }
      EXPECT_EQ(look.TopColor.A, worker ? 0 : 255) << "a worker's vest is left untinted";
      // Arms show skin under a sleeveless top and the top's main colour under a shirt.
      EXPECT_EQ(look.ArmsColor, tables.TopStyles[look.Top].NoSleeves ? look.Skin
                                                                      : tables.TopColorSets[look.TopColorSet].Primary);
      // An index of -1 means the part is left out: women get no beard or moustache, men no
      // earrings.
      EXPECT_TRUE(look.Female ? look.Beard == -1 && look.Moustache == -1 : look.Earrings == -1);
      tops.insert(look.TopColorSet);
      glasses += look.Glasses >= 0 ? 1 : 0;
      women += look.Female ? 1 : 0;
    }
    EXPECT_EQ(tops.size(), worker ? 1u : 2u);
    EXPECT_EQ(glasses > 0, !worker);
    // With even odds, 400 looks give about 200 women with a standard deviation of 10, so 120 to
    // 280 leaves eight deviations on each side.
    EXPECT_GT(women, 120);
    EXPECT_LT(women, 280);
  }
  // Empty tables leave the parts out instead of failing.
  const HumanLook bare = HumanSkinner::ChooseLook(ColorsMeta{}, HumanTypes::Guest, random);
  EXPECT_EQ(bare.TopColorSet, -1);
  EXPECT_EQ(bare.HairStyle, -1);
  EXPECT_EQ(bare.Top, -1);
}

TEST(Polish, TheShipShakesOnTheScenesShakePushesAndSettles) {
  PresentationQueue queue;  // disabled, as in a headless run: the shaker still hears it
  double now = 10.0;
  Shakeable shaker;
  // The lambda reads the local clock by reference, so a push is timed at 10 s while Force can be
  // asked about any later moment.
  shaker.Follow(queue, [&now] { return now; });
  queue.Push({"shake", "Ship", 0.2});
  EXPECT_FLOAT_EQ(shaker.Force(now), 0.2f);
  // The force fades evenly to nothing within one second: 0.2 is down to 0.1 after half of it.
  EXPECT_NEAR(shaker.Force(now + 0.5), 0.1f, 1e-6f);
  EXPECT_EQ(shaker.Force(now + 1.0), 0.0f);
  queue.Push({"particles", "Floor 2", 1.0});
  // Other effects in the queue must not shake the ship; had this one counted, the force would be
  // above 0.2.
  EXPECT_FLOAT_EQ(shaker.Force(now), 0.2f);
  shaker.Shake(0.7f, now);
  shaker.Shake(0.7f, now);
  // Shakes add up but stop at 1: two of 0.7 would otherwise make at least 1.4.
  EXPECT_FLOAT_EQ(shaker.Force(now), 1.0f);
  EXPECT_LE(std::abs(shaker.Offset(now + 0.3)), 1.0f);
}

TEST(Polish, ItemsGrowInTurnAndBreathersStopForGoodWhenClicked) {
  ItemsAnimation items;
  items.Enable(1.0);
  // The values fit a growth of 0.2 s per item, each starting 0.15 s after the one before: item 0
  // from 1.15 to 1.35, item 1 from 1.30 to 1.50.
  const struct {
    int item;
    double at;
    float scale;
  } cases[] = {{0, 1.15, 0.0f}, {0, 1.25, 0.5f}, {0, 1.35, 1.0f}, {1, 1.40, 0.5f}, {2, 1.2, 0.0f}};
  for (const auto& c : cases) EXPECT_NEAR(items.ItemScale(c.item, c.at), c.scale, 1e-5f) << c.item << " at " << c.at;

  platform::MemoryPreferenceStore store;
  Breather hint(&store, "PlayHint", true);
  // One breath takes 1.6 s, with its peak half way at 0.8 s.
  EXPECT_FLOAT_EQ(hint.Scale(0.8), Breather::Peak);
  EXPECT_FLOAT_EQ(hint.Scale(1.6), 1.0f);
  hint.Click();
  EXPECT_FLOAT_EQ(hint.Scale(0.8), 1.0f);
  EXPECT_EQ(store.GetInt("PlayHint"), 1);
  // The click is remembered in the store under the key, so a new breather that heeds it stays
  // still, while one created with false ignores the stored click.
  EXPECT_FALSE(Breather(&store, "PlayHint", true).Breathing());
  EXPECT_TRUE(Breather(&store, "PlayHint", false).Breathing());
}

TEST(Polish, BeatsAreAnsweredOnlyInViewAndAtSensibleSpeeds) {
  brindle::Random random(3);
  const BeatMaker maker(random);
  EXPECT_GE(maker.Bpm(), 0.7 * BeatMaker::BeatsPerMinute);
  EXPECT_LE(maker.Bpm(), BeatMaker::BeatsPerMinute);
  // Beats are whole numbers counted from time zero, so after one minute the fraction of the rate
  // is cut off.
  EXPECT_EQ(maker.BeatAt(60.0), static_cast<std::int64_t>(maker.Bpm()));
  // Each refusal below has one cause: beat 5 is not a second beat, beat 6 is out of view, and beat
  // 8 comes at a speed of 4.
  BeatResponder everySecond(BeatResponder::Kind::Squeeze, 2, 1.0f, 5);
  EXPECT_TRUE(everySecond.OnBeat(4, true, 1.0f));
  EXPECT_FALSE(everySecond.OnBeat(5, true, 1.0f));
  EXPECT_FALSE(everySecond.OnBeat(6, false, 1.0f));
  EXPECT_FALSE(everySecond.OnBeat(8, true, 4.0f));
  EyesBlink eyes(11);
  int closings = 0;
  bool was = false;
  for (double t = 0.0; t < 30.0; t += 0.005) {
    eyes.Update(t);
    // Counts only the change from open to closed; eyes that stay shut over several 5 ms steps make
    // one blink.
    closings += eyes.Closed() && !was ? 1 : 0;
    was = eyes.Closed();
  }
  // Over 30 s, a gap of 2.2 s gives at least 13 blinks and a gap of 1 s at most 30; the lower
  // bound leaves one to spare.
  EXPECT_GE(closings, 12);  // a blink every 1-2.2 s
  EXPECT_LE(closings, 30);
}

}  // namespace
}  // namespace lido::testing
