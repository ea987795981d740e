/*
 * Checks how cruises start, count down, wait while another ship is selected and pay out, by moving
 * a manual clock and a frame loop together through the scene fixture. Finished cruises are heard
 * through the fixture's own event, which keeps working when a test quits and launches again. The
 * controller itself is replaced by each launch, so it has to be reached through the scene and not
 * kept in a local across one.
 */
#include "game/cruises/cruise_controller.h"

#include <gtest/gtest.h>

#include <chrono>

#include "cruise_fixture.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/floor_progression.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/tutorial/tutorial_skip.h"
#include "support/test_support.h"

namespace lido::testing {
namespace {

using std::chrono::minutes;

class CruiseControllerTest : public ::testing::Test {
 protected:
  CruiseControllerTest() {
    // Bound to the fixture's event and not to one launch's events, so the count carries on across
    // Quit and Launch.
    finished = scene.AnyCruiseFinished.Subscribe([this](std::shared_ptr<CruiseProgression> p) {
      ++finishedCount;
      lastFinished = p;
    });
  }

  // A player past the tutorial's cruise step, with ship 0 built and selected.
  void StartPlayer() {
    // Has to come before Start: a player without these steps gets an opening cruise, whose
    // countdown waits for the tutorial.
    scene.FinishCruiseTutorial();
    scene.SaveShip(0, {3, 2});
    scene.Start();
    // Two frames let the ship be built and the controller look for a stored cruise, which it does
    // one frame later.
    scene.Frames(2);
  }

