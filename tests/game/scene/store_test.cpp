/*
 * Checks what the store and the rewarded videos give, refuse and remember, by sending player
 * commands to a scene on a simulated device. The device's key-value store, clock and notifications
 * outlive a Kill, while the scene is replaced at each Relaunch, so the tests can play several app
 * starts in a row. Video rewards take two commands: one asks for the video, the next ends it as
 * watched or skipped, and only a watched one pays. Purchases are compared both in the live
 * progress and in the record parsed back from the store.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/brindle/date_time_text.h"
#include "game/economy/economy_manager.h"
#include "game/economy/number_conversion.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/ui/message_prompter.h"
#include "game/ui/store_controller.h"
#include "platform/local_ad_mediation.h"
#include "scene_fixture.h"

namespace lido::testing {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Relaunch(); }
  // A process start onto the store tab, with a floor that earns.
  void Relaunch(bool localVideos = true) {
    // Set before Launch so that the new scene runs with this choice.
    device.localVideos = localVideos;
    scene = &device.Launch();
    // Only the first launch gives the floors and saves them; later ones are meant to find them in
    // the stored record.
    if (!floorsGiven) {
      device.GiveFloors({5});
      scene->Progress().Save();
    }
    floorsGiven = true;
    scene->Start();
    device.Advance(2.0);
    // The record tells whether the tutorial is behind the player, so a relaunch with a kept record
    // doesn't skip it again.
    if (!scene->Progress().TutorialProgress->DidBasicLoop) device.commands->Execute(SkipTutorialAction{});
    ASSERT_TRUE(device.commands->Execute(TabAction{MainTabTypes::Store}).ok);
  }
  // ChangeGems takes a difference, so going from 100 to 10 passes -90.
  void SetGems(int gems) { scene->Progress().ChangeGems(gems - scene->Progress().Gems); }
  CommandResult Run(const PlayerAction& action) { return device.commands->Execute(action); }
  StoreController& Store() { return scene->Shop(); }
  // For launches with local videos on, as the result is dereferenced without a test.
  platform::LocalAdMediation& Videos() { return *scene->LocalVideos(); }
  // The record as the store holds it.
  std::shared_ptr<PlayerProgress> Stored() {
    // Pending writes go out first, or the text read back could be older than the last save. A
    // record that can't be parsed comes back as null, which the caller checks.
    scene->Saved().WritePending();
    std::string error;
    return PlayerProgress::Parse(*device.store.GetString(PlayerProgress::PrefKey), error);
  }

  SceneDevice device;
  // Replaced by every Relaunch; references taken from the earlier scene must not be used after
  // that.
  GameScene* scene = nullptr;
  bool floorsGiven = false;
};

// The price is implied by the two gem counts: crate_epic starts at 160 and leaves 10, so it costs
// 150. Coins have no column because their amount depends on the fleet's revenue.
struct BuyCase {
  const char* item;
  int gems;
  double amount;  // the item's amount set before the purchase; 0 keeps it
  int gemsLeft;
  int scienceGained;
  int cratesAdded;
};

TEST_F(StoreTest, GemItemsChargeTheirPriceAndGiveTheirAmountInOneSave) {
  // Read once for the whole table, so no purchase in it may change what the fleet earns. At zero
  // revenue the coin check would pass with nothing gained, hence the assertion.
  const double revenue = scene->Economy().GetAllShipsRevenue();
  ASSERT_GT(revenue, 0.0);
  const std::vector<BuyCase> cases = {
      {"coins_small", 20, 0, 0, 0, 0},
      {"juice_small", 30, 0, 5, 50, 0},
      {"crate_rare", 50, 2.0, 0, 0, 2},
      // A fractional amount counts as the next whole number.
      {"crate_epic", 160, 1.5, 10, 0, 2},
  };
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(c.item);
    ItemStore& item = *Store().Item(c.item);
    if (c.amount > 0) item.Amount = c.amount;
    SetGems(c.gems);
    // The cases share one scene and add up, so each takes its own starting values before buying.
    const double coins = scene->Progress().Coins;
    const int science = scene->Progress().Science;
    const std::size_t crates = scene->Progress().Inventory->Crates.size();
    ASSERT_TRUE(Run(StoreBuyAction{c.item}).ok);
    const PlayerProgress& p = scene->Progress();
    EXPECT_EQ(p.Gems, c.gemsLeft);
    EXPECT_EQ(p.Science - science, c.scienceGained);
    // A revenue of 2 and 3600 Seconds would give 7200 coins; every other kind of item must leave
    // the coins exactly as they were.
    EXPECT_EQ(p.Coins - coins, item.Kind == StoreItemKind::Coins ? revenue * item.Seconds : 0.0);
    ASSERT_EQ(p.Inventory->Crates.size() - crates, static_cast<std::size_t>(c.cratesAdded));
    // New crates are appended, so those from the old size onwards belong to this purchase.
    for (std::size_t i = crates; i < p.Inventory->Crates.size(); ++i) {
      EXPECT_EQ(p.Inventory->Crates[i]->Rarity, static_cast<int>(item.CrateRarity));
      EXPECT_EQ(p.Inventory->Crates[i]->ArenaIndex, p.HighestArena);
    }
    // Reads the stored record after each purchase: one with the gems gone but the crates missing
    // would fail here.
    const auto stored = Stored();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Gems, p.Gems);
    EXPECT_EQ(stored->Inventory->Crates.size(), p.Inventory->Crates.size());
  }
}

struct StoreRefusal {
  const char* name;
  PlayerAction action;
  std::optional<PrompterType> notice;
  std::string message;
};

TEST_F(StoreTest, RefusalsInTheStoreChangeNothing) {
  Store().Item("coins_medium")->Amount = 0.0;  // a fleet that earned nothing when the store was set up
  const std::vector<StoreRefusal> cases = {
      {"NotEnoughGems", StoreBuyAction{"crate_rare"}, PrompterType::NoGems, "not enough gems"},
      {"UnknownItem", StoreBuyAction{"gold_bar"}, std::nullopt,
       "no store item 'gold_bar'; the store sells coins_small, coins_medium, coins_large, juice_small, juice_large, "
       "crate_rare, crate_epic, crate_legendary"},
      {"FreeCrateForGems", StoreBuyAction{"free_crate"}, std::nullopt,
       "free_crate is paid with a video: claim it with store_free_crate"},
      {"CoinsForNothing", StoreBuyAction{"coins_medium"}, std::nullopt,
       "coins_medium gives no coins while the fleet earns none"},
      {"NoVideoPlaying", VideoAction{true}, std::nullopt, "no video is playing"},
      {"NoOfflinePopup", DoubleOfflineAction{}, std::nullopt, "no offline earnings to double"},
  };
  SetGems(100);
  // Ten gems are short of the 50 that crate_rare costs, so the first case is refused for its
  // price.
  SetGems(10);
  for (const StoreRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    device.Advance(5.0);  // any earlier notice is gone
    // Taken after the wait, so that whatever the passing time changes isn't blamed on the refused
    // action.
    const std::string before = scene->Progress().ToJsonText();
    const CommandResult done = Run(c.action);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.Notice, c.notice);
    EXPECT_EQ(done.message, c.message);
    EXPECT_EQ(scene->Progress().ToJsonText(), before);
    EXPECT_EQ(scene->Prompter().IsShown(), c.notice.has_value());
  }
}

TEST_F(StoreTest, TheFreeCrateComesForAVideoOnceADayAcrossRelaunches) {
  const ItemRv& timer = Store().FreeCrate();  // of this launch only
  // Worked out now because the number is needed after the relaunch, when the timer reference is no
  // longer valid.
  const int reminder = ItemRv::NotificationIdFactor * timer.Id;
  // Goes through the scene pointer at every call, so it also counts correctly after a relaunch.
  auto crates = [this] { return scene->Progress().Inventory->Crates.size(); };
  ASSERT_TRUE(timer.ClaimShown()) << "a first run's crate is ready at once";
  EXPECT_TRUE(Store().Badge().IsShown());
  EXPECT_EQ(Store().Badge().Counter(), 1);

  // A skipped video gives nothing and the crate stays ready; one video at a time.
  ASSERT_TRUE(Run(StoreFreeCrateAction{}).ok);
  EXPECT_EQ(Videos().Pending(), std::optional<std::string>("DefaultRewardedVideo"));
  // The first video is still pending, so a second request is turned down until a VideoAction ends
  // it.
  EXPECT_EQ(Run(StoreFreeCrateAction{}).message, "no video is available");
  ASSERT_TRUE(Run(VideoAction{false}).ok);
  EXPECT_EQ(crates(), 0u);
  EXPECT_TRUE(timer.ClaimShown());

  ASSERT_TRUE(Run(StoreFreeCrateAction{}).ok);
  ASSERT_TRUE(Run(VideoAction{true}).ok);
  // Noted before any time is advanced, so the day is measured from the claim itself.
  const auto claimedAt = device.clock.Now();
  EXPECT_EQ(crates(), 1u);
  EXPECT_FALSE(timer.ClaimShown());
  EXPECT_FALSE(Store().Badge().IsShown());
  EXPECT_EQ(Store().Badge().Counter(), 0);
  const auto note = device.notifications.PendingById(reminder);
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(note->DelaySeconds, 86400.0);
  EXPECT_EQ(note->Title, "Clam Your CrateProgression");
  EXPECT_EQ(note->Text, "A free crate is ready!");
  device.Advance(1.0);
  // One second after the claim 86399 s remain, or 1439.98 minutes. The message rounds up to 1440
  // and says 24h 0m, while the timer's text rounds down to 1439 and says 23h 59m.
  EXPECT_EQ(Run(StoreFreeCrateAction{}).message, "the free crate is ready in 24h 0m");
  EXPECT_EQ(timer.TimeText(), "Next Free CrateProgression 23h 59m");

  // A minute short of a day, after a relaunch: still waiting.
  device.Kill();
  device.clock.Set(claimedAt + std::chrono::hours(24) - std::chrono::minutes(1));
  // Relaunch itself advances 2 s, which leaves 58 s of the last minute; rounded up, the message
  // says one minute. The 62 s further down then pass the end.
  Relaunch();
  EXPECT_FALSE(Store().FreeCrate().ClaimShown());
  EXPECT_EQ(Run(StoreFreeCrateAction{}).message, "the free crate is ready in 0h 1m");
  EXPECT_EQ(crates(), 1u);

  // A day on: ready again, the badge back and the reminder gone.
  device.Advance(62.0);
  EXPECT_TRUE(Store().FreeCrate().ClaimShown());
  EXPECT_EQ(Store().Badge().Counter(), 1);
  EXPECT_FALSE(device.notifications.PendingById(reminder).has_value());
  ASSERT_TRUE(Run(StoreFreeCrateAction{}).ok);
  ASSERT_TRUE(Run(VideoAction{true}).ok);
  EXPECT_EQ(crates(), 2u);

  // A stored date that does not read makes the crate ready.
  device.store.SetString(Store().FreeCrate().StoredDateKey, "next tuesday");
  // The crate was claimed a moment ago, so a date that could be read would still have it waiting;
  // being ready after the relaunch can only come from the unreadable one.
  device.Kill();
  Relaunch();
  EXPECT_TRUE(Store().FreeCrate().ClaimShown());
}

// paidFactor covers the whole payment after the popup has appeared: 2 pays the gain and its double
// in one go, 0 means nothing is paid while the popup stays open.
struct DoubleCase {
  const char* name;
  bool localVideos;
  std::optional<bool> watched;  // the video's end; none: no video was shown
  std::optional<PrompterType> notice;
  bool popupStays;
  double paidFactor;  // of the popup's gain
};

TEST_F(StoreTest, TheOfflinePopupDoublesOnlyForAWatchedVideo) {
  const std::vector<DoubleCase> cases = {
      {"Watched", true, true, std::nullopt, false, 2.0},
      {"Skipped", true, false, std::nullopt, true, 0.0},
      {"VideosOff", false, std::nullopt, PrompterType::NoVideos, true, 0.0},
  };
  for (const DoubleCase& c : cases) {
    SCOPED_TRACE(c.name);
    device.Kill();
    // Backdated between Kill and Relaunch, so the next launch finds the player two hours away and
    // opens the offline popup.
    device.store.SetString(OfflineManager::LastDatetimeKey,
                           brindle::DateTimeText::Format(device.clock.Now() - std::chrono::hours(2)));
    Relaunch(c.localVideos);
    OfflineManager& offline = scene->Offline();
    ASSERT_TRUE(offline.IsPopupShown());
    // Gain and coins are read while the popup is open and before the request, so the difference
    // below is only what the video paid.
    const double gain = offline.Gain();
    const double coins = scene->Progress().Coins;
    const CommandResult asked = Run(DoubleOfflineAction{});
    EXPECT_EQ(asked.ok, !c.notice.has_value());
    EXPECT_EQ(asked.Notice, c.notice);
    // With videos off the request itself is refused, so there is no video to end.
    if (c.watched) {
      ASSERT_TRUE(Run(VideoAction{*c.watched}).ok);
    }
    EXPECT_EQ(offline.IsPopupShown(), c.popupStays);
    // A half goes to the even number: a gain of 10.25 doubles to 20.5 and pays 20, not 21. The
    // gain is narrowed to float before the product, so the expected value carries that precision
    // too.
    EXPECT_EQ(scene->Progress().Coins - coins, RoundHalfEven(static_cast<float>(gain) * c.paidFactor));
  }
}

TEST_F(StoreTest, TheStoreReportsShowingAndScrollsToASection) {
  int opened = 0, closed = 0;
  // The set-up ends on the store tab and these subscriptions come after it, so its opening isn't
  // counted: leaving for the port is the first close and coming back the first open.
  auto o = scene->Events().StoreOpened.Subscribe([&] { ++opened; });
  auto x = scene->Events().StoreClosed.Subscribe([&] { ++closed; });
  EXPECT_EQ(Run(TabAction{MainTabTypes::Port}).message, "Port screen");
  EXPECT_EQ(Run(TabAction{MainTabTypes::Store}).message, "Store screen");
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(opened, 1);

  Store().SnapTo(CurrencyTypes::Science);
  // The checks fall at 0.35, 0.65 and 0.95 s after the call: still waiting, under way between the
  // two sections, and resting exactly on the target.
  device.Advance(0.35);
  EXPECT_EQ(Store().ScrollPosition(), Store().CoinSectionTop) << "it waits before it moves";
  device.Advance(0.3);
  EXPECT_GT(Store().ScrollPosition(), Store().CoinSectionTop);
  EXPECT_LT(Store().ScrollPosition(), Store().ScienceSectionTop);
  device.Advance(0.3);
  EXPECT_EQ(Store().ScrollPosition(), Store().ScienceSectionTop);
}

}  // namespace
}  // namespace lido::testing
