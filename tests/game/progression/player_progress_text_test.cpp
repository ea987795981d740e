/*
 * Checks how a player's saved progress turns into JSON text and back, and that a memo which writes
 * the same record repeatedly gives the same text as a fresh write. FullRecord builds one richly
 * filled record that the round-trip, stored-form and memo tests share; each call makes a new one,
 * so tests may change theirs freely. The parse tests feed in hand-written texts and look at either
 * the record that comes back or the reason for refusal. The memo tests change a record step by
 * step, calling memo.Write after each step and comparing it with WriteProgressText into an empty
 * string. Several expected values are copies of what FullRecord sets, so a change there has to be
 * carried into the tests that use it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "core/brindle/date_time_text.h"
#include "core/brindle/json_util.h"
#include "game/progression/player_progress.h"
#include "game/progression/progress_serialization.h"
#include "platform/testing/manual_clock.h"
#include "progression_fixture.h"
#include "support/test_support.h"

namespace lido {
namespace {

using platform::ManualClock;

// Compares with the fixture's text byte for byte, so a change in member order, number form or
// default value fails here even if the text would still parse to the same record.
TEST(PlayerProgressText, DefaultProgressIsStoredExactly) {
  const auto progress = PlayerProgress::CreateDefault(ManualClock::At(2024, 5, 1, 9, 30));
  EXPECT_EQ(progress->ToJsonText(), testing::kDefaultText);
  // The shared writer gives the same bytes, so the first store of the default matches too.
  EXPECT_EQ(brindle::JsonUtil::Serialize(*progress).value_or(""), testing::kDefaultText);
}

// A record touching every member, with values that catch rounding and order mistakes.
std::shared_ptr<PlayerProgress> FullRecord() {
  // Milliseconds of 7 need zero padding in the three-digit fraction, and the last day of the year
  // shows up any slip in a date carry.
  auto p = PlayerProgress::CreateDefault(ManualClock::At(2023, 12, 31, 23, 59, 58, 7));
  p->Coins = 1234567.891;
  // Negative on purpose: a later memo step turns -3 into 3 to make this number's text one
  // character shorter.
  p->Gems = -3;
  p->SelectedShip = 1;
  p->Level = 7;
  p->XP = 42;
  p->HighestFloor = 9;
  p->HighestArena = 2;
  auto ship0 = p->CreateNewShipProgress(0);
  auto bank = std::make_shared<FloorProgression>();
  bank->RoomName = "Bank";
  bank->RoomCategory = "Bank";
  bank->Level = 3;
  auto worker = std::make_shared<WorkProgression>();
  // The floats 0.1f and 0.3f have no exact binary form. Widened to double, 0.1f would print as
  // 0.10000000149011612, whereas the stored form expected below is 0.1, so floats have to be
  // written with float precision.
  worker->WorkerPosition = {0.1f, -2.5f, 3.0f};
  worker->CycleProgression = 0.3f;
  worker->CoinsHeld = 17.25;
  bank->WorkProgressions[0] = worker;
  ship0->Floors[1] = bank;
  auto empty = std::make_shared<FloorProgression>();  // no room kind: RoomName none
  ship0->Floors[2] = empty;
  // Differs from the constructor's floor 1, so a reader that skips this member is noticed.
  ship0->Elevator->InFloor = 2;
  ship0->Elevator->CoinsInContainer = 0.5;
  ship0->SetGuestsCapacity(40);
  auto ship1 = p->CreateNewShipProgress(1);
  auto deck = std::make_shared<FloorProgression>();
  deck->RoomName = "Casino";
  deck->RoomCategory = "Commercial";
  deck->AddExpert("Ada");
  deck->AddExpert("Bo");
  ship1->Floors[2] = deck;
  // The argument order is not the stored order: 150.5 is the happiness requirement and 12.75 the
  // happiness gathered, while the text lists HappinessGathered first. The leading 1 becomes
  // ShipID, and the due time falls on a leap day with a fraction of 250 milliseconds.
  auto cruise = ship1->RegisterCruise(1, "Isla Bonita", ManualClock::At(2024, 2, 29, 8, 5, 3, 250), 150.5f, 12.75f,
                                      0.1f);
  // The 6 is stored as ExpectedFloorAtCruiseEnd. The price 1e21 is large enough to be written with
  // an exponent, as 1e+21, next to the plain 10.0 and 25.5.
  cruise->SetEventsCost({10.0, 25.5, 1e21}, 6);
  cruise->IncreaseEventsMade();
  // Arguments are arena index, then rarity. The two crates differ in both, so swapped members or a
  // changed crate order would show.
  p->Inventory->AddCrate(0, 3);
  p->Inventory->AddCrate(2, 1);
  // After both calls the expert is stored with Amount 1, Level 2, AmountToNextLevel 4 and BoostID
  // 7, so the amount of 3 passed here is not the one that reaches the text.
  p->Inventory->AddExpert("Ada", 3, 7)->LevelUp(4);
  p->TutorialProgress->DidBasicLoop = true;
  p->TutorialProgress->DidSecondCommecialFloor = true;
  return p;
}

// Equal texts alone would not reveal a member that the writer leaves out, since it would be
// missing both times. The member checks that follow compare the parsed record with the values set
// in FullRecord.
TEST(PlayerProgressText, FullRecordRoundTrips) {
  const auto original = FullRecord();
  const std::string text = original->ToJsonText();
  std::string error;
  const auto read = PlayerProgress::Parse(text, error);
  // Parse gives a null pointer on failure, so the assertion has to stop the test before the record
  // is used.
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->ToJsonText(), text);

  EXPECT_DOUBLE_EQ(read->Coins, 1234567.891);
  EXPECT_EQ(read->LogOutTime, ManualClock::At(2023, 12, 31, 23, 59, 58, 7));
  const auto ship0 = read->GetShipProgress(0);
  ASSERT_TRUE(ship0);
  // Exact comparison, without a tolerance: the shortest text of a float must read back as the very
  // same float.
  EXPECT_EQ(ship0->Floors.at(1)->WorkProgressions.at(0)->WorkerPosition, (StoredPoint{0.1f, -2.5f, 3.0f}));
  EXPECT_EQ(ship0->Floors.at(1)->WorkProgressions.at(0)->CycleProgression, 0.3f);
  EXPECT_FALSE(ship0->Floors.at(2)->RoomName.has_value());
  EXPECT_FALSE(ship0->CurrentCruiseProgression);
  EXPECT_EQ(ship0->Elevator->InFloor, 2);
  const auto cruise = read->GetShipProgress(1)->CurrentCruiseProgression;
  ASSERT_TRUE(cruise);
  EXPECT_EQ(cruise->DueTime, ManualClock::At(2024, 2, 29, 8, 5, 3, 250));
  EXPECT_EQ(cruise->HappinessCoinPentalyThreshold, 0.1f);
  EXPECT_EQ(cruise->EventCosts, (std::vector<double>{10.0, 25.5, 1e21}));
  EXPECT_EQ(read->GetShipProgress(1)->Floors.at(2)->ExpertsInRoom, (std::vector<std::string>{"Ada", "Bo"}));
  // Asserted rather than expected because the next line indexes into the vector.
  ASSERT_EQ(read->Inventory->Crates.size(), 2u);
  EXPECT_EQ(read->Inventory->Crates[0]->Rarity, 3);
  EXPECT_EQ(read->Inventory->GetExpertProgression("Ada")->AmountToNextLevel, 4);
  EXPECT_TRUE(read->TutorialProgress->DidSecondCommecialFloor);
}

// Looks for fragments of the text instead of the whole, so each nested record's member order,
// spacing and number form is pinned while members outside the fragments may change. Whole-valued
// floating-point numbers keep their fraction, as in 3.0, integers do not, and map keys are written
// as text, as in "2".
TEST(PlayerProgressText, NestedRecordsUseTheirStoredForms) {
  const std::string text = FullRecord()->ToJsonText();
  for (const char* part : {
           R"("WorkerPosition":{"x":0.1,"y":-2.5,"z":3.0},"CycleProgression":0.3,"CoinsHeld":17.25)",
           R"("2":{"RoomName":null,"RoomCategory":null,"CoinsInContainer":0.0,"Level":1,"ExpertsInRoom":[],"WorkProgressions":{}})",
           R"("ExpertsInRoom":[],"WorkProgressions":{},"InFloor":2},"CurrentCruiseProgression":null,"GuestsOnBoard":0,"GuestsCapacity":40)",
           R"("CurrentCruiseProgression":{"CruiseID":0,"DestinationName":"Isla Bonita","ShipID":1,"ArenaIndex":0,)"
           R"("DueTime":"2024-02-29T08:05:03.250Z","HappinessGathered":12.75,"HappinessRequirement":150.5,)"
           R"("HappinessCoinPentalyThreshold":0.1,"EventCosts":[10.0,25.5,1e+21],"ExpectedFloorAtCruiseEnd":6,"EventsMade":1})",
           R"("Inventory":{"Crates":[{"ArenaIndex":0,"Rarity":3},{"ArenaIndex":2,"Rarity":1}],)"
           R"("Experts":{"Ada":{"Name":"Ada","Amount":1,"Level":2,"AmountToNextLevel":4,"BoostID":7}}})",
       })
    EXPECT_NE(text.find(part), std::string::npos) << part << "\nin " << text;
}

// Walks the container in its own iteration order without sorting, because that order is what the
// next test compares.
std::vector<std::string> ExpertNames(const PlayerInventory& inventory) {
  std::vector<std::string> names;
  for (const auto& [name, expert] : inventory.Experts) names.push_back(name);
  return names;
}

// Owned experts are listed, offered and stored in the order they were first won, not by name.
TEST(PlayerProgressText, ExpertsKeepTheOrderTheyWereFirstAdded) {
  auto p = PlayerProgress::CreateDefault(ManualClock::At(2024, 1, 1));
  p->Inventory->AddExpert("Zed", 1, 0);
  p->Inventory->AddExpert("Ada", 1, 0);
  p->Inventory->AddExpert("Zed", 2, 0);  // an existing expert keeps its place
  EXPECT_EQ(ExpertNames(*p->Inventory), (std::vector<std::string>{"Zed", "Ada"}));
  const std::string text = p->ToJsonText();
  // The colon is part of the searched text so that it matches the key and not the expert's Name
  // value, which is followed by a comma.
  EXPECT_LT(text.find("\"Zed\":"), text.find("\"Ada\":")) << text;

  std::string error;
  // Mo, Ada, Bo is neither alphabetical nor its reverse, so a parser that sorts the keys of an
  // object on the way in fails here.
  const auto read = PlayerProgress::Parse(
      R"({"Inventory":{"Experts":{"Mo":{"Name":"Mo"},"Ada":{"Name":"Ada"},"Bo":{"Name":"Bo"}}}})", error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(ExpertNames(*read->Inventory), (std::vector<std::string>{"Mo", "Ada", "Bo"}));
  const std::string written = read->ToJsonText();
  EXPECT_NE(written.find(R"("Experts":{"Mo":{"Name":"Mo",)"), std::string::npos) << written;
  EXPECT_LT(written.find("\"Ada\":"), written.find("\"Bo\":")) << written;
}

// Older saves hold "" for a floor without a category; they read as none and are written as null.
TEST(PlayerProgressText, ACategoryOfEmptyTextReadsAsNone) {
  std::string error;
  const auto read = PlayerProgress::Parse(
      R"({"Ships":{"0":{"Floors":{"1":{"RoomCategory":"Bank"},"2":{"RoomCategory":""},"3":{"RoomCategory":null}},)"
      R"("Elevator":{"RoomCategory":""}}}})",
      error);
  ASSERT_TRUE(read) << error;
  const auto ship = read->GetShipProgress(0);
  EXPECT_EQ(ship->Floors.at(1)->RoomCategory, "Bank");
  // In memory both the stored "" and the stored null compare equal to empty text, unlike RoomName,
  // where a missing value is an empty optional. The difference between the two stored forms is
  // gone after reading.
  EXPECT_EQ(ship->Floors.at(2)->RoomCategory, "");
  EXPECT_EQ(ship->Floors.at(3)->RoomCategory, "");
  const std::string text = read->ToJsonText();
  // Searches for the member followed directly by two quotes, so floor 1 with its "Bank" does not
  // match. The elevator is checked separately below because it is written as its own record beside
  // the floors.
  EXPECT_EQ(text.find(R"("RoomCategory":"")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("Elevator":{"RoomName":null,"RoomCategory":null,)"), std::string::npos) << text;
}

TEST(PlayerProgressText, UnknownMembersIgnoredMissingOnesKeepConstructorValues) {
  std::string error;
  // Mixes unknown members at two depths, Pets at the top and Colour inside a floor, with missing
  // members and one that is present but null.
  const auto read = PlayerProgress::Parse(
      R"({"Gems":7,"Pets":["cat"],"Ships":{"0":{"ShipID":0,"Floors":{"1":{"Level":4,"Colour":"red"}}}},)"
      R"("TutorialProgress":{"DidExperts":true},"Coins":null})",
      error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->Gems, 7);
  // A number stored as null is accepted and keeps the constructor's value. This leniency does not
  // extend to a ship's record: the refusal test below expects null under a ship's key to be an
  // error.
  EXPECT_EQ(read->Coins, 0.0);
  EXPECT_EQ(read->Level, 0);
  ASSERT_TRUE(read->Inventory);
  EXPECT_TRUE(read->Inventory->Crates.empty());
  EXPECT_TRUE(read->TutorialProgress->DidExperts);
  EXPECT_FALSE(read->TutorialProgress->DidBasicLoop);
  const auto ship = read->GetShipProgress(0);
  // The text gives this ship no elevator, yet the record must have one, since callers reach
  // through ship->Elevator directly.
  ASSERT_TRUE(ship && ship->Elevator);
  EXPECT_EQ(ship->Elevator->InFloor, 1);
  EXPECT_EQ(ship->Floors.at(1)->Level, 4);
  // Unknown members are not carried along, so reading a text and writing it again drops them.
  EXPECT_EQ(read->ToJsonText().find("Pets"), std::string::npos);
  EXPECT_EQ(read->ToJsonText().find("Colour"), std::string::npos);
}

// The reason starts with the path to the value, made of member names, map keys and zero-based
// array positions joined by dots. In ["Ada",4] the wrong item is the second, hence
// ExpertsInRoom.1. A fault at the top level has no path in front. The limits tried are 3000000000
// against the 32-bit maximum of 2147483647, and 1e39 against the largest float of about 3.4e38.
TEST(PlayerProgressText, UnreadableTextsAreRefusedWithTheirPath) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"[]", "expected an object, found an array"},
      {"null", "expected an object, found null"},
      {R"({"Coins":"lots"})", "Coins: expected a number, found a string"},
      {R"({"Gems":1.5})", "Gems: expected a whole number, found 1.5"},
      {R"({"Gems":3000000000})", "Gems: the number 3000000000 is out of the range of a 32-bit integer"},
      {R"({"Ships":{"first":{}}})", "Ships.first: the key 'first' is not a whole number"},
      {R"({"Ships":{"0":null}})", "Ships.0: expected an object, found null"},
      {R"({"Ships":{"0":{"Floors":{"2":{"Level":"x"}}}}})",
       "Ships.0.Floors.2.Level: expected a whole number, found a string"},
      {R"({"Ships":{"0":{"Floors":{"2":{"ExpertsInRoom":["Ada",4]}}}}})",
       "Ships.0.Floors.2.ExpertsInRoom.1: expected a string, found a number"},
      {R"({"Ships":{"0":{"CurrentCruiseProgression":{"DueTime":"tomorrow"}}}})",
       "Ships.0.CurrentCruiseProgression.DueTime: 'tomorrow' is not a date-time of the form yyyy-MM-ddTHH:mm:ss.fffZ"},
      {R"({"Ships":{"0":{"CurrentCruiseProgression":{"HappinessGathered":1e39}}}})",
       "Ships.0.CurrentCruiseProgression.HappinessGathered: the number 1e+39 is out of the range of a float"},
      {R"({"Inventory":{"Crates":{}}})", "Inventory.Crates: expected an array, found an object"},
      {R"({"TutorialProgress":{"DidBasicLoop":1}})",
       "TutorialProgress.DidBasicLoop: expected true or false, found a number"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(PlayerProgress::Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.reason) << c.text;
  }
  // Text that ends in the middle is a syntax fault and not a wrong value, so just the words "parse
  // error" are looked for instead of the full message. The message must also stay on one line.
  std::string error;
  EXPECT_FALSE(PlayerProgress::Parse(R"({"Coins":)", error));
  EXPECT_NE(error.find("parse error"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// A device clock past year 9999 must not write a due time that the next launch cannot read.
TEST(PlayerProgressText, DueTimesBeyondTheFormReadBackClamped) {
  // Created before the record so that it catches what is printed while the record is built,
  // written and read.
  testing::CapturedConsole console;
  auto p = PlayerProgress::CreateDefault(ManualClock::At(9999, 12, 31, 23, 0));
  // The due time lies 90 minutes after the clock, in year 10000, which does not fit the four-digit
  // year of the stored form.
  p->CreateNewShipProgress(0)->RegisterCruise(0, "X", ManualClock::At(10000, 1, 1, 0, 30), 1.0f, 0.0f, 0.0f);
  std::string error;
  const auto read = PlayerProgress::Parse(p->ToJsonText(), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->GetShipProgress(0)->CurrentCruiseProgression->DueTime, brindle::DateTimeText::Latest());
  // Exactly one entry over building, writing and reading: the clamping must be reported, but not
  // repeated.
  EXPECT_EQ(console.Count('E'), 1u);
}

// JSON has no form for a NaN, so the writer throws std::domain_error instead of producing a text
// that the reader would refuse.
TEST(PlayerProgressText, NumbersThatCannotBeReadBackAreNotWritten) {
  auto p = PlayerProgress::CreateDefault(ManualClock::At(2024, 1, 1));
  p->CreateNewShipProgress(0)->RegisterCruise(0, "X", {}, std::nanf(""), 0.0f, 0.0f);
  EXPECT_THROW(p->ToJsonText(), std::domain_error);
}

// Writing again with the memo gives the text written afresh, whatever changed in between: each
// change below is made to the record the memo last wrote, then both texts are compared.
TEST(PlayerProgressText, TextsWrittenWithTheMemoAreTheTextsWrittenAfresh) {
  auto p = FullRecord();
  // These look the record up at each call instead of keeping a pointer, because later steps
  // replace floors, cruises and workers. A pointer taken once would go on changing an object the
  // record no longer holds.
  const auto bank = [&] { return p->Ships.at(0)->Floors.at(1); };
  const auto worker = [&] { return bank()->WorkProgressions.at(0); };
  const auto cruise = [&] { return p->Ships.at(1)->CurrentCruiseProgression; };
  // The steps build on each other, so their order matters: each starts from the record the
  // previous ones left. Pairs such as 0 to -0 are there because the two compare equal although
  // their texts can differ, so a memo that tests members with == could keep an old text. Holding
  // one floor under two ships checks that a single change reaches both places in the text.
  const struct {
    const char* change;
    std::function<void()> apply;
  } changes[] = {
      {"nothing", [] {}},
      {"a number whose text keeps its length", [&] { p->Coins = 7654321.198; }},
      {"one text longer, the next shorter", [&] {
         // Coins gains one character and Gems loses one, so the total length is unchanged while
         // the text between them moves. Equal length must not be taken as a sign that nothing
         // moved.
         p->Coins = 7654321.1985;
         p->Gems = 3;
       }},
      {"the text longer near its end", [&] { p->HighestArena = 12; }},
      {"the text shorter near its end", [&] { p->HighestArena = 2; }},
      {"a text of the same length, then a longer one further on", [&] {
         // The first edit keeps its length, the second grows from 0.0 to 99.5, so what follows the
         // container's coins shifts by one character and what precedes them does not.
         p->Coins = 7654321.1986;
         bank()->SetCoinsInContainer(99.5);
       }},
      {"a cycle's progress", [&] { worker()->CycleProgression = 0.55f; }},
      {"coins held to 0", [&] { worker()->CoinsHeld = 0.0; }},
      {"coins held from 0 to -0", [&] { worker()->CoinsHeld = -0.0; }},
      {"a worker's position", [&] { worker()->WorkerPosition.y = 1.0f; }},
      {"a worker's position to 0", [&] { worker()->WorkerPosition.x = 0.0f; }},
      {"a worker's position from 0 to -0", [&] { worker()->WorkerPosition.x = -0.0f; }},
      {"coins held back to a value written before", [&] { worker()->CoinsHeld = 17.25; }},
      {"a worker added", [&] { bank()->WorkProgressions[1] = std::make_shared<WorkProgression>(); }},
      {"a worker's record gone", [&] { bank()->WorkProgressions[1] = nullptr; }},
      {"a worker removed", [&] { bank()->WorkProgressions.erase(1); }},
      {"workers added around the one that stays", [&] {
         // Keys -1 and 2 lie on either side of the remaining worker 0, whose own values stay the
         // same while its place in the text may not.
         bank()->WorkProgressions[-1] = std::make_shared<WorkProgression>();
         bank()->WorkProgressions[2] = std::make_shared<WorkProgression>();
       }},
      {"the first worker removed, the others unchanged", [&] { bank()->WorkProgressions.erase(-1); }},
      {"the same values under another index", [&] {
         // The very same object moves from key 2 to key 5. A memo that knows a worker by its
         // address or values alone would keep the old key in the text.
         bank()->WorkProgressions[5] = bank()->WorkProgressions.at(2);
         bank()->WorkProgressions.erase(2);
       }},
      {"a worker's text longer, the next one's moved", [&] { worker()->CycleProgression = 0.123456f; }},
      {"a worker's member shorter, the next longer", [&] {
         // CycleProgression shrinks from 0.123456 to 0.5 while CoinsHeld grows from 17.25 to
         // 1234.5, so neighbouring members shift by different amounts.
         worker()->CycleProgression = 0.5f;
         worker()->CoinsHeld = 1234.5;
       }},
      {"one member of the moved worker", [&] { bank()->WorkProgressions.at(5)->CoinsHeld = 2.5; }},
      {"the coins and two workers at once, each text of another length", [&] {
         // Several length changes in one write have to add up. The container's coins go from 99.5
         // to 123456.75, five characters more, then this worker's cycle gains three and its coins
         // lose three, so the text after it moves by five before the later worker's own changes
         // count.
         bank()->SetCoinsInContainer(123456.75);
         worker()->CycleProgression = 0.0625f;
         worker()->CoinsHeld = 0.5;
         bank()->WorkProgressions.at(5)->WorkerPosition.x = 2.125f;
         bank()->WorkProgressions.at(5)->CoinsHeld = 31.0;
       }},
      {"the later worker's last member alone after that", [&] { bank()->WorkProgressions.at(5)->CoinsHeld = 3.0; }},
      {"each member of a worker in turn, keeping the others' texts", [&] {
         worker()->WorkerPosition.z = 1e-7f;
         worker()->CycleProgression = 1.0f;
       }},
      {"a worker's record gone again", [&] { bank()->WorkProgressions[6] = nullptr; }},
      {"a worker's record back", [&] { bank()->WorkProgressions[6] = std::make_shared<WorkProgression>(*worker()); }},
      {"the same floor held twice", [&] { p->Ships.at(1)->Floors[7] = bank(); }},
      {"the floor held twice, changed", [&] { worker()->CoinsHeld = 4.0; }},
      {"the second hold gone", [&] { p->Ships.at(1)->Floors.erase(7); }},
      {"the elevator's floor", [&] { p->Ships.at(0)->Elevator->ChangeFloor(3); }},
      {"an elevator's worker", [&] { p->Ships.at(0)->Elevator->WorkProgressions[0] = std::make_shared<WorkProgression>(); }},
      {"the elevator replaced by one with the same values", [&] {
         auto elevator = std::make_shared<ElevatorProgression>();
         elevator->InFloor = 3;
         p->Ships.at(0)->Elevator = elevator;
       }},
      {"a cruise's happiness", [&] { cruise()->AddHappiness(1.5f); }},
      {"a cruise's event made", [&] { cruise()->IncreaseEventsMade(); }},
      {"a cruise's price to 0", [&] { cruise()->EventCosts.front() = 0.0; }},
      {"a cruise's price from 0 to -0", [&] { cruise()->EventCosts.front() = -0.0; }},
      {"a cruise's due time", [&] { cruise()->ReduceDueTime(brindle::Milliseconds(1500)); }},
      {"the cruise over", [&] { p->Ships.at(1)->CurrentCruiseProgression = nullptr; }},
      {"a cruise again", [&] { p->Ships.at(1)->CurrentCruiseProgression = std::make_shared<CruiseProgression>(); }},
      {"cruises on both ships", [&] { p->Ships.at(0)->CurrentCruiseProgression = std::make_shared<CruiseProgression>(); }},
      {"the first of them", [&] { p->Ships.at(0)->CurrentCruiseProgression->EventsMade = 4; }},
      {"the log-out time", [&] { p->LogOutTime = ManualClock::At(2024, 3, 1); }},
      {"a crate's rarity", [&] { p->Inventory->Crates.back()->Rarity = 2; }},
      {"a crate opened", [&] { p->Inventory->ConsumeLastCrate(); }},
      {"a crate's record gone", [&] { p->Inventory->Crates.push_back(nullptr); }},
      {"an expert's cards", [&] { p->Inventory->Experts["Ada"]->Amount = 9; }},
      {"an expert's boost", [&] { p->Inventory->Experts["Ada"]->BoostID = 8; }},
      {"an expert's name", [&] { p->Inventory->Experts["Ada"]->Name = "Ada Lee"; }},
      {"an expert added", [&] { p->Inventory->AddExpert("Bo", 1, 2); }},
      {"an expert's record gone", [&] { p->Inventory->Experts["Bo"] = nullptr; }},
      {"an expert's key", [&] {
         // The record under "Bo" was already null, so the old and new entries differ in nothing
         // but their key.
         p->Inventory->Experts.erase("Bo");
         p->Inventory->Experts["Bob"] = nullptr;
       }},
      {"a crate added behind those kept", [&] { p->Inventory->AddCrate(3, 1); }},
      {"the first expert's cards, those after it kept", [&] { p->Inventory->Experts["Ada"]->Amount = 10; }},
      {"the first crate's arena, those after it kept", [&] { p->Inventory->Crates.front()->ArenaIndex = 5; }},
      {"a tutorial step", [&] { p->TutorialProgress->DidExperts = true; }},
      {"the tutorial gone", [&] { p->TutorialProgress = nullptr; }},
      {"a new tutorial", [&] { p->TutorialProgress = std::make_shared<TutorialProgress>(); }},
      {"coins in the container", [&] { bank()->SetCoinsInContainer(99.5); }},
      {"the level", [&] { bank()->SetLevel(4); }},
      {"an expert", [&] { bank()->AddExpert("Cy"); }},
      {"an expert removed", [&] { bank()->RemoveExpert("Cy"); }},
      {"coins in the container with a worker", [&] {
         // Changes a member of the floor itself together with one of its workers. The step after
         // this touches the worker alone, which must not bring back the earlier container value.
         bank()->SetCoinsInContainer(12.0);
         worker()->CycleProgression = 0.75f;
       }},
      {"a worker again, the container as it was", [&] { worker()->CycleProgression = 0.5f; }},
      {"the elevator's floor with its worker", [&] {
         p->Ships.at(0)->Elevator->ChangeFloor(2);
         auto carrier = std::make_shared<WorkProgression>();
         carrier->CoinsHeld = 3.0;
         p->Ships.at(0)->Elevator->WorkProgressions[0] = carrier;
       }},
      {"the room", [&] { bank()->RoomName = std::nullopt; }},
      {"the category", [&] { bank()->RoomCategory = "Commercial"; }},
      {"the room, the coins and the level at once", [&] {
         bank()->RoomName = "Vault";
         bank()->SetCoinsInContainer(7.0);
         bank()->SetLevel(5);
       }},
      {"a floor replaced", [&] {
         // The new floor has no workers, so from here on worker() would throw from at(0). Steps
         // that use it belong above this one.
         auto floor = std::make_shared<FloorProgression>();
         floor->Level = 8;
         p->Ships.at(0)->Floors[1] = floor;
       }},
      {"two floors trading places", [&] { std::swap(p->Ships.at(0)->Floors.at(1), p->Ships.at(0)->Floors.at(2)); }},
      {"a floor added", [&] { p->Ships.at(1)->Floors[3] = std::make_shared<FloorProgression>(); }},
      {"a ship added", [&] { p->CreateNewShipProgress(2); }},
      {"a floor removed", [&] { p->Ships.at(1)->Floors.erase(2); }},
  };
  // One memo serves the whole list, because what is tested is how it reuses the text of the
  // previous step. A new memo for each step would test nothing but first writes.
  ProgressTextMemo memo;
  std::string before;
  for (const auto& c : changes) {
    c.apply();
    std::string afresh;
    WriteProgressText(afresh, *p);
    EXPECT_EQ(memo.Write(*p), afresh) << "after changing " << c.change;
    // Asked after Write, since the answer is about the latest one. On the first pass the step
    // changes nothing, but before is still empty, so Changed must be true there.
    EXPECT_EQ(memo.Changed(), afresh != before) << "after changing " << c.change;
    before = afresh;
  }
  // Counts each ship's floors plus one for its elevator, which the memo tracks as a floor too.
  // Floors erased or replaced during the steps must not remain in the memo's count.
  std::size_t floors = 0;
  for (const auto& [id, ship] : p->Ships) floors += ship->Floors.size() + (ship->Elevator ? 1 : 0);
  EXPECT_EQ(memo.Floors(), floors);  // floors gone are forgotten
}

// A text handed to a store to keep stays as it was while the memo goes on writing: the memo writes
// each new text in a buffer nobody else holds.
TEST(PlayerProgressText, ATextTheMemoHandedOnStaysAsItWas) {
  auto p = FullRecord();
  ProgressTextMemo memo;
  memo.Write(*p);
  const std::shared_ptr<const std::string> kept = memo.SharedText();
  // A real copy of the characters. Comparing through the shared pointer alone would prove nothing,
  // as both sides would be the same buffer.
  const std::string text = *kept;
  // Several writes in a row, because a memo that merely switches between two buffers would spare
  // the held one at first and then come back to it.
  for (const double coins : {1.0, 2.0, 3.0}) {
    p->Ships.at(0)->Floors.at(1)->WorkProgressions.at(0)->CoinsHeld = coins;
    std::string afresh;
    WriteProgressText(afresh, *p);
    EXPECT_EQ(memo.Write(*p), afresh);
    // The shared text has to follow the latest write even while an earlier one is still held by
    // the test.
    EXPECT_EQ(*memo.SharedText(), afresh);
  }
  EXPECT_EQ(*kept, text);
}

// A write that throws part way leaves nothing wrong behind: once the number is back to what the
// last whole text was made from, the memo's text is the fresh one. Both writers name the same member.
TEST(PlayerProgressText, AFloorThatCannotBeWrittenIsWrittenOnceItCan) {
  // Both helpers take the record as an argument since each case below builds its own.
  const auto bank = [](PlayerProgress& p) -> FloorProgression& { return *p.Ships.at(0)->Floors.at(1); };
  const auto worker = [&](PlayerProgress& p) -> WorkProgression& { return *bank(p).WorkProgressions.at(0); };
  // The values put back when the flag is false must equal those of FullRecord, for example 17.25
  // for CoinsHeld, or the step after the failure no longer tests a return to the last whole text.
  // CoinsInContainer appears twice, once for a floor and once for the elevator, as the message
  // names just the member and no path.
  const struct {
    const char* member;
    std::function<void(PlayerProgress&, bool)> spoil;  // true: not a number; false: as it was
  } cases[] = {
      {"CoinsInContainer", [&](PlayerProgress& p, bool on) { bank(p).CoinsInContainer = on ? std::nan("") : 0.0; }},
      {"CoinsHeld", [&](PlayerProgress& p, bool on) { worker(p).CoinsHeld = on ? std::nan("") : 17.25; }},
      {"CycleProgression", [&](PlayerProgress& p, bool on) { worker(p).CycleProgression = on ? std::nanf("") : 0.3f; }},
      {"y", [&](PlayerProgress& p, bool on) {
         // Infinity is refused like NaN, with the same message, so the writer's check has to cover
         // both.
         worker(p).WorkerPosition.y = on ? std::numeric_limits<float>::infinity() : -2.5f;
       }},
      {"CoinsInContainer", [](PlayerProgress& p, bool on) {
         p.Ships.at(0)->Elevator->CoinsInContainer = on ? std::nan("") : 0.5;
       }},
  };
  for (const auto& c : cases) {
    auto p = FullRecord();
    // A second worker puts more text behind the members that fail, so the write breaks off with
    // part of the floor still to come.
    bank(*p).WorkProgressions[1] = std::make_shared<WorkProgression>();
    ProgressTextMemo memo;
    const std::string before = memo.Write(*p);
    p->Coins = 7654321.198;  // a change before the member that fails, of the same length
    c.spoil(*p, true);
    // Turns the outcome into text so that a write which fails to throw shows up as "no error" in
    // the comparison. An exception of another type is not caught and fails the test.
    const auto reasonOf = [&](auto write) {
      try {
        write();
      } catch (const std::domain_error& e) {
        return std::string(e.what());
      }
      return std::string("no error");
    };
    EXPECT_EQ(reasonOf([&] { memo.Write(*p); }), std::string(c.member) + ": not a finite number");
    EXPECT_EQ(memo.Text(), before) << c.member;  // the last whole text stays
    EXPECT_EQ(reasonOf([&] { p->ToJsonText(); }), std::string(c.member) + ": not a finite number");
    // Coins keeps its new value here; just the spoiled member goes back. A memo that had marked
    // Coins as written during the failed attempt would now leave 1234567.891 in its text, which
    // the comparison with the fresh text catches.
    c.spoil(*p, false);  // the values of the last whole text again
    std::string afresh;
    WriteProgressText(afresh, *p);
    EXPECT_EQ(memo.Write(*p), afresh) << c.member;
  }
}

}  // namespace
}  // namespace lido
