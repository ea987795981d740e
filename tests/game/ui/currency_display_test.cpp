/*
 * Tests the currency bar and the small displays around it: counting figures, pulsing counters,
 * floating amounts and the level badge. Each test changes the player's progress or calls a display
 * directly, steps frames by chosen lengths, and reads back the text, scale or flags. Two time
 * bases matter: the coin count follows real time and the pulse follows game time, so a changed
 * time scale pulls them apart.
 */
#include "game/ui/currency_display.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/economy/economy_utils.h"
#include "game/progression/tutorial_progress.h"
#include "game/shared/presentation_queue.h"
#include "game/ui/scene_currency.h"
#include "game/ui/scene_screens.h"
#include "ui_fixture.h"

namespace lido {
namespace {

using testing::UiFixture;

// The two references point into the scene owned by ui, so ui must stay declared before them.
class CurrencyDisplayTest : public ::testing::Test {
 protected:
  CurrencyDisplayTest() : currency(*ui.parts->Currency), bar(currency.Display) {}

  void Frame(double seconds) { ui.frames.Step(seconds); }

  UiFixture ui;
  SceneCurrency& currency;
  CurrencyDisplay& bar;
};

// The figure runs from the change's previous balance to the new one over 0.4 s of real time, whatever
// the game's time scale, and the counter pulses on every change.
TEST_F(CurrencyDisplayTest, CoinsCountToEachNewBalance) {
  struct Case {
    const char* name;
    double from;
    double to;
  };
  const std::vector<Case> cases = {{"Up", 100.0, 500.0}, {"Down", 500.0, 100.0}, {"Fraction", 0.1, 0.3}};
  // At a quarter of normal speed, a count that followed game time would cover only 0.025 s in each
  // 0.1 s step and miss the shares below.
  ui.frames.SetTimeScale(0.25);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.SetCoins(c.from);
    // Long enough for the set-up change to settle: 1 s of real time exceeds the 0.4 s count, and
    // its 0.25 s of game time exceeds the 0.1 s pulse.
    Frame(1.0);
    // Read back from the progress, so that the expectations start from the balance really held,
    // whatever rounding 0.1 or 0.3 may meet on the way.
    const double from = ui.progress->Coins;
    ASSERT_EQ(bar.ShownCoins(), from);
    const int hits = bar.CoinScaler().Hits();
    ui.SetCoins(c.to);
    const double to = ui.progress->Coins;
    EXPECT_EQ(bar.CoinScaler().Hits(), hits + 1);
    EXPECT_FLOAT_EQ(bar.CoinScaler().Scale(), 1.1f);
    EXPECT_EQ(bar.ShownCoins(), from);
    EXPECT_TRUE(bar.IsCounting());
    // Each 0.1 s is a quarter of the 0.4 s count. In the "Up" case the figure passes 200, 300 and
    // 400, with a tolerance of 0.04.
    for (double share : {0.25, 0.5, 0.75}) {
      Frame(0.1);
      EXPECT_NEAR(bar.ShownCoins(), from + (to - from) * share, 1e-4 * std::abs(to - from)) << share;
    }
    Frame(0.1);
    EXPECT_EQ(bar.ShownCoins(), to) << "the count ends on the balance itself";
    EXPECT_EQ(bar.CoinsText(), EconomyUtils::BigNumberToString(to, "N0"));
    // The flag is read a frame after the figure lands, so the test does not demand that both
    // change in the same frame.
    Frame(0.1);
    EXPECT_FALSE(bar.IsCounting());
  }
}

// The first count is at 250 of 1000 when the balance becomes 2000. The figure jumps to 1000, the
// balance before that change, and takes a full 0.4 s again: 1500 after 0.2 s, 2000 after 0.4 s.
TEST_F(CurrencyDisplayTest, AChangeDuringACountRestartsFromItsOwnPreviousBalance) {
  ui.SetCoins(0.0);
  Frame(1.0);
  ui.SetCoins(1000.0);
  Frame(0.1);
  ASSERT_NEAR(bar.ShownCoins(), 250.0, 0.1);
  ui.SetCoins(2000.0);  // previous 1000
  EXPECT_EQ(bar.ShownCoins(), 1000.0);
  Frame(0.2);
  EXPECT_NEAR(bar.ShownCoins(), 1500.0, 0.1);
  Frame(0.2);
  EXPECT_EQ(bar.ShownCoins(), 2000.0);
}

// Gems are counted one by one, so they are never shortened; coins and juice are.
TEST_F(CurrencyDisplayTest, GemsInFullCoinsAndJuiceShortened) {
  ui.SetCoins(1234567.0);
  // The call takes a difference, so the present balance is subtracted to land on 1234567 from any
  // starting amount.
  ui.progress->ChangeGems(1234567 - ui.progress->Gems);
  ui.progress->ChangeScience(1234567 - ui.progress->Science);
  // Outlasts the 0.4 s count, so the coin text is the final one.
  Frame(0.5);
  EXPECT_EQ(bar.CoinsText(), "1.23 M");
  EXPECT_EQ(bar.GemsText(), "1,234,567");
  EXPECT_EQ(bar.ScienceText(), "1.23 M");
}

// The tab follows the tutorial's second-floor step and the tab's flag; the store scrolls either way.
TEST_F(CurrencyDisplayTest, PlusLeadsToTheStoreOnceTheTutorialAllows) {
  struct Case {
    const char* name;
    bool secondFloorDone;
    bool storeAvailable;
    CurrencyTypes currency;
    MainTabTypes tab;
  };
  const std::vector<Case> cases = {
      {"Allowed", true, true, CurrencyTypes::Gems, MainTabTypes::Store},
      {"TutorialNotThere", false, true, CurrencyTypes::Coins, MainTabTypes::Ship},
      {"TabNotOffered", true, false, CurrencyTypes::Science, MainTabTypes::Ship},
  };
  MainTabsController& tabs = ui.parts->Screens->Tabs;
  std::vector<CurrencyTypes> snapped;
  std::vector<MainTabTypes> changed;
  auto snaps = bar.SnapTo.Subscribe([&](CurrencyTypes c) { snapped.push_back(c); });
  auto tabChanges = tabs.TabChanged.Subscribe([&](MainTabTypes t) { changed.push_back(t); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tabs.SelectTab(MainTabTypes::Ship);
    // Cleared only after the return to the ship tab, since leaving the store left open by an
    // earlier case raises TabChanged itself.
    snapped.clear();
    changed.clear();
    ui.progress->TutorialProgress->DidSecondCommecialFloor = c.secondFloorDone;
    // The third flag belongs to the store tab; the others stay on in each case.
    const std::array<bool, 4> flags{true, true, c.storeAvailable, true};
    tabs.SetTabsAvailable(flags);
    // The result tells whether the store was opened, while the snap request checked below is
    // expected even when it was not.
    EXPECT_EQ(bar.OnPlus(c.currency), c.tab == MainTabTypes::Store);
    EXPECT_EQ(tabs.CurrentTab(), c.tab);
    EXPECT_EQ(changed.size(), c.tab == MainTabTypes::Store ? 1u : 0u);
    EXPECT_EQ(snapped, std::vector<CurrencyTypes>{c.currency});
  }
}

TEST_F(CurrencyDisplayTest, HitPulsesUpAtOnceAndEasesBack) {
  HitScaler plain(ui.frames, 2.0f);
  HitScaler custom(ui.frames, 2.0f);
  custom.useCustomCurve = true;
  custom.customCurve = [](float t) { return t * t; };
  plain.Hit(0.0f);
  custom.Hit(5.0f);
  EXPECT_FLOAT_EQ(plain.Scale(), 2.2f);
  EXPECT_FLOAT_EQ(custom.Scale(), 2.2f) << "the force does not matter";
  Frame(0.05);
  // Halfway through the pulse the sine ease has covered about 0.707 of the way, giving about
  // 2.059. The custom curve has covered 0.5 squared, a quarter, giving 2.15.
  EXPECT_NEAR(plain.Scale(), 2.2f - 0.2f * std::sin(0.5f * 3.14159265f / 2.0f), 1e-4);
  EXPECT_NEAR(custom.Scale(), 2.2f - 0.2f * 0.25f, 1e-4);
  plain.Hit();  // again mid-pulse: from the top
  EXPECT_FLOAT_EQ(plain.Scale(), 2.2f);
  // The first of these frames ends the custom pulse, which was not hit again; the restarted plain
  // one needs both.
  Frame(0.05);
  Frame(0.05);
  EXPECT_FLOAT_EQ(plain.Scale(), 2.0f);
  EXPECT_FLOAT_EQ(custom.Scale(), 2.0f);
}

// Headless nothing draws the steps between: the figure holds the previous balance and the counter its
// peak for the whole wait, then both land, on real and on game time respectively.
TEST_F(CurrencyDisplayTest, HeadlessTheCountAndThePulseWaitTheirTimeThenLand) {
  ui.frames.SetHeadless(true);
  ui.frames.SetTimeScale(0.25);
  ui.SetCoins(100.0);
  Frame(1.0);
  ui.SetCoins(500.0);
  const double to = ui.progress->Coins;
  // Together 0.35 s of real time and 0.0875 s of game time, just short of both ends. The next 0.1
  // s carries them past 0.4 s and 0.1 s.
  for (double seconds : {0.1, 0.25}) {
    Frame(seconds);
    EXPECT_EQ(bar.ShownCoins(), 100.0);
    EXPECT_TRUE(bar.IsCounting());
    EXPECT_FLOAT_EQ(bar.CoinScaler().Scale(), 1.1f) << "0.1 s of game time is 0.4 s of real time";
  }
  Frame(0.1);
  EXPECT_EQ(bar.ShownCoins(), to);
  EXPECT_FALSE(bar.IsCounting());
  EXPECT_FLOAT_EQ(bar.CoinScaler().Scale(), 1.0f);
  EXPECT_FALSE(bar.CoinScaler().IsPulsing());
  // A change during the wait starts again from its own previous balance.
  ui.SetCoins(900.0);
  Frame(0.2);
  ui.SetCoins(300.0);
  EXPECT_EQ(bar.ShownCoins(), 900.0);
  // Half a second after the change to 900, whose own count would have landed by now, but only 0.3
  // s after the change to 300. Holding 900 shows that the wait was restarted.
  Frame(0.3);
  EXPECT_EQ(bar.ShownCoins(), 900.0);
  Frame(0.2);
  EXPECT_EQ(bar.ShownCoins(), ui.progress->Coins);
}

TEST_F(CurrencyDisplayTest, CoinAmountTextShowsItsBarOnlyAboveZeroAndPulsesOnGrowth) {
  struct Case {
    double amount;
    const char* prefix;
    std::string text;
    bool bar;
    bool pulse;
  };
  // The cases share one label and depend on their order, because the pulse compares each amount
  // with the one before: 5 pulses only because it follows 0. Amounts without a unit keep the
  // trailing space.
  const std::vector<Case> cases = {
      {1234.0, "", "1.23 K", true, true},
      {1000.0, "+", "+1,000 ", true, false},  // smaller: no pulse
      {0.0, "", "0 ", false, false},
      {5.0, "", "5 ", true, true},
  };
  CoinAmountInfoText label(ui.frames, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int hits = label.Scaler()->Hits();
    label.SetAmount(c.amount, c.prefix);
    EXPECT_EQ(label.Text(), c.text);
    EXPECT_EQ(label.BarShown(), c.bar);
    EXPECT_EQ(label.Scaler()->Hits() - hits, c.pulse ? 1 : 0);
  }
}

// The bank's unloads float a "+" amount over the safe that slides out after 3 s and is gone at 3.2 s.
TEST_F(CurrencyDisplayTest, FloatingAmountsLiveOverTheirHolderForTheirDuration) {
  FloatingCoinTexts& floating = currency.Floating;
  // Only the floating text event makes a label; the particles event must be ignored, which is why
  // one label is expected.
  floating.Present({"particles", "Floor 2", 1.0});
  floating.Present({"floating_text", "Bank Safe", 1234.0});
  ASSERT_EQ(floating.Labels().size(), 1u);
  // A reference into the list, usable only while the label is still in it. The last check
  // therefore looks at the list alone.
  const auto& label = floating.Labels().front();
  EXPECT_EQ(label.Holder, "Bank Safe");
  EXPECT_EQ(label.Text.Text(), "+1.23 K");
  EXPECT_TRUE(label.Text.snapToFront);
  EXPECT_TRUE(label.Text.Appearance().IsShown());
  // The checks fall at 2.95 s (shown), 3.05 s (sliding out but still listed) and 3.25 s (removed).
  ui.Advance(2.95);
  ASSERT_EQ(floating.Labels().size(), 1u);
  EXPECT_TRUE(label.Text.Appearance().IsShown());
  ui.Advance(0.1);
  ASSERT_EQ(floating.Labels().size(), 1u);
  EXPECT_FALSE(label.Text.Appearance().IsShown()) << "sliding out";
  ui.Advance(0.2);
  EXPECT_TRUE(floating.Labels().empty());
}

TEST_F(CurrencyDisplayTest, LevelBadgeFillsWithExperienceAndPulsesTheStar) {
  ExperienceLevelDisplay& badge = currency.Level;
  badge.Start();
  // Counted after Start, so a pulse caused by starting would not upset the numbers below.
  const int hits = badge.Star().Hits();
  ui.progress->AddXP(4, 100);
  EXPECT_FLOAT_EQ(badge.Fill(), 0.4f);
  EXPECT_EQ(badge.Star().Hits(), hits + 1);
  // One below the expected level, so that the level-up reaches four digits and the text needs its
  // thousands separator.
  ui.progress->Level = 1233;
  ui.progress->AddXP(96, 100);  // a level-up and the experience change: two pulses
  EXPECT_EQ(badge.LevelText(), "1,234");
  EXPECT_FLOAT_EQ(badge.Fill(), 0.0f);
  // One pulse from the first gain and two from the second.
  EXPECT_EQ(badge.Star().Hits(), hits + 3);
}

}  // namespace
}  // namespace lido
