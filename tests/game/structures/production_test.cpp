#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "game/structures/work_cycle.h"
#include "game/structures/work_handler.h"
#include "game/entities/coins_container.h"
#include "game/entities/human.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_inventory.h"
#include "game/structures/room.h"
#include "structures/ship_fixture.h"

namespace lido::testing {
namespace {

using State = WorkHandler::LoopState;

WorkHandler& HandlerOf(const Room& room, std::size_t i = 0) { return *room.WorkHandlers().at(i); }

// Floors: 1 bank, 2 Cafe, 3 empty, 4 roof. The elevator stays still unless the basic loop is done.
struct OneCafe : ShipFixture {
  explicit OneCafe(bool elevatorRuns = false, const TinyConfig& c = {}) : ShipFixture(c) {
    progress->TutorialProgress->DidBasicLoop = elevatorRuns;
    SaveShip({"Cafe"});
  }
  Room& Cafe() const { return RoomAt(2); }
  Room& Bank() const { return RoomAt(1); }
};

TEST(Production, ProduceLoopTimelineDuringCruise) {
  OneCafe f;
  f.Start();
  f.StartCruise();
  ASSERT_EQ(f.Cafe().WorkHandlers().size(), 1u);
  WorkHandler& worker = HandlerOf(f.Cafe());
  EXPECT_EQ(worker.State(), State::Entering);
  EXPECT_EQ(worker.CycleDuration(), 5.0f);  // 100 coins at 20 per second
  EXPECT_EQ(worker.CoinsPerService(), 100.0);

  // 3 s walk in, 5 s cycle, 3 s to the container.
  f.RunFor(7.9);
  EXPECT_EQ(worker.State(), State::Producing);
  f.RunFor(0.2);
  EXPECT_EQ(worker.State(), State::Carrying);
  EXPECT_EQ(worker.Worker()->CoinsHeld(), 100.0);
  EXPECT_EQ(f.Floor(2)->WorkProgressions.at(0)->CoinsHeld, 100.0);
  EXPECT_EQ(f.Cafe().CoinsContainer()->CurrentAmount(), 0.0);
  f.RunFor(3.0);
  EXPECT_EQ(f.Cafe().CoinsContainer()->CurrentAmount(), 100.0);
  EXPECT_EQ(f.Floor(2)->CoinsInContainer, 100.0);
  EXPECT_EQ(f.Floor(2)->WorkProgressions.at(0)->CoinsHeld, 0.0);

  // A full turn: 5 + 3 + 0.1 + 3 seconds.
  f.RunFor(10.9);
  EXPECT_EQ(f.Cafe().CoinsContainer()->CurrentAmount(), 100.0);
  f.RunFor(0.2);
  EXPECT_EQ(f.Cafe().CoinsContainer()->CurrentAmount(), 200.0);
  EXPECT_EQ(f.progress->Coins, 100.0) << "floor coins are not the player's";
}

TEST(Production, NoCruiseNoCoinsAndWorkResumesWithACruise) {
  OneCafe f;
  f.Start();
  f.RunFor(120.0);
  WorkHandler& worker = HandlerOf(f.Cafe());
  EXPECT_EQ(worker.State(), State::WaitingForCruise);
  EXPECT_EQ(worker.Worker()->Position(), worker.WorkerStandPoint());
  EXPECT_EQ(f.Cafe().CoinsContainer()->CurrentAmount(), 0.0);

  f.StartCruise();
  f.RunFor(1.0);  // looks once a second
  EXPECT_EQ(worker.State(), State::Producing);
  f.RunFor(8.1);
  EXPECT_EQ(f.Cafe().CoinsContainer()->CurrentAmount(), 100.0);
}

TEST(Production, CyclesBelowPenaltyThresholdYieldLess) {
  OneCafe f;
  f.Start();
  f.StartCruise();
  auto cruise = f.cruises->CurrentCruise();
  ASSERT_NE(cruise, nullptr);
  EXPECT_EQ(WorkHandler::CoinsHappinessMultiplier(*f.cruises, f.economy), 1.0f);
  cruise->HappinessGathered = 10.0f;
  cruise->HappinessCoinPentalyThreshold = 30.0f;
  EXPECT_EQ(WorkHandler::CoinsHappinessMultiplier(*f.cruises, f.economy), 0.75f);

  f.RunFor(11.05);
  EXPECT_EQ(f.Cafe().CoinsContainer()->CurrentAmount(), 75.0);
}

TEST(Production, DeckIncomeExpertLengthensCycleAndYield) {
  OneCafe f;
  f.Start();
  WorkHandler& worker = HandlerOf(f.Cafe());
  ASSERT_EQ(worker.CycleDuration(), 5.0f);
  f.progress->Inventory->AddExpert("Chef", 1, static_cast<int>(BoostableUpgradeTypes::DeckIncome));
  f.Floor(2)->AddExpert("Chef");

  EXPECT_EQ(f.Cafe().GetExpertMultiplier(BoostableUpgradeTypes::DeckIncome), 1.5f);
  EXPECT_EQ(f.Cafe().GetExpertMultiplier(BoostableUpgradeTypes::ElevatorSpeed), 1.0f);
  EXPECT_EQ(worker.CycleDuration(), 7.5f);
  EXPECT_EQ(worker.CoinsPerService(), 150.0);
  EXPECT_EQ(worker.WorkCycle()->CycleDuration(), 7.5f);
  ASSERT_EQ(f.Cafe().HumanExperts().size(), 1u);

  f.Floor(2)->RemoveExpert("Chef");
  EXPECT_TRUE(f.Cafe().HumanExperts().empty());
  EXPECT_EQ(worker.CycleDuration(), 5.0f);
}

// With frames of a known length a headless worker takes the unload wait, the walk back and the next
// produce cycle as one timed step; frame by frame the floor sees the same coins at the same moments and
// a save writes the same cycle progress as with every step on its own, also when the floor is upgraded
// or the cruise ends anywhere in that step.
TEST(Production, OneStepForTheWalkBackAndCycleChangesNoCoinsOrMoment) {
  enum class Then {
    Nothing,
    UpgradeUnloading,
    UpgradeWalkingBack,
    CruiseEndsWalkingBack,
    CruiseRunsOutAsTheWalkEnds,  // by its countdown, in the frame the worker is back
    CruiseEndsOnceBack,
  };
  // Frames of 0.4 s end the unload wait well after its 0.1 s: the walk back begins only then.
  const std::pair<double, Then> cases[] = {
      {1.0 / 60.0, Then::Nothing},          {0.4, Then::Nothing},
      {1.0 / 60.0, Then::UpgradeUnloading}, {0.4, Then::UpgradeUnloading},
      {1.0 / 60.0, Then::UpgradeWalkingBack}, {1.0 / 60.0, Then::CruiseEndsWalkingBack},
      {0.4, Then::CruiseEndsWalkingBack},   {0.05, Then::CruiseRunsOutAsTheWalkEnds},
      {1.0 / 60.0, Then::CruiseEndsOnceBack},
  };
  for (const auto& [frameLength, then] : cases) {
    SCOPED_TRACE(::testing::Message() << frameLength << " s frames, case " << static_cast<int>(then));
    OneCafe stepwise, chained;
    chained.frames.SetFrameGrid(frameLength);
    for (OneCafe* f : {&stepwise, &chained}) {
      f->Start();
      f->StartCruise();
    }
    const State when = then == Then::UpgradeUnloading   ? State::Unloading
                       : then == Then::CruiseEndsOnceBack ? State::Producing
                                                          : State::Returning;
    bool done = then == Then::Nothing, seenCarrying = false;
    int cruiseAgainAt = -1;
    const auto& cycleOf = [](OneCafe& f) { return *f.Floor(2)->WorkProgressions.at(0); };
    for (int frame = 0; frame < static_cast<int>(60.0 / frameLength); ++frame) {
      for (OneCafe* f : {&stepwise, &chained}) {
        f->clock.AdvanceSeconds(frameLength);
        f->frames.Step(frameLength);
        f->progress->Saving.Invoke();
      }
      const State state = HandlerOf(stepwise.Cafe()).State();
      seenCarrying = seenCarrying || state == State::Carrying;
      if (!done && seenCarrying && state == when) {
        const double back = HandlerOf(stepwise.Cafe()).Worker()->ArrivalTime() - stepwise.frames.Time();
        for (OneCafe* f : {&stepwise, &chained}) {
          if (then == Then::UpgradeUnloading || then == Then::UpgradeWalkingBack) {
            f->Cafe().OnUpgrade(5);
          } else if (then == Then::CruiseRunsOutAsTheWalkEnds) {
            f->cruises->CurrentCruise()->DueTime = f->clock.Now() + std::chrono::milliseconds(std::llround(back * 1000.0));
          } else {
            f->EndCruise();
          }
        }
        if (then != Then::UpgradeUnloading && then != Then::UpgradeWalkingBack)
          cruiseAgainAt = frame + static_cast<int>(5.0 / frameLength);
        done = true;
      }
      if (frame == cruiseAgainAt)
        for (OneCafe* f : {&stepwise, &chained}) f->StartCruise();
      ASSERT_EQ(stepwise.Cafe().CoinsContainer()->CurrentAmount(), chained.Cafe().CoinsContainer()->CurrentAmount())
          << "frame " << frame;
      ASSERT_EQ(cycleOf(stepwise).CoinsHeld, cycleOf(chained).CoinsHeld) << "frame " << frame;
      ASSERT_EQ(cycleOf(stepwise).CycleProgression, cycleOf(chained).CycleProgression) << "frame " << frame;
      const WorkHandler& a = HandlerOf(stepwise.Cafe());
      const WorkHandler& b = HandlerOf(chained.Cafe());
      if (a.State() != State::Returning) {
        ASSERT_EQ(a.State(), b.State()) << "frame " << frame;
      }
      ASSERT_EQ(a.WorkCycle()->IsWorking(), b.WorkCycle()->IsWorking()) << "frame " << frame;
      // The chained cycle's times come from the frame grid, the stepped one's from the frames added up.
      ASSERT_NEAR(a.WorkCycle()->DueTime(), b.WorkCycle()->DueTime(), 1e-9) << "frame " << frame;
    }
    EXPECT_TRUE(done);
    EXPECT_GT(stepwise.Cafe().CoinsContainer()->CurrentAmount(), 0.0);
    EXPECT_LT(chained.frames.TimedEventsRun(), stepwise.frames.TimedEventsRun());
  }
}

// With frames of a known length the bank workers wait for coins without looking every 0.2 s; frame
// by frame the bank sees the same coins taken by the same workers at the same moments as with the
// looks, with three workers sharing its container and loads that arrive at any phase of their looks.
TEST(Production, BankWorkersHearTheCoinsAsTheirLooksWouldSeeThem) {
  for (const double frameLength : {1.0 / 60.0, 0.07}) {
    SCOPED_TRACE(::testing::Message() << frameLength << " s frames");
    OneCafe looking(/*elevatorRuns=*/true), hearing(/*elevatorRuns=*/true);
    hearing.frames.SetFrameGrid(frameLength);
    for (OneCafe* f : {&looking, &hearing}) {
      f->Start();
      for (const int level : {10, 11}) {  // an upgrade adds one worker: three bank workers on one container
        f->Bank().OnUpgrade(level);
        f->Cafe().OnUpgrade(level);
      }
      f->StartCruise();
    }
    ASSERT_EQ(hearing.Bank().WorkHandlers().size(), 3u);
    int waited = 0;
    for (int frame = 0; frame < static_cast<int>(300.0 / frameLength); ++frame) {
      for (OneCafe* f : {&looking, &hearing}) {
        f->clock.AdvanceSeconds(frameLength);
        f->frames.Step(frameLength);
      }
      ASSERT_EQ(looking.Bank().CoinsContainer()->CurrentAmount(), hearing.Bank().CoinsContainer()->CurrentAmount())
          << "frame " << frame;
      ASSERT_EQ(looking.progress->Coins, hearing.progress->Coins) << "frame " << frame;
      for (std::size_t i = 0; i < 3; ++i) {
        const WorkHandler& a = HandlerOf(looking.Bank(), i);
        const WorkHandler& b = HandlerOf(hearing.Bank(), i);
        ASSERT_EQ(a.State(), b.State()) << "worker " << i << ", frame " << frame;
        ASSERT_EQ(a.Worker()->CoinsHeld(), b.Worker()->CoinsHeld()) << "worker " << i << ", frame " << frame;
        ASSERT_EQ(a.WorkCycle()->DueTime(), b.WorkCycle()->DueTime()) << "worker " << i << ", frame " << frame;
        if (a.State() == State::WaitingForCoins) ++waited;
      }
    }
    EXPECT_GT(waited, 100) << "the workers did wait for coins";
    EXPECT_GT(hearing.progress->Coins, 1000.0);
    EXPECT_LT(hearing.frames.TimedEventsRun(), looking.frames.TimedEventsRun());
  }
}

TEST(Production, UpgradeAddsAtMostOneWorkerAndBursts) {
  OneCafe f;
  f.Start();
  f.RunFor(0.5);
  Room& cafe = f.Cafe();
  ASSERT_EQ(cafe.WorkHandlers().size(), 1u);
  EXPECT_TRUE(HandlerOf(cafe).WorkCycle()->HasProgressBar()) << "a single worker shows its bar";

  int upgrades = 0;
  auto sub = cafe.RoomUpgraded.Subscribe([&] { ++upgrades; });
  cafe.OnUpgrade(10);  // workers go from 1 to 3
  EXPECT_EQ(upgrades, 1);
  EXPECT_EQ(f.Floor(2)->Level, 10);
  EXPECT_EQ(cafe.LastUpgradeBursts(), 9);
  ASSERT_EQ(cafe.WorkHandlers().size(), 2u);
  EXPECT_EQ(HandlerOf(cafe, 1).WorkerIndex(), 2);
  EXPECT_FALSE(HandlerOf(cafe, 1).WorkCycle()->HasProgressBar()) << "several workers hide their bars";

  const std::pair<int, int> bursts[] = {{55, 30}, {10, 1}, {12, 2}};
  for (auto [to, expected] : bursts) {
    const int from = f.Floor(2)->Level;
    cafe.OnUpgrade(to);
    EXPECT_EQ(cafe.LastUpgradeBursts(), expected) << from << " -> " << to;
  }
}

// A save stores a running cycle's progress as of the moment game time last passed to another whole
// second, whatever the frames that led there: 1/60 s frames, quarter seconds or straight to due times.
TEST(Production, SavedCycleProgressIsThatOfTheLastWholeSecondAtAnyFrameLength) {
  for (double frame : {1.0 / 60.0, 0.25, 0.0}) {
    SCOPED_TRACE(frame);
    OneCafe f;
    f.Start();
    f.StartCruise();
    f.RunFor(3.0);  // at the stand place; the 5 s cycle starts
    auto run = [&](double seconds) {
      if (frame == 0.0) return f.RunFor(seconds);
      for (int i = 0; i < static_cast<int>(std::lround(seconds / frame)); ++i) {
        f.clock.AdvanceSeconds(frame);
        f.frames.Step(frame);
      }
    };
    auto entry = f.Floor(2)->WorkProgressions.at(0);
    run(2.2);  // game time passed to 5 at 4.5: 1.5 s of the cycle done
    f.progress->Save();
    EXPECT_NEAR(entry->CycleProgression, 0.3f, 1e-4f);
    run(0.5);  // and to 6 at 5.5
    f.progress->Save();
    EXPECT_NEAR(entry->CycleProgression, 0.5f, 1e-4f);
    run(2.5);  // the cycle ended at 8
    f.progress->Save();
    EXPECT_EQ(entry->CycleProgression, 0.0f);
  }
}

TEST(Production, RestoredWorkerDeliversWhatItCarried) {
  OneCafe f;
  auto entry = std::make_shared<WorkProgression>();
  entry->CoinsHeld = 500.0;
  f.Floor(2)->WorkProgressions[0] = entry;
  f.Start();
  EXPECT_EQ(HandlerOf(f.Cafe()).State(), State::Carrying);
  f.RunFor(3.05);  // no cruise needed to finish the delivery
  EXPECT_EQ(f.Cafe().CoinsContainer()->CurrentAmount(), 500.0);
  f.RunFor(5.0);
  EXPECT_EQ(HandlerOf(f.Cafe()).State(), State::WaitingForCruise);
}

TEST(Production, SavedContainerCoinsAreRestoredWithCappedSacks) {
  OneCafe f;
  f.Floor(2)->CoinsInContainer = 2500.0;  // 25 cycles' worth at 100 per cycle
  f.Start();
  f.RunFor(2.0);
  ASSERT_NE(f.Cafe().CoinsContainer(), nullptr);
  EXPECT_EQ(f.Cafe().CoinsContainer()->CurrentAmount(), 2500.0);
  EXPECT_EQ(f.Cafe().CoinsContainer()->Display().SackCount(), 20);
}

TEST(Production, CoinsReachPlayerOnlyThroughBankWorkersDuringCruise) {
  OneCafe f(/*elevatorRuns=*/true);
  f.Floor(2)->CoinsInContainer = 300.0;
  f.Start();
  std::vector<std::pair<double, double>> changes;
  auto sub = f.progress->GoldChanged.Subscribe([&](double from, double to) { changes.emplace_back(from, to); });

  f.RunFor(60.0);  // the elevator works without a cruise; the bank workers do not
  EXPECT_EQ(f.Cafe().CoinsContainer()->CurrentAmount(), 0.0);
  EXPECT_EQ(f.Bank().CoinsContainer()->CurrentAmount(), 300.0);
  EXPECT_EQ(f.progress->Coins, 100.0);
  EXPECT_TRUE(changes.empty());

  f.StartCruise();
  // Wait up to 1 s, 3 s to the container, 2 s loading, 3 s to the safe, 2 s unloading.
  f.RunFor(12.0);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], std::make_pair(100.0, 300.0)) << "one load of 200";
  EXPECT_EQ(f.Bank().CoinsContainer()->CurrentAmount(), 100.0);
  EXPECT_EQ(f.Floor(1)->CoinsInContainer, 100.0);

