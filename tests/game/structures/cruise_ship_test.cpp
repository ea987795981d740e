/*
 * Builds ships from new or saved progress and checks the stack of rooms, the floor records behind
 * it and the single empty floor offered below the roof. Progress flags and saved floors are set
 * before Start, because the ship is built from them there. Purchases then turn the empty floor
 * into a room, which may add another empty floor and push the roof up along with its record. Stack
 * reads the result as names from the bank upwards, so whole ships can be compared at once. The
 * last tests cover interior stages and the happiness room.
 */
#include <gtest/gtest.h>

#include "game/data/meta_model.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_inventory.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/tutorial/tutorial_skip.h"
#include "structures/ship_fixture.h"
#include "support/test_support.h"

namespace lido::testing {
namespace {

std::optional<std::string> NameOn(const ShipFixture& f, int floor) {
  const Room* room = f.ship->GetRoomInFloor(floor);
  // A floor that does not exist and an empty floor both give no name, so tests that mean an empty
  // floor also ask IsEmptyFloor or compare the whole stack.
  if (!room || !room->RoomData()) return std::nullopt;
  return room->RoomData()->Name;
}

const RoomData* FirstCommercial(const ShipFixture& f) { return f.meta->RoomsMeta.CommercialRooms().front(); }

TEST(CruiseShip, NewPlayerGetsBankEmptyFloorAndRoof) {
  ShipFixture f;
  CapturedConsole console;
  f.Start();

  ASSERT_TRUE(f.ship->IsBuilt());
  EXPECT_EQ(f.ship->Rooms().size(), 3u);
  EXPECT_EQ(NameOn(f, 1), "Bank");
  EXPECT_EQ(NameOn(f, 2), std::nullopt);
  EXPECT_TRUE(f.RoomAt(2).IsEmptyFloor());
  EXPECT_EQ(NameOn(f, 3), "Deck");
  EXPECT_EQ(f.ship->BankRoom(), &f.RoomAt(1));
  EXPECT_EQ(f.ship->GeneralExpertsRoom(), &f.RoomAt(1));
  EXPECT_EQ(f.ship->HappinessRoom(), &f.RoomAt(3));
  ASSERT_NE(f.ship->Elevator(), nullptr);

  auto shipProgress = f.progress->GetSelectedShipProgress();
  ASSERT_NE(shipProgress, nullptr);
  EXPECT_EQ(shipProgress->GuestsCapacity, f.config.maxCapacity);
  EXPECT_EQ(shipProgress->Floors.size(), 3u);
  EXPECT_EQ(shipProgress->Floors.at(1)->RoomCategory, "Bank");
  EXPECT_FALSE(shipProgress->Floors.at(2)->RoomName.has_value());
  EXPECT_EQ(shipProgress->Floors.at(3)->RoomCategory, "Happiness");
  EXPECT_EQ(shipProgress->Floors.at(1).get(), f.RoomAt(1).RoomProgression().get()) << "records are shared";
  EXPECT_EQ(f.progress->HighestFloor, 3);
  EXPECT_TRUE(Logged(console, "Creating default rooms"));

  // Geometry a front-end draws: floors stacked by floor height, the shaft beside the main column.
  EXPECT_EQ(f.RoomAt(3).Position().y, 2 * f.ship->FloorHeight());
  // Half of 10 plus half of 1.5 puts the shaft's centre at -5.75.
  EXPECT_EQ(f.ship->Elevator()->LocalPosition().x, -10.0f / 2 - 1.5f / 2);
  EXPECT_FALSE(f.ship->Hull().MidShown);
}

TEST(CruiseShip, BuyingFloorTwoAfterBasicLoopMovesRoofUp) {
  ShipFixture f;
  f.progress->TutorialProgress->DidBasicLoop = true;
  f.Start();
  // The pointer is taken before the purchase, because afterwards key 3 leads to the new empty
  // floor's record. Comparing it with floor 4's record shows that the roof's record was moved, not
  // made again.
  auto roofRecord = f.Floor(3);

  f.ship->ChangeEmptyRoomToType(FirstCommercial(f), 2);

  EXPECT_EQ(NameOn(f, 2), "Cafe");
  EXPECT_TRUE(f.RoomAt(3).IsEmptyFloor());
  EXPECT_EQ(NameOn(f, 4), "Deck");
  EXPECT_EQ(f.ship->HappinessRoom()->Floor(), 4);
  EXPECT_EQ(f.Floor(4), roofRecord) << "the roof's record moves with it";
  EXPECT_FALSE(f.Floor(3)->RoomName.has_value());
  EXPECT_EQ(f.Floor(2)->RoomName, "Cafe");
  EXPECT_EQ(f.Floor(2)->RoomCategory, "Commercial");
  EXPECT_EQ(f.progress->HighestFloor, 4);
  EXPECT_TRUE(f.ship->Hull().MidShown);
  EXPECT_FLOAT_EQ(f.ship->Hull().MidHeight, 4.204761f);
}

TEST(CruiseShip, DuringBasicTutorialNoEmptyFloorIsAdded) {
  ShipFixture f;
  f.Start();
  f.ship->ChangeEmptyRoomToType(FirstCommercial(f), 2);
  EXPECT_EQ(f.ship->Rooms().size(), 3u);
  EXPECT_EQ(NameOn(f, 3), "Deck");

  // While the basic loop is unfinished, a purchase leaves the stack at three rooms. This call does
  // what the purchase held back: it puts an empty floor at 3 and moves the roof to 4.
  f.ship->AddEmptyRoomByTutorial();
  EXPECT_TRUE(f.RoomAt(3).IsEmptyFloor());
  EXPECT_EQ(NameOn(f, 4), "Deck");
}

// Floor by floor from the bank: the room's name, or "" for the empty floor.
std::vector<std::string> Stack(const ShipFixture& f) {
  std::vector<std::string> names;
  for (int floor = 1; floor <= static_cast<int>(f.ship->Rooms().size()); ++floor)
    names.push_back(NameOn(f, floor).value_or(""));
  return names;
}

// Past the basic tutorial the ship offers one empty floor under the roof while it can hold more,
// whatever was bought before and whether or not the game was relaunched in between.
TEST(CruiseShip, ARecordPastTheBasicTutorialIsBuiltWithItsEmptyFloor) {
  struct Case {
    std::vector<std::string> saved;
    bool savedEmpty;
    bool basicLoopDone;
    std::vector<std::string> built;
  };
  const Case cases[] = {
      {{"Cafe"}, false, true, {"Bank", "Cafe", "", "Deck"}},
      {{"Cafe"}, true, true, {"Bank", "Cafe", "", "Deck"}},
      {{"Cafe", "Shop", "Cafe"}, false, true, {"Bank", "Cafe", "Shop", "Cafe", "Deck"}},  // full: 3 of 3
      {{"Cafe"}, false, false, {"Bank", "Cafe", "Deck"}},  // the tutorial adds it when its loop ends
  };
  for (const Case& c : cases) {
    ShipFixture f;
    // Both the flag and the saved floors must be in place before Start. The first two rows differ
    // only in whether the empty floor was saved, and both must end with exactly one: a missing one
    // is added and a saved one is not doubled.
    f.progress->TutorialProgress->DidBasicLoop = c.basicLoopDone;
    f.SaveShip(c.saved, c.savedEmpty);
    f.Start();
    EXPECT_EQ(Stack(f), c.built) << ::testing::PrintToString(c.saved) << " done " << c.basicLoopDone;
    EXPECT_EQ(f.progress->GetSelectedShipProgress()->Floors.size(), c.built.size()) << "the record follows";
    EXPECT_EQ(f.ship->HappinessRoom()->Floor(), static_cast<int>(c.built.size()));
  }
}

TEST(CruiseShip, SkippingAfterAPurchaseLeavesTheShipAsAFinishedTutorialDoes) {
  // The same ship is reached in two ways, by a purchase in this run and by loading a record in
  // which the cafe was already bought. The skip must leave both in the same state.
  for (bool relaunched : {false, true}) {
    SCOPED_TRACE(relaunched ? "relaunched between" : "same run");
    ShipFixture f;
    // Cleared before Start, so that both ways begin inside the opening cruise, which the skip then
    // has to end.
    f.progress->TutorialProgress->DidCruiseStart = false;
    if (relaunched) {
      f.SaveShip({"Cafe"}, false);
      f.Start();
    } else {
      f.Start();
      f.ship->ChangeEmptyRoomToType(FirstCommercial(f), 2);
    }
    ASSERT_EQ(Stack(f), (std::vector<std::string>{"Bank", "Cafe", "Deck"}));
    ASSERT_TRUE(f.cruises->IsInCruise()) << "the opening cruise";
    std::vector<int> added;
    // The listener is added after the ship is set up, so it records only floors added from the
    // skip on. The skip must announce floor 3 once.
    auto listening = f.ship->EmptyFloorAdded.Subscribe([&added](int floor) { added.push_back(floor); });

    SkipTutorial(*f.progress, *f.ship, *f.cruises);
    EXPECT_EQ(Stack(f), (std::vector<std::string>{"Bank", "Cafe", "", "Deck"}));
    EXPECT_EQ(added, std::vector<int>{3});
    EXPECT_TRUE(f.ship->Elevator()->IsActive());
    EXPECT_FALSE(f.cruises->IsInCruise());
    EXPECT_EQ(f.progress->GetSelectedShipProgress()->CurrentCruiseProgression, nullptr);

    f.ship->AddEmptyRoomByTutorial();  // a tutorial ending late adds no second one
    EXPECT_EQ(f.ship->Rooms().size(), 4u);
    // After the skip the normal rule holds again: floor 3 becomes the shop, a new empty floor
    // appears at 4 and the roof moves to 5.
    f.ship->ChangeEmptyRoomToType(f.meta->RoomsMeta.FindRoom("Shop"), 3);
    EXPECT_EQ(Stack(f), (std::vector<std::string>{"Bank", "Cafe", "Shop", "", "Deck"}));
  }
}

TEST(CruiseShip, FullShipShowsMessageAfterRealTimeAndAddsNoFloor) {
  TinyConfig config;
  // The limit counts bought floors, not rooms. Two purchases fill the ship, which then has four
  // rooms: bank, cafe, shop and deck. The second purchase therefore adds no empty floor and leaves
  // the roof on floor 4.
  config.maxFloors = 2;
  ShipFixture f(config);
  f.progress->TutorialProgress->DidBasicLoop = true;
  f.Start();
  f.ship->ChangeEmptyRoomToType(FirstCommercial(f), 2);
  ASSERT_TRUE(f.RoomAt(3).IsEmptyFloor());

  f.frames.SetTimeScale(4.0);  // the delay is real time, whatever the game speed
  f.ship->ChangeEmptyRoomToType(f.meta->RoomsMeta.FindRoom("Shop"), 3);
  EXPECT_EQ(f.ship->Rooms().size(), 4u);
  EXPECT_EQ(NameOn(f, 4), "Deck");

  // The two runs close in on a delay of 1.5 s. Counted in game time at four times the speed, it
  // would be over after 0.375 s and the first check would already find the message.
  f.RunFor(1.49);
  EXPECT_FALSE(f.prompter->IsShown());
  f.RunFor(0.02);
  ASSERT_TRUE(f.prompter->IsShown());
  EXPECT_EQ(f.prompter->ShownType(), PrompterType::MaxFloorReached);
  EXPECT_EQ(f.ship->Rooms().size(), 4u);
}

TEST(CruiseShip, RebuildsFromSavedRecords) {
  ShipFixture f;
  // The saved ship has an empty floor at 4, and the unknown room name makes floor 3 empty as well.
  // Both stay, so the roof remains on 5 and floor 2 keeps its level.
  f.SaveShip({"Cafe", "Shop"});
  f.Floor(2)->Level = 7;
  f.Floor(3)->RoomName = "Removed room";  // an unknown type is built as an empty floor
  CapturedConsole console;
  f.Start();

  EXPECT_TRUE(Logged(console, "Creating saved rooms"));
  EXPECT_EQ(NameOn(f, 2), "Cafe");
  EXPECT_TRUE(f.RoomAt(3).IsEmptyFloor());
  EXPECT_TRUE(f.RoomAt(4).IsEmptyFloor());
  EXPECT_EQ(NameOn(f, 5), "Deck") << "saved floor numbers stay as they are";
  EXPECT_EQ(f.RoomAt(2).RoomProgression()->Level, 7);
}

TEST(CruiseShip, ShipSelectionRebuildsOnlyForAnotherShip) {
  ShipFixture f;
  f.Start();
  // The room's address serves as a mark: selecting the ship that is already shown must leave the
  // same object in place, while a rebuild would make new rooms.
  Room* bank = f.ship->BankRoom();
  f.progress->SetSelectedShip(0);
  EXPECT_EQ(f.ship->BankRoom(), bank);

  f.progress->SetSelectedShip(1);
  EXPECT_EQ(f.ship->CurrentShip(), 1);
  EXPECT_EQ(f.ship->Rooms().size(), 3u);
  ASSERT_NE(f.progress->GetShipProgress(1), nullptr);
  EXPECT_EQ(f.progress->GetShipProgress(1)->GuestsCapacity, 2 * f.config.maxCapacity);
  EXPECT_EQ(f.ship->Hull().TopSprite, "top1");
  EXPECT_NE(f.progress->GetShipProgress(0), nullptr) << "the other ship's records live on";
}

TEST(Room, InteriorStageFollowsLevel) {
  // The values sit at the edges of the stages: 49 and 50 lie on either side of the first, 149 and
  // 150 on either side of the last. Level 400 shows that the stage stays at 3.
  const std::pair<int, int> cases[] = {{1, 0}, {49, 0}, {50, 1}, {149, 2}, {150, 3}, {400, 3}};
  for (auto [level, stage] : cases) {
    EXPECT_EQ(RoomInterior::EvolutionStageForLevel(level), stage) << level;
    RoomInterior interior("x", 3, {}, {});
    interior.SetEvolution(RoomInterior::EvolutionStageForLevel(level));
    // A stage switches on that many phases from the first upwards, so stage 2 shows phases 0 and 1
    // and leaves phase 2 off.
    for (int phase = 0; phase < 3; ++phase) EXPECT_EQ(interior.PhaseActive(phase), phase < stage) << level;
  }
}

TEST(Room, HappinessPerMinuteIgnoresLevel) {
  ShipFixture f;
  f.Start();
  Room* roof = f.ship->HappinessRoom();
  const float atOne = roof->GetHappinessPerMin();
  roof->OnUpgrade(80);
  EXPECT_EQ(roof->GetHappinessPerMin(), atOne);
}

}  // namespace
}  // namespace lido::testing

namespace lido::testing {
namespace {

TEST(Room, HappinessRoomAddsItsExpertBonusWhenACruiseStarts) {
  float gathered[2] = {};
  for (bool withHost : {false, true}) {
    ShipFixture f;
    f.Start();
    if (withHost) {
      f.progress->Inventory->AddExpert("Host", 1, static_cast<int>(BoostableUpgradeTypes::HappinessAtStartOfCruise));
      // On a new ship the roof is floor 3. The expert is put both in the inventory and on the
      // floor's record, since the test expects a bonus across the ship and another from the room
      // itself.
      f.Floor(3)->AddExpert("Host");
    }
    f.StartCruise();
    ASSERT_NE(f.cruises->CurrentCruise(), nullptr);
    // The flag doubles as the index: 0 holds the start without the expert and 1 the start with it.
    gathered[withHost] = f.cruises->CurrentCruise()->HappinessGathered;
  }
  // The ship-wide boost raises the start by 5 %; the roof adds its expert's 5 points on top.
  EXPECT_NEAR(gathered[1], gathered[0] * 1.05f + 5.0f, 1e-3);
}

}  // namespace
}  // namespace lido::testing
