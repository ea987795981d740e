/*
 * Checks what an absence earns, from measuring it to the popup, the payment and the reminder set
 * on a pause. Tests create an absence by writing an older time to the store, by a pause and a
 * resume, or by a quit and a launch, moving the clock in between. The popup appears 0.3 s after
 * the start or resume, so they advance that far before reading the gain. A ship at sea counts the
 * whole absence, a docked one a compressed time.
 */
#include "game/production/offline_manager.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/brindle/date_time_text.h"
#include "cruise_fixture.h"
#include "game/economy/number_conversion.h"
#include "game/progression/cruise_progression.h"
#include "support/test_support.h"

namespace lido::testing {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

class OfflineTest : public ::testing::Test {
 protected:
  OfflineTest() {
    scene.FinishCruiseTutorial();  // no opening cruise: ship 0 stays in port
    scene.SaveShip(0, {5, 3});
    // Belongs to the offline manager of the first launch. A test that launches again gets a new
    // manager, whose payments this subscription doesn't hear.
    collected = scene.offline->CoinsCollected.Subscribe([this](float amount, std::string reason) {
      collectedAmounts.push_back(amount);
      reasons.push_back(std::move(reason));
    });
  }

  // Has to be called before Start, so that the absence is measured from this time.
  void LeftAgo(brindle::Milliseconds ago) {
    scene.store.SetString(OfflineManager::LastDatetimeKey, brindle::DateTimeText::Format(scene.clock.Now() - ago));
  }
  // Coins per second as the expectations below count them: a tenth of the economy's offline
  // figure.
  double DockedRevenue(int ship) const { return scene.economy->GetOfflineShipRevenue(ship) / 10.0; }