  // Everything produced is somewhere on its road: containers, workers, elevator or the player.
  f.RunFor(600.0);
  double inTransit = f.Cafe().CoinsContainer()->CurrentAmount() + f.Bank().CoinsContainer()->CurrentAmount() +
                     f.ship->Elevator()->GatheredCoins();
  for (Room* room : {&f.Cafe(), &f.Bank()})
    for (auto& h : room->WorkHandlers()) inTransit += h->Worker()->CoinsHeld();
  const double produced = f.progress->Coins - 100.0 + inTransit - 300.0;
  EXPECT_GT(f.progress->Coins, 1000.0);
  EXPECT_EQ(std::fmod(produced, 100.0), 0.0) << "whole cycles of 100 coins, none lost or made up";
}

TEST(Production, BankWorkerTakesWhatTheContainerHolds) {
  OneCafe f;
  f.Floor(1)->CoinsInContainer = 150.0;
  f.Start();
  f.StartCruise();
  WorkHandler& banker = HandlerOf(f.Bank());
  EXPECT_EQ(banker.LoadCapacity(), 200.0);
  // Waits for the cruise up to 1 s, walks 3 s, loads 2 s, carries 3 s, unloads 2 s, walks back 3 s.
  f.RunFor(15.0);
  EXPECT_EQ(f.Bank().CoinsContainer()->CurrentAmount(), 0.0);
  EXPECT_EQ(f.Floor(1)->CoinsInContainer, 0.0);
  EXPECT_EQ(f.progress->Coins, 250.0);
  EXPECT_EQ(banker.State(), State::WaitingForCoins);
}