  CapturedConsole console;
  CruiseScene scene;
  int finishedCount = 0;
  std::shared_ptr<CruiseProgression> lastFinished;
  // Declared last, so it is destroyed before the scene and before the fields its callback writes.
  brindle::Subscription finished;
};

TEST_F(CruiseControllerTest, CruiseEndsAtItsDueTimeOnTheDeviceClock) {
  StartPlayer();
  EXPECT_FALSE(scene.cruises->IsInCruise());
  scene.cruises->StartCruise(scene.Cruise("Gull Rock"));  // 30 minutes
  auto cruise = scene.cruises->CurrentCruise();
  ASSERT_NE(cruise, nullptr);
  EXPECT_EQ(cruise->DueTime, scene.clock.Now() + minutes(30));
  EXPECT_EQ(cruise->ShipID, 0);
  EXPECT_EQ(cruise->ArenaIndex, 0);
  // Controller and ship progress share one object, so a change made through either is seen by
  // both.
  EXPECT_EQ(scene.progress->GetShipProgress(0)->CurrentCruiseProgression, cruise);
  EXPECT_GT(cruise->HappinessRequirement, 0.0f);
  EXPECT_FALSE(cruise->EventCosts.empty());

  // The frame loop knows when to wake up for the arrival.
  const auto due = scene.cruises->NextDueTime();
  ASSERT_TRUE(due.has_value());
  // The due time is on the loop's real-time axis: 30 minutes are 1800 s from its present reading.
  EXPECT_NEAR(due->at - scene.frames.RealtimeSinceStartup(), 1800.0, 1e-6);
  EXPECT_EQ(due->kind, brindle::TimeKind::Realtime);

  // Runs in half-second frames, 3599 of them, and leaves exactly one. The next frame lands on the
  // due time itself, which already counts as arrived.
  scene.Advance(1799.5);
  EXPECT_TRUE(scene.cruises->IsInCruise());
  EXPECT_EQ(finishedCount, 0);
  scene.Advance(0.5);
  EXPECT_FALSE(scene.cruises->IsInCruise());
  EXPECT_EQ(finishedCount, 1);
  EXPECT_EQ(lastFinished, cruise);
  EXPECT_EQ(scene.progress->GetShipProgress(0)->CurrentCruiseProgression, nullptr);
}

TEST_F(CruiseControllerTest, QuitMidCruiseAndReturnAfterArrivalGrantsTheRewardOnce) {
  StartPlayer();
  scene.cruises->StartCruise(scene.Cruise("Gull Rock"));
  scene.cruises->AddHappiness(nullptr, 1e9f);  // full happiness: index 3, one rare crate
  scene.Advance(600);
  scene.Quit();

  // Ten of the thirty minutes had passed before the quit, so 45 more put the clock 25 minutes past
  // the arrival.
  scene.clock.Advance(minutes(45));  // the game stays closed past the arrival
  scene.Launch();
  EXPECT_TRUE(scene.progress->GetShipProgress(0)->CurrentCruiseProgression != nullptr);
  scene.Start();
  EXPECT_FALSE(scene.cruises->IsInCruise());  // the stored cruise is checked one frame after the ship is built
  scene.Frames(1);
  EXPECT_TRUE(scene.cruises->HasResumed());
  EXPECT_TRUE(scene.cruises->IsInCruise());
  EXPECT_EQ(finishedCount, 0);
  // Resuming only takes the cruise up again; it is the following frame that finds it overdue and
  // ends it.
  scene.Frames(1);
  EXPECT_FALSE(scene.cruises->IsInCruise());
  EXPECT_EQ(finishedCount, 1);
  // A further minute of frames would show a second payment if the ended cruise were still being
  // counted down.
  scene.Advance(60);
  EXPECT_EQ(finishedCount, 1);

  const auto& crates = scene.progress->Inventory->Crates;
  ASSERT_EQ(crates.size(), 1u);
  EXPECT_EQ(crates[0]->Rarity, static_cast<int>(Rarity::Rare));
  // The reward was saved with the progress.
  std::string error;
  // Reads the stored text and not the live progress, which proves that the crate and the cleared
  // cruise were both written out.
  auto stored = PlayerProgress::Parse(scene.store.GetString(PlayerProgress::PrefKey).value(), error);
  ASSERT_NE(stored, nullptr) << error;
  EXPECT_EQ(stored->Inventory->Crates.size(), 1u);
  EXPECT_EQ(stored->GetShipProgress(0)->CurrentCruiseProgression, nullptr);
}

TEST_F(CruiseControllerTest, AnotherShipsFinishedCruiseIsPaidWhenThatShipIsSelectedAgain) {
  StartPlayer();
  scene.SaveShip(1, {1});
  scene.cruises->StartCruise(scene.Cruise("Pebble Cove"));  // ship 0, 6 minutes
  auto cruiseA = scene.cruises->CurrentCruise();

  // Selecting another ship takes the cruise away from the controller, but it stays in ship 0's
  // progress with its due time unchanged.
  scene.progress->SetSelectedShip(1);
  EXPECT_FALSE(scene.cruises->IsInCruise());
  scene.cruises->StartCruise(scene.Cruise("Lagoon Loop"));  // ship 1, 60 minutes
  EXPECT_EQ(scene.cruises->CurrentCruise()->ShipID, 1);

  scene.Advance(15 * 60);  // ship 0 arrived meanwhile, but only the selected ship is counted down
  EXPECT_EQ(finishedCount, 0);
  EXPECT_EQ(scene.progress->GetShipProgress(0)->CurrentCruiseProgression, cruiseA);
  // Fifteen minutes passed on a six-minute cruise, so it is nine minutes overdue.
  EXPECT_EQ(cruiseA->DueTime, scene.clock.Now() - minutes(9));

  // Selecting the ship brings its stored cruise back at once, and the next frame ends it.
  scene.progress->SetSelectedShip(0);
  EXPECT_EQ(scene.cruises->CurrentCruise(), cruiseA);
  scene.Frames(1);
  EXPECT_EQ(finishedCount, 1);
  EXPECT_EQ(lastFinished->ShipID, 0);
  // Only the selected ship's cruise ended; ship 1 is 15 minutes into its 60 and keeps its own.
  EXPECT_NE(scene.progress->GetShipProgress(1)->CurrentCruiseProgression, nullptr);
}

TEST_F(CruiseControllerTest, NewPlayerGetsAnOpeningCruiseThatWaitsForTheTutorial) {
  std::shared_ptr<CruiseProgression> started;
  // Subscribed before Start, since the opening cruise begins during the start or the two frames
  // after it.
  auto sub = scene.events->CruiseStarted.Subscribe([&](std::shared_ptr<CruiseProgression> p) { started = p; });
  scene.Start();
  scene.Frames(2);
  ASSERT_TRUE(scene.cruises->IsInCruise());
  EXPECT_EQ(started, scene.cruises->CurrentCruise());
  EXPECT_EQ(started->DestinationName, scene.meta->CruisesMeta.Arenas[0].Cruises[0].CruiseName);
  // With the countdown held by the tutorial there is no arrival for the frame loop to wake up for.
  EXPECT_FALSE(scene.cruises->NextDueTime().has_value());

  // Three hours in 180 frames of a minute each, to show that the cruise doesn't end however long
  // the tutorial takes.
  scene.Advance(3 * 3600.0, 60.0);
  EXPECT_TRUE(scene.cruises->IsInCruise());
  EXPECT_EQ(finishedCount, 0);

  // Skipping marks every stage done, including the two no stage sets, and ends the opening cruise.
  scene.SaveShip(0, {});
  SkipTutorial(*scene.progress, scene.parts->Ship, *scene.cruises);
  const auto& t = *scene.progress->TutorialProgress;
  EXPECT_TRUE(t.DidBasicLoop && t.DidElevatorUpgrade && t.DidBankUpgrade && t.DidSecondCommecialFloor &&
              t.DidCruiseStart && t.DidHappiness && t.DidExperts);
  EXPECT_FALSE(scene.cruises->IsInCruise());
  EXPECT_EQ(finishedCount, 1);
}

TEST_F(CruiseControllerTest, HappinessStaysWithinZeroAndTheRequirement) {
  StartPlayer();
  scene.cruises->StartCruise(scene.Cruise("Gull Rock"));
  auto cruise = scene.cruises->CurrentCruise();
  const float requirement = cruise->HappinessRequirement;
  // A cruise starts with a quarter of its requirement already gathered.
  EXPECT_FLOAT_EQ(cruise->HappinessGathered, requirement * 0.25f);  // no expert raises the start
  scene.cruises->AddHappiness(nullptr, -1e6f);
  EXPECT_EQ(cruise->HappinessGathered, 0.0f);
  scene.cruises->AddHappiness(nullptr, requirement * 3.0f);
  EXPECT_EQ(cruise->HappinessGathered, requirement);
  // NaN compares false with every number, so a plain range check can let it through. The gathered
  // amount has to stay as it was.
  scene.cruises->AddHappiness(nullptr, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(cruise->HappinessGathered, requirement);
}

TEST_F(CruiseControllerTest, FastTimeScalePullsTheArrivalInOnlyWithMoreThanFiveSecondsLeft) {
  StartPlayer();
  scene.cruises->StartCruise(scene.Cruise("Pebble Cove"));
  auto cruise = scene.cruises->CurrentCruise();
  const auto due = cruise->DueTime;
  scene.Advance(10.0, 1.0);
  EXPECT_EQ(cruise->DueTime, due);  // scale 1: never moved

  // About 349 s remain after the next second, well above the five-second limit, so the fast scale
  // may move the due time.
  scene.frames.SetTimeScale(4.0);
  scene.clock.AdvanceSeconds(1.0);
  scene.frames.Step(1.0);  // 4 s of game time, pulled in by 4 x 4 s
  EXPECT_EQ(cruise->DueTime, due - std::chrono::seconds(16));

  cruise->DueTime = scene.clock.Now() + std::chrono::seconds(3);
  scene.cruises->Update();  // remembers 3 s left
  const auto shortDue = cruise->DueTime;
  // The scale is still 4 and the step the same as before, yet with only 3 s left the due time must
  // not move.
  scene.clock.AdvanceSeconds(1.0);
  scene.frames.Step(1.0);
  EXPECT_EQ(cruise->DueTime, shortDue);
}

TEST_F(CruiseControllerTest, BankTravelExpertShortensTheCruiseAndWaitsForTheBuiltShip) {
  scene.FinishCruiseTutorial();
  scene.SaveShip(0, {2});
  const std::string navigator = "Ines the Navigator";
  scene.progress->Inventory->AddExpert(navigator, 1, static_cast<int>(BoostableUpgradeTypes::TravelTime));
  // SaveShip numbers floors from 1 and puts the bank first, so this places the expert in the bank.
  scene.progress->GetShipProgress(0)->Floors[1]->ExpertsInRoom.push_back(navigator);

  CruiseShip& ship = scene.parts->Ship;
  CruiseController& controller = *scene.cruises;
  // Started before the ship, the reverse of the scene's own order, so the controller has to wait
  // for the ship before it resumes.
  controller.Start();
  ship.Start();
  scene.Frames(3);  // the bank's boosts are built a frame after the ship
  EXPECT_TRUE(controller.HasResumed());
  const float factor = ship.BankRoom()->GetExpertMultiplier(BoostableUpgradeTypes::TravelTime);
  // Without a factor below 1 the later comparison would hold even if the expert were ignored.
  ASSERT_LT(factor, 1.0f);
  EXPECT_FLOAT_EQ(controller.GetTravelTimeMultiplier(), factor);

  controller.StartCruise(scene.Cruise("Gull Rock"));
  // A factor of 0.9, for example, gives 0.9 x 1800 s = 1620 s. The cast drops fractions of a
  // millisecond, hence the tolerance of one below.
  const auto expected = std::chrono::duration_cast<brindle::Milliseconds>(
      std::chrono::duration<double>(static_cast<double>(factor) * 30.0 * 60.0));
  EXPECT_NEAR(static_cast<double>((controller.CurrentCruise()->DueTime - scene.clock.Now()).count()),
              static_cast<double>(expected.count()), 1.0);
}

TEST_F(CruiseControllerTest, PricingWithoutACruiseIsRefusedWithItsLine) {
  StartPlayer();
  scene.cruises->GeneratePricingForCurrentCruise();
  bool logged = false;
  // Other lines may have been logged during the start, so all of them are searched for the exact
  // text.
  for (const auto& line : console.lines) logged |= line.text == "Can't generate pricing, cruise progression is null";
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace lido::testing