  CapturedConsole console;
  CruiseScene scene;
  std::vector<float> collectedAmounts;
  std::vector<std::string> reasons;
  brindle::Subscription collected;
};

TEST_F(OfflineTest, AnAbsenceOfSixtySecondsPaysNothingAndOfSixtyOnePays) {
  // The two values sit on either side of the limit: exactly 60 s still pays nothing.
  for (int away : {60, 61}) {
    LeftAgo(seconds(away));
    scene.Launch();
    scene.Start();
    // One frame stops just short of the popup's delay, and the next brings the total to 0.3 s.
    scene.Advance(0.29, 0.29);
    EXPECT_FALSE(scene.offline->IsPopupShown());
    scene.Advance(0.01, 0.01);  // 0.3 s of real time after the start
    EXPECT_EQ(scene.offline->IsPopupShown(), away == 61) << away << " s away";
    if (away == 61) {
      // A docked ship counts the compressed time's lower bound.
      EXPECT_DOUBLE_EQ(scene.offline->Gain(), 40.0 * DockedRevenue(0));
    }
  }
}

TEST_F(OfflineTest, CompressedTimeOfADockedShip) {
  // Pairs of seconds away and seconds paid. Short and even negative absences count 40, an hour
  // counts 1438, and very long ones stop at 6000.
  const std::vector<std::pair<double, double>> cases = {
      {1, 40},      {61, 40},     {120, 47},     {600, 438},    {3600, 1438},
      {28800, 3443}, {86400, 4903}, {200000, 6000}, {1e12, 6000}, {-5, 40}};
  for (auto [t, expected] : cases) EXPECT_NEAR(scene.offline->GetOfflineSeconds(t), expected, 1.0) << t;
}

TEST_F(OfflineTest, CruisingShipsCountTheWholeAbsenceAndDockedOnesTheCompressedTime) {
  scene.SaveShip(3, {2});  // ids need not follow each other
  const auto left = scene.clock.Now() - hours(10);
  // Ship 0 arrived halfway through the absence; ship 3 stayed in port.
  auto cruise = scene.progress->GetShipProgress(0)->RegisterCruise(0, "Pebble Cove", left + hours(5), 1000, 250, 150);
  // Ten hours are 36000 s. Ship 0 counts all of them although it arrived after five; ship 3 counts
  // only the compressed time.
  const double expected = 36000.0 * DockedRevenue(0) + scene.offline->GetOfflineSeconds(36000.0) * DockedRevenue(3);
  EXPECT_NEAR(scene.offline->CalculateGainFromCruises(left), expected, 1e-6 * expected);

  // Moving the arrival past the present must not change the sum, because the whole absence counted
  // already.
  cruise->DueTime = scene.clock.Now() + hours(1);  // still under way
  EXPECT_NEAR(scene.offline->CalculateGainFromCruises(left), expected, 1e-6 * expected);
}

// A cruise of 3 hours arrives during an absence of 6: the whole absence counts at sea, whether the
// controller ends the arrived cruise before the absence is measured or after.
TEST_F(OfflineTest, ACruiseThatArrivedWhileAwayCountsTheWholeAbsenceWhicheverEndsFirst) {
  // The first order starts the scene as usual, the second measures the absence before Start, and
  // the third stays in the same launch and only pauses and resumes.
  enum class Back { LaunchEndsFirst, LaunchMeasuresFirst, ResumeEndsFirst };
  for (Back back : {Back::LaunchEndsFirst, Back::LaunchMeasuresFirst, Back::ResumeEndsFirst}) {
    SCOPED_TRACE(static_cast<int>(back));
    scene.Launch();
    int finished = 0;
    // Lives for one round only, so the count starts again with each order. It listens to the
    // fixture's event and so also hears a cruise that ends after the second launch.
    auto counting = scene.AnyCruiseFinished.Subscribe([&finished](auto) { ++finished; });
    const auto left = scene.clock.Now();
    scene.Start();
    scene.progress->GetShipProgress(0)->RegisterCruise(0, "Pebble Cove", left + hours(3), 1000, 250, 150);
    if (back == Back::ResumeEndsFirst) {
      // The cruise was written straight to the progress without StartCruise, so the controller is
      // made to look at it before the pause.
      scene.cruises->CheckCruiseStatus();
      scene.frames.NotifyApplicationPause(true);
      scene.clock.Advance(hours(6));
      scene.frames.NotifyApplicationPause(false);
    } else {
      scene.Quit();
      scene.clock.Advance(hours(6));
      scene.Launch();
      // Measures while the arrived cruise is still stored, before the controller has had a chance
      // to end it.
      if (back == Back::LaunchMeasuresFirst) scene.offline->GiveBonus();
      scene.Start();
    }
    scene.Advance(0.3, 0.05);

    EXPECT_EQ(finished, 1) << "the arrival still ends the cruise, once";
    EXPECT_EQ(scene.progress->GetShipProgress(0)->CurrentCruiseProgression, nullptr);
    ASSERT_TRUE(scene.offline->IsPopupShown());
    const double away = std::chrono::duration<double>(scene.clock.Now() - left).count();
    // The clock ends 21600.3 s after the departure, but the gain may be measured up to 0.3 s
    // earlier. Half a second of revenue covers that difference.
    EXPECT_NEAR(scene.offline->Gain(), away * DockedRevenue(0), 0.5 * DockedRevenue(0));
    // Collects the amount, since an uncollected one would be added to a later measurement.
    scene.offline->ClosePopup();
  }
}

TEST_F(OfflineTest, CollectingPaysWholeCoinsAndDoublingPaysTwice) {
  LeftAgo(hours(1));
  scene.Start();
  scene.Advance(0.3, 0.3);
  ASSERT_TRUE(scene.offline->IsPopupShown());
  const double gain = scene.offline->Gain();
  EXPECT_EQ(scene.offline->AmountText().empty(), false);

  const double coins = scene.progress->Coins;
  EXPECT_TRUE(scene.offline->OnRVClicked(true, true));
  scene.offline->OnRewardedVideoFinished(false);  // skipped: the popup stays
  EXPECT_TRUE(scene.offline->IsPopupShown());
  double extra = -1;
  auto sub = scene.offline->VideoRewarded.Subscribe([&](std::string placement, double coinsExtra) {
    EXPECT_EQ(placement, "Offline earning");
    extra = coinsExtra;
  });
  scene.offline->OnRewardedVideoFinished(true);
  // Repeats the conversion to float before doubling, because the same sum in double precision
  // could differ in its last digits.
  const double doubled = static_cast<double>(static_cast<float>(gain) * 2.0f);
  EXPECT_FALSE(scene.offline->IsPopupShown());
  EXPECT_EQ(scene.progress->Coins - coins, RoundHalfEven(doubled));
  // The extra reported is the unrounded difference, while the coins paid are rounded to whole
  // ones.
  EXPECT_DOUBLE_EQ(extra, doubled - gain);
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_EQ(reasons[0], "RV");

  // The next popup of the run closes with the button and says so.
  scene.frames.NotifyApplicationPause(true);
  // Two hours between pause and resume are measured like an absence between launches, so a second
  // popup opens without a new start.
  scene.clock.Advance(hours(2));
  scene.frames.NotifyApplicationPause(false);
  scene.Advance(0.3, 0.3);
  ASSERT_TRUE(scene.offline->IsPopupShown());
  scene.offline->ClosePopup();
  ASSERT_EQ(reasons.size(), 2u);
  EXPECT_EQ(reasons[1], "None");
  // The second entry belongs to the button; the first came from the video.
  EXPECT_EQ(collectedAmounts[1], static_cast<float>(RoundHalfEven(scene.offline->FinalGain())));
}

TEST_F(OfflineTest, VideoButtonExplainsWhyNoVideoPlays) {
  // The first argument stands for the connection and the second for an available video. Without a
  // connection the notice is about the internet even though a video is available.
  EXPECT_FALSE(scene.offline->OnRVClicked(false, true));
  EXPECT_EQ(scene.prompter->ShownType(), PrompterType::NoInternet);
  EXPECT_FALSE(scene.offline->OnRVClicked(true, false));
  EXPECT_EQ(scene.prompter->ShownType(), PrompterType::NoVideos);
}

TEST_F(OfflineTest, AnUncollectedAmountIsKeptWhenALongerPauseMeasuresAgain) {
  LeftAgo(hours(1));
  scene.Start();
  scene.Advance(0.3, 0.3);
  const double first = scene.offline->Gain();

  // A short pause keeps the amount on screen as it was.
  scene.frames.NotifyApplicationPause(true);
  // Thirty seconds are below the sixty-second limit, so nothing is measured and the open popup
  // keeps its amount.
  scene.clock.AdvanceSeconds(30);
  scene.frames.NotifyApplicationPause(false);
  scene.Advance(0.3, 0.3);
  EXPECT_EQ(scene.offline->Gain(), first);

  scene.frames.NotifyApplicationPause(true);
  scene.clock.Advance(hours(1));
  scene.frames.NotifyApplicationPause(false);
  scene.Advance(0.3, 0.3);
  // The first hour is still uncollected, so the new figure has to contain it and be higher.
  EXPECT_GT(scene.offline->Gain(), first);
  const double coins = scene.progress->Coins;
  scene.offline->ClosePopup();
  EXPECT_EQ(scene.progress->Coins - coins, RoundHalfEven(scene.offline->FinalGain()));
}

TEST_F(OfflineTest, PauseStoresTheTimeAndSchedulesTheReminder) {
  // Initialisation cancelled the reminder so it never fires while the game runs.
  ASSERT_FALSE(scene.notifications.Calls().empty());
  // The fixture has launched but not started at this point, so the cancellation already happens
  // while the parts are made.
  EXPECT_TRUE(scene.notifications.Calls().front().Cancelled);
  EXPECT_EQ(scene.notifications.Calls().front().What.Id, 1234);

  scene.Start();
  scene.frames.NotifyApplicationPause(true);
  EXPECT_EQ(scene.store.GetString("LastDatetime"), brindle::DateTimeText::Format(scene.clock.Now()));
  auto reminder = scene.notifications.PendingById(1234);
  ASSERT_TRUE(reminder.has_value());
  // The reminder is due twelve hours after the pause: 12 x 3600 = 43200 s.
  EXPECT_EQ(reminder->DelaySeconds, 43200.0);
  EXPECT_EQ(reminder->Text, "Collect them now!");
  const std::string suffix = " coins are waiting for you on deck!";
  // The title opens with an amount that depends on the revenue, so only its ending is compared.
  // The strict comparison demands some text before the ending and keeps the subtraction below from
  // wrapping around.
  ASSERT_GT(reminder->Title.size(), suffix.size());
  EXPECT_EQ(reminder->Title.substr(reminder->Title.size() - suffix.size()), suffix);

  scene.clock.AdvanceSeconds(5);
  // A quit with no new pause must store the time again, five seconds later than the pause did.
  scene.frames.NotifyApplicationQuit();
  EXPECT_EQ(scene.store.GetString("LastDatetime"), brindle::DateTimeText::Format(scene.clock.Now()));
}

TEST_F(OfflineTest, OlderGeneralDateTextsStillReadAndUnreadableOnesPayNothing) {
  const auto at = platform::ManualClock::At(2024, 5, 1, 15, 4, 5);
  // Slashed dates are read month first, so 13/31 is refused, and 12 AM means hour 0. Dots as
  // separators, text after the time and an empty string give no value, and none of them is read in
  // part.
  const std::vector<std::pair<std::string, std::optional<brindle::DateTime>>> cases = {
      {brindle::DateTimeText::Format(at), at},
      {"5/1/2024 3:04:05 PM", at},
      {"05/01/2024 15:04:05", at},
      {"5/1/2024 12:04:05 AM", platform::ManualClock::At(2024, 5, 1, 0, 4, 5)},
      {"2024-05-01 15:04:05", at},
      {"1.5.2024 15:04:05", std::nullopt},
      {"13/31/2024 15:04:05", std::nullopt},
      {"5/1/2024 3:04:05 PM trailing", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(OfflineManager::ParseLastDatetime(text), expected) << text;

  scene.store.SetString("LastDatetime", "not a date");
  scene.offline->GiveBonus();
  EXPECT_FALSE(scene.offline->IsPopupShown());
  // Counted over the whole test, so the launch and the table above must not add warnings of their
  // own.
  EXPECT_EQ(console.Count('W'), 1u);
}

}  // namespace
}  // namespace lido::testing