TEST(Production, TotalShipIncomeExpertMultipliesDeposits) {
  OneCafe f;
  f.Floor(1)->CoinsInContainer = 100.0;
  f.progress->Inventory->AddExpert("Banker", 1, static_cast<int>(BoostableUpgradeTypes::TotalShipIncome));
  f.Floor(1)->ExpertsInRoom = {"Banker"};
  f.Start();
  EXPECT_EQ(f.Bank().GetExpertMultiplier(BoostableUpgradeTypes::TotalShipIncome), 2.0f);
  f.StartCruise();
  f.RunFor(12.0);
  EXPECT_EQ(f.progress->Coins, 300.0);
}

}  // namespace
}  // namespace lido::testing

namespace lido::testing {
namespace {

std::string PlayedRecord() {
  ShipFixture f;
  f.progress->TutorialProgress->DidBasicLoop = true;
  f.SaveShip({"Cafe", "Shop"});
  f.Start();
  f.StartCruise();
  f.RunFor(900.0);
  f.RoomAt(2).OnUpgrade(12);
  f.RunFor(900.0);
  return f.progress->ToJsonText();
}

TEST(Production, SameSeedAndConfigGiveTheSameRecord) {
  const std::string first = PlayedRecord();
  EXPECT_EQ(PlayedRecord(), first);
  EXPECT_NE(first.find("\"WorkProgressions\":{\"0\""), std::string::npos);
}

}  // namespace
}  // namespace lido::testing
