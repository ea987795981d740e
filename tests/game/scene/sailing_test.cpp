/*
 * Plays the cruise part of the game through player commands on a simulated device and checks event
 * prices, happiness, cooldowns, the port and the ship catalogue. The base fixture launches a scene
 * on a three-event configuration, gives it floors, starts it and skips the tutorial. A test then
 * starts a cruise, because event costs and the count of events made live on the cruise record.
 * Presses go through the command layer, and their effect is read from the wallet, the cruise and
 * the bar. The fleet tests build on the same setup, buy further ships and read the port and
 * catalogue states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/commands/sailing_actions.h"
#include "game/cruises/cruise_controller.h"
#include "game/cruises/happiness_events.h"
#include "game/cruises/port_controller.h"
#include "game/cruises/rewarded_videos.h"
#include "game/cruises/ships_catalog.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/ui/room_profile.h"
#include "scene_fixture.h"

namespace lido::testing {
namespace {

// A video provider the test answers by hand.
class HandVideos final : public IRewardedVideos {
 public:
  bool IsRVAvailable() const override { return available; }
  // Stores the callback instead of calling it, so a test can look at the state between the press
  // and the answer. A second request before an answer replaces the first callback, while both
  // placements stay recorded.
  void ShowRV(std::function<void(bool)> callback, const std::string& placement) override {
    placements.push_back(placement);
    pending = std::move(callback);
  }
  void Answer(bool watched) {
    // The callback leaves the member before it runs, so a new request made from inside it is not
    // overwritten afterwards. The explicit null is needed because a moved-from std::function has
    // an unspecified value. With nothing pending, an answer does nothing.
    auto callback = std::move(pending);
    pending = nullptr;
    if (callback) callback(watched);
  }
  bool available = true;
  std::vector<std::string> placements;
  std::function<void(bool)> pending;
};

// The built-in configuration with the events replaced: a coin, a gem and a video event, one of each
// cooldown that matters.
std::shared_ptr<const MetaModel> EventsMeta() {
  // Works on a copy, because the built-in model is one shared object that other tests read too.
  auto meta = std::make_shared<MetaModel>(*BuiltInMeta());
  // The tests below rely on these numbers: 4 and 2.5 are the cooldowns in seconds, and the last
  // number is the event's count, by which its happiness is multiplied. The order of the entries is
  // the order of the bars.
  meta->EventsMeta.Events = {
      {"Coins", CurrencyTypes::Coins, 0.0f, 4.0f, "anim_coins", "icon", 1},
      {"Gems", CurrencyTypes::Gems, 0.0f, 2.5f, "anim_gems", "icon", 3},
      {"Video", CurrencyTypes::RV, 0.0f, 4.0f, "", "icon", 1},
  };
  return meta;
}
// Positions in the event list above. Reordering that list means changing these, and index 3 serves
// as the first one that does not exist.
constexpr int CoinBar = 0;
constexpr int GemBar = 1;
constexpr int VideoBar = 2;

class SailingTest : public ::testing::Test {
 public:
  // The configuration and the video provider must be set before the launch, which copies both into
  // the scene's settings. The floors need the launched scene's progress and go in before the start
  // builds the ship. After that one second runs, and then the tutorial is skipped.
  void SetUp() override {
    device.meta = EventsMeta();
    device.videos = &videos;
    scene = &device.Launch();
    device.GiveFloors({5});
    scene->Start();
    device.Advance(1.0);
    ASSERT_TRUE(device.commands->Execute(SkipTutorialAction{}).ok);
  }
  void Sail(const std::string& destination = "Pebble Cove") {
    const CommandResult sailed = device.commands->Execute(StartCruiseAction{destination});
    ASSERT_TRUE(sailed.ok) << sailed.message;
  }
  // Dereferences without a check, so it may be called only once a cruise has started, normally
  // after Sail().
  CruiseProgression& Cruise() const { return *scene->Happiness().Cruise(); }
  EventBar& Bar(int index) const { return *scene->Happiness().Bar(index); }
  // Goes through zero so that the wallet ends on exactly the given amount. A single difference
  // could round: from 1e12 coins, a step to 990.1 would keep only about four decimals. Gems are
  // integers and need one step.
  void SetCoins(double coins) {
    scene->Progress().ChangeCoins(-scene->Progress().Coins);
    scene->Progress().ChangeCoins(coins);
  }
  void SetGems(int gems) { scene->Progress().ChangeGems(gems - scene->Progress().Gems); }
  // Puts a happiness expert of that boost and level on the deck.
  void HireOnDeck(BoostableUpgradeTypes boost, int level) {
    // Takes the first expert that matches both the boost and the happiness category. The level is
    // written through the pointer AddExpert returns, and the expert is placed in the room, before
    // the multipliers are rebuilt; rebuilding earlier would leave the deck with its former values.
    // The room's list is replaced, so a second call swaps the expert instead of adding one.
    for (const ExpertMeta* expert : scene->Meta().RewardsMeta.GetAllExperts()) {
      if (expert->Parameter != boost || expert->RoomCategory != RoomCategory::Happiness) continue;
      scene->Progress().Inventory->AddExpert(expert->Name, 1, static_cast<int>(boost))->Level = level;
      Room* deck = scene->Ship().HappinessRoom();
      deck->RoomProgression()->ExpertsInRoom = {expert->Name};
      deck->CreateExpertsMultipliers();
      return;
    }
    FAIL() << "no happiness expert for that boost";
  }
  CommandResult Press(int index) { return device.commands->Execute(HappinessEventAction{index}); }

  // Declared before the device because members are destroyed in reverse order: the scene, which is
  // given a pointer to this provider, goes first.
  HandVideos videos;
  SceneDevice device;
  GameScene* scene = nullptr;
};

struct PriceCase {
  const char* name;
  int bar;
  int eventsMade;
  std::optional<int> discountLevel;  // an EventDiscount expert of that level on the deck
  double expected;                   // with the list 1000, 2000 and the economy's gem list
};
// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of the struct. It makes failures show the case's name.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class EventPriceTest : public SailingTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(EventPriceTest, PricesFollowTheListTheDeckAndTheCurrency) {
  const PriceCase& c = GetParam();
  Sail();
  // Prices and count are set on the running cruise, so they must follow Sail(). The count picks
  // the list entry: 0 gives 1000, 1 gives 2000, and 7 stays on the last entry, 2000.
  Cruise().EventCosts = {1000.0, 2000.0};
  Cruise().EventsMade = c.eventsMade;
  if (c.discountLevel) {
    HireOnDeck(BoostableUpgradeTypes::EventDiscount, *c.discountLevel);
    // Level 6 has to yield a multiplier of 20, read as percent off: 1000 becomes 800. Checking it
    // here separates a changed expert table from a pricing error.
    ASSERT_FLOAT_EQ(scene->Ship().HappinessRoom()->GetExpertMultiplier(BoostableUpgradeTypes::EventDiscount), 20.0f);
  }
  // Gem prices come from the economy's own list, so the table's value is ignored for that bar.
  const double expected = c.bar == GemBar ? scene->Economy().GetHappinessEventGemPrice(c.eventsMade) : c.expected;
  EXPECT_DOUBLE_EQ(Bar(c.bar).Price(), expected);

  // The press charges exactly the shown price, in the bar's currency.
  SetCoins(5000.0);
  // Both wallets are filled, so the checks below also show that the other currency stays
  // untouched.
  SetGems(1000);
  const CommandResult pressed = Press(c.bar);
  ASSERT_TRUE(pressed.ok) << pressed.message;
  EXPECT_DOUBLE_EQ(pressed.Price, expected);
  if (c.bar == GemBar) {
    EXPECT_EQ(scene->Progress().Gems, 1000 - static_cast<int>(expected));
    EXPECT_DOUBLE_EQ(scene->Progress().Coins, 5000.0);
  } else {
    EXPECT_DOUBLE_EQ(scene->Progress().Coins, 5000.0 - expected);
    EXPECT_EQ(scene->Progress().Gems, 1000);
  }
  EXPECT_EQ(Cruise().EventsMade, c.eventsMade + 1);
}

// Coin rows follow from the list 1000, 2000: one percent off gives 990 and 1980, twenty percent
// off gives 800. The 0.0 in the gem rows is a placeholder that the test body never compares.
INSTANTIATE_TEST_SUITE_P(
    Events, EventPriceTest,
    ::testing::Values(PriceCase{"CoinWithoutExpertIsOnePercentOff", CoinBar, 0, std::nullopt, 990.0},
                      PriceCase{"CoinWithADiscountOfTwenty", CoinBar, 0, 6, 800.0},
                      PriceCase{"CoinNextPriceAlongTheList", CoinBar, 1, std::nullopt, 1980.0},
                      PriceCase{"CoinPastTheListRepeatsTheLast", CoinBar, 7, std::nullopt, 1980.0},
                      PriceCase{"GemAtEventsMade", GemBar, 1, std::nullopt, 0.0},
                      PriceCase{"GemPastTheListRepeatsTheLast", GemBar, 500, std::nullopt, 0.0},
                      PriceCase{"GemIsNeverDiscounted", GemBar, 0, 6, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SailingTest, GemListEndsOnItsLastEntry) {
  const EconomyManager& economy = scene->Economy();
  EXPECT_EQ(economy.GetHappinessEventGemPrice(500), economy.GetHappinessEventGemPrice(100000));
  // The first price must lie below the last, otherwise a list of equal prices would pass the check
  // above.
  EXPECT_LT(economy.GetHappinessEventGemPrice(0), economy.GetHappinessEventGemPrice(500));
}

TEST_F(SailingTest, AnEventRaisesTheCruiseByItsCountTimesTheDecksMultiplier) {
  Sail();
  HireOnDeck(BoostableUpgradeTypes::HappinessMultiplier, 5);
  const float multiplier = scene->Ship().HappinessRoom()->GetExpertMultiplier(BoostableUpgradeTypes::HappinessMultiplier);
  ASSERT_NE(multiplier, 1.0f);
  // The 3 is the count of the gem event in EventsMeta(), the bar pressed below.
  const float added = scene->Economy().HappinessGeneratedFromEvent() * 3.0f * multiplier;
  // A requirement far out of reach keeps the clamp from cutting the first event's gain.
  Cruise().HappinessRequirement = 1e9f;
  const float before = Cruise().HappinessGathered;
  SetGems(1000);
  ASSERT_TRUE(Press(GemBar).ok);
  EXPECT_FLOAT_EQ(Cruise().HappinessGathered, before + added);

  // Clamped to the requirement, however much one event adds.
  Cruise().HappinessRequirement = before + added + 1.0f;
  // Outlasts the gem bar's cooldown, which ends after three whole seconds.
  device.Advance(4.0);
  SetCoins(1e12);
  ASSERT_TRUE(Press(CoinBar).ok);
  EXPECT_FLOAT_EQ(Cruise().HappinessGathered, Cruise().HappinessRequirement);
  // Two refusals apply at this point, since the happiness is full and the bar has just been
  // pressed. The message shows that the cooldown is the one reported.
  EXPECT_EQ(Press(CoinBar).message, "Coins is cooling down: 4 s left");
}

// Fingerprint of what a refusal may not touch.
std::string Saved(const GameScene& scene) { return scene.Progress().ToJsonText(); }

TEST_F(SailingTest, RefusalsNameTheReasonAndChangeNothing) {
  struct Case {
    const char* name;
    // Receives the fixture as an argument, so the table's lambdas need no captures and run only
    // when their case comes up.
    std::function<void(SailingTest&)> arrange;
    int bar;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"NotEnoughCoins", [](SailingTest& t) { t.SetCoins(1.0); }, CoinBar, "not enough coins for Coins: it costs"},
      {"NotEnoughGems", [](SailingTest& t) { t.SetGems(0); }, GemBar, "not enough gems for Gems: it costs"},
      {"NoVideo", [](SailingTest& t) { t.videos.available = false; }, VideoBar, "no video is available for Video"},
      {"GemsBeforeTheTutorialsStep", [](SailingTest& t) { t.scene->Progress().TutorialProgress->DidHappiness = false; },
       GemBar, "Gems is offered after the tutorial's happiness step"},
      {"VideoBeforeTheTutorialsStep",
       [](SailingTest& t) { t.scene->Progress().TutorialProgress->DidHappiness = false; }, VideoBar,
       "Video is offered after the tutorial's happiness step"},
      {"HappinessFull", [](SailingTest& t) { t.Cruise().AddHappiness(1e9f); }, CoinBar, "the guests' happiness is full"},
      {"NoSuchBar", [](SailingTest&) {}, 3, "no event bar 3; the panel lists 3"},
  };
  // One cruise serves all the cases. Each round first restores wallet, video, tutorial step and
  // happiness, so that only the arranged obstacle can refuse the press and a case leaves nothing
  // behind for the next.
  Sail();
  const float happiness = Cruise().HappinessGathered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCoins(1e12);
    SetGems(1000);
    videos.available = true;
    scene->Progress().TutorialProgress->DidHappiness = true;
    Cruise().HappinessGathered = happiness;
    c.arrange(*this);
    // Taken after the arrangement, whose own changes must not count as changes made by the
    // refusal.
    const std::string before = Saved(*scene);
    const CommandResult result = Press(c.bar);
    EXPECT_FALSE(result.ok);
    // Compares only the beginning, because the messages about coins and gems go on with the price.
    EXPECT_EQ(result.message.substr(0, c.message.size()), c.message);
    EXPECT_FALSE(result.Notice.has_value()) << "an unavailable bar ignores the press: no notice";
    EXPECT_EQ(Saved(*scene), before);
    EXPECT_TRUE(videos.placements.empty());
  }
  // Coin events do not wait for the tutorial's step.
  SetCoins(1e12);
  scene->Progress().TutorialProgress->DidHappiness = false;
  EXPECT_TRUE(Press(CoinBar).ok);
}

TEST_F(SailingTest, WithoutACruiseNoBarSellsAnything) {
  const std::string before = Saved(*scene);
  SetCoins(1e12);
  // The query names the reason, while the direct press on the bar must refuse by itself, without
  // the command layer in front of it.
  for (int bar : {CoinBar, GemBar, VideoBar}) {
    EXPECT_EQ(device.commands->Query(HappinessEventAction{bar}).message, "the ship is not on a cruise");
    EXPECT_FALSE(Bar(bar).Press());
  }
  // A cruise without prices sells nothing rather than paying the player.
  Sail();
  Cruise().EventCosts.clear();
  EXPECT_EQ(Press(CoinBar).message, "the cruise has no event prices");
  EXPECT_EQ(Cruise().EventsMade, 0);
}

struct CooldownCase {
  const char* name;
  int bar;
  double unlocksAfter;
};
void PrintTo(const CooldownCase& c, std::ostream* os) { *os << c.name; }

class CooldownTest : public SailingTest, public ::testing::WithParamInterface<CooldownCase> {};

// The countdown runs in whole seconds, so 2.5 s lasts 3 s. For the gem bar the first check falls
// at 2.5 s, when it must still be locked, and the second at 3.1 s. For the coin bar they fall at
// 3.5 s and 4.1 s.
TEST_P(CooldownTest, ABarUnlocksAfterWholeSecondsAndOnlyIfAffordable) {
  const CooldownCase& c = GetParam();
  Sail();
  Cruise().HappinessRequirement = 1e9f;
  SetCoins(1e12);
  SetGems(1000);
  ASSERT_TRUE(Press(c.bar).ok);
  EXPECT_TRUE(Bar(c.bar).IsLocked());
  // The panel's closing does not stop the countdown; a change of wallet does not unlock the bar.
  scene->Profile().Close();
  device.Advance(c.unlocksAfter - 0.5);
  SetCoins(1e13);
  SetGems(2000);
  EXPECT_TRUE(Bar(c.bar).IsLocked());
  EXPECT_FALSE(Bar(c.bar).IsAvailable());
  // The wallet is emptied before the countdown ends, so the bar unlocks while the player can't
  // pay. Being unlocked and being available are thus tested apart.
  SetCoins(0.0);
  SetGems(0);
  device.Advance(0.6);
  EXPECT_FALSE(Bar(c.bar).IsLocked());
  EXPECT_FALSE(Bar(c.bar).IsAvailable()) << "unlocked, but not affordable";
  SetCoins(1e12);
  SetGems(1000);
  EXPECT_TRUE(Bar(c.bar).IsAvailable());
}

INSTANTIATE_TEST_SUITE_P(Events, CooldownTest,
                         ::testing::Values(CooldownCase{"FourSeconds", CoinBar, 4.0},
                                           CooldownCase{"TwoAndAHalfWaitsThree", GemBar, 3.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SailingTest, AVideoEventStartsOnlyOnceWatchedAndCostsNothing) {
  Sail();
  Cruise().HappinessRequirement = 1e9f;
  const float happiness = Cruise().HappinessGathered;
  const std::string before = Saved(*scene);

  // The press succeeds as soon as the video is requested. The event itself waits for the answer,
  // which is why the saved text is compared only after the refusal.
  ASSERT_TRUE(Press(VideoBar).ok);
  EXPECT_EQ(videos.placements, std::vector<std::string>{"HappinessEvent"});
  videos.Answer(false);
  EXPECT_EQ(Saved(*scene), before) << "a failed video charges and starts nothing";
  EXPECT_FALSE(Bar(VideoBar).IsLocked());

  ASSERT_TRUE(Press(VideoBar).ok);
  videos.Answer(true);
  EXPECT_TRUE(Bar(VideoBar).IsLocked());
  EXPECT_EQ(Cruise().EventsMade, 1);
  EXPECT_FLOAT_EQ(Cruise().HappinessGathered, happiness + Bar(VideoBar).Happiness());
}

TEST_F(SailingTest, AFailingListenerDoesNotCostTheCruiseItsHappiness) {
  // A new scene on a fresh store, so the failing listener goes before the scene's own.
  device.Kill();
  // Ending the process keeps the store, so it has to be emptied separately. The configuration and
  // the provider set up earlier stay on the device and apply to this launch too.
  device.store.DeleteAll();
  scene = &device.Launch();
  device.GiveFloors({5});
  auto first = scene->Happiness().HappinessEventStarted.Subscribe(
      [](const HappinessEventMeta&, float) { throw std::runtime_error("listener failed"); }, "Test", "Fail");
  scene->Start();
  device.Advance(1.0);
  ASSERT_TRUE(device.commands->Execute(SkipTutorialAction{}).ok);
  Sail();
  Cruise().HappinessRequirement = 1e9f;
  const float happiness = Cruise().HappinessGathered;
  SetCoins(1e12);
  // The throwing listener must neither fail the command nor keep the later listeners from running:
  // the happiness and the deck's event below both have to arrive.
  ASSERT_TRUE(Press(CoinBar).ok);
  EXPECT_FLOAT_EQ(Cruise().HappinessGathered, happiness + Bar(CoinBar).Happiness());
  EXPECT_TRUE(scene->Ship().HappinessRoom()->IsInHappinessEvent()) << "the deck plays the event";
}

// --- Port and fleet ---

class FleetTest : public SailingTest {
 protected:
  // Opens the catalogue only when it is closed, since it stays open for a moment after a purchase
  // and two purchases in a row share one opening. The wallet gets exactly the price, so nothing is
  // left afterwards. The id doubles as the index into the configured ships.
  void Buy(int id) {
    if (!scene->Catalog().IsShown()) {
      ASSERT_TRUE(device.commands->Execute(OpenCatalogAction{}).ok);
    }
    SetCoins(scene->Meta().ShipsMeta.Ships[static_cast<std::size_t>(id)].Price);
    const CommandResult bought = device.commands->Execute(BuyCatalogShipAction{id});
    ASSERT_TRUE(bought.ok) << bought.message;
  }
  std::vector<PortSlotState> States() const {
    std::vector<PortSlotState> states;
    for (const PortSlot& slot : scene->Port().Slots()) states.push_back(slot.State);
    return states;
  }
  std::vector<CatalogItemState> Catalogue() const {
    std::vector<CatalogItemState> states;
    for (const ShipCatalogItem& item : scene->Catalog().Items()) states.push_back(item.State);
    return states;
  }
};

TEST_F(FleetTest, TheCatalogueSellsTheNextShipInLineAtItsPrice) {
  using S = CatalogItemState;
  // The expected lists below have one entry per ship, so the configuration must hold exactly five.
  ASSERT_EQ(scene->Meta().ShipsMeta.Ships.size(), 5u);
  EXPECT_EQ(Catalogue(), (std::vector<S>{S::Owned, S::Buyable, S::Locked, S::Locked, S::Locked}));
  Buy(1);
  EXPECT_DOUBLE_EQ(scene->Progress().Coins, 0.0) << "coins equal to the price buy the ship";
  EXPECT_EQ(scene->Progress().SelectedShip, 0) << "a bought ship waits in the port";
  EXPECT_EQ(Catalogue(), (std::vector<S>{S::Owned, S::Owned, S::Buyable, S::Locked, S::Locked}));
  Buy(2);
  EXPECT_EQ(Catalogue(), (std::vector<S>{S::Owned, S::Owned, S::Owned, S::Buyable, S::Locked}));

  // The port celebrates the new slot; the catalogue closes 0.8 s of real time after the purchase.
  EXPECT_TRUE(scene->Port().SlotOfShip(2)->Celebrating);
  EXPECT_TRUE(scene->Catalog().IsShown());
  // The checks fall at 0.7 s and 0.9 s, on either side of the 0.8 s. Commands let no time pass, so
  // the span counts from the second purchase.
  device.Advance(0.7, false);
  EXPECT_TRUE(scene->Catalog().IsShown());
  device.Advance(0.2, false);
  EXPECT_FALSE(scene->Catalog().IsShown());

  // One coin short: the notice, and nothing bought.
  ASSERT_TRUE(device.commands->Execute(OpenCatalogAction{}).ok);
  SetCoins(scene->Meta().ShipsMeta.Ships[3].Price - 1.0);
  const CommandResult refused = device.commands->Execute(BuyCatalogShipAction{3});
  EXPECT_EQ(refused.Notice, PrompterType::NoCoins);
  EXPECT_TRUE(scene->Prompter().IsShown());
  // No progress record means the ship is not owned, which is also why ship 4 stays locked in the
  // next check.
  EXPECT_EQ(scene->Progress().GetShipProgress(3), nullptr);
  EXPECT_EQ(device.commands->Execute(BuyCatalogShipAction{4}).message, "ship 4 is locked; the ships before it come first");
}

TEST_F(FleetTest, AHugeShipShowsADashForFloorsAndGuests) {
  auto meta = std::make_shared<MetaModel>(*BuiltInMeta());
  // Only the second ship is enlarged; the first keeps its number and shows that the dash is not
  // used for every ship. The new launch is needed because a scene receives its configuration when
  // it is created.
  meta->ShipsMeta.Ships[1].MaxFloors = 5000;
  device.meta = meta;
  scene = &device.Launch();
  EXPECT_EQ(scene->Catalog().Item(1).FloorsText, "-");
  EXPECT_EQ(scene->Catalog().Item(1).GuestsText, "-");
  EXPECT_NE(scene->Catalog().Item(0).FloorsText, "-");
}

TEST_F(FleetTest, ThePortShowsOwnedShipsThenOneEmptySlot) {
  using S = PortSlotState;
  scene->Port().SlotCount = 5;
  EXPECT_EQ(States(), (std::vector<S>{S::Ready, S::Empty}));
  Buy(1);
  EXPECT_EQ(States(), (std::vector<S>{S::Ready, S::Ready, S::Empty}));
  // Every slot taken: no plus button, and the catalogue is not reached.
  scene->Port().SlotCount = 2;
  EXPECT_EQ(States(), (std::vector<S>{S::Ready, S::Ready}));
  EXPECT_EQ(device.commands->Query(OpenCatalogAction{}).message, "the port has no empty slot");

  // Before the tutorial's cruise step only the first ship has a button, and no plus works.
  scene->Port().SlotCount = 5;
  scene->Progress().TutorialProgress->DidCruiseStart = false;
  EXPECT_EQ(States(), (std::vector<S>{S::Ready, S::Waiting, S::Empty}));
  EXPECT_FALSE(scene->Port().SlotOfShip(0)->SelectButtonShown);
  EXPECT_FALSE(device.commands->Query(OpenCatalogAction{}).ok);
  EXPECT_FALSE(device.commands->Query(OpenMapAction{1}).ok);
}

TEST_F(FleetTest, ACountdownEndsOnItsOwnAtTheDueTime) {
  Sail();
  // Shortens the cruise by moving its due time, measured on the device's clock, the same clock
  // that Advance moves.
  Cruise().DueTime = device.clock.Now() + std::chrono::seconds(5);
  // Copies the slot, so the checks read one moment and hold no reference into the port.
  const PortSlot ongoing = *scene->Port().SlotOfShip(0);
  EXPECT_EQ(ongoing.State, PortSlotState::Ongoing);
  EXPECT_TRUE(ongoing.TimeLeftShown);
  EXPECT_EQ(ongoing.TimeLeftText, "5s");
  EXPECT_FALSE(ongoing.CruiseButtonShown);
  EXPECT_FLOAT_EQ(ongoing.ImageOpacity, 0.2f);
  EXPECT_EQ(device.commands->Query(OpenMapAction{0}).message, "ship 0 is on a cruise");
  // Lands exactly on the due time, which must already count as ended.
  device.Advance(5.0);
  const PortSlot ready = *scene->Port().SlotOfShip(0);
  EXPECT_EQ(ready.State, PortSlotState::Ready);
  EXPECT_TRUE(ready.CruiseButtonShown);
  EXPECT_FALSE(ready.TimeLeftShown);
}

TEST_F(FleetTest, TwoShipsCruiseAtOnceAndSwitchWithTheirRoomsAndEvents) {
  Sail("Gull Rock");
  const auto firstDue = Cruise().DueTime;
  Buy(1);
  ASSERT_TRUE(device.commands->Execute(PortCruiseButton(1)).ok);
  // Two frames without any time passing let the switch to the other ship finish.
  device.Frames(2);
  EXPECT_EQ(scene->Ship().CurrentShip(), 1);
  EXPECT_FALSE(scene->Cruises().IsInCruise()) << "the new ship has no cruise yet";
  Sail("Jade Inlet");
  EXPECT_EQ(Cruise().ShipID, 1);

  // A press on the second ship counts on its cruise, priced from its deck.
  SetCoins(1e12);
  ASSERT_TRUE(Press(CoinBar).ok);
  EXPECT_EQ(scene->Progress().GetShipProgress(1)->CurrentCruiseProgression->EventsMade, 1);
  EXPECT_EQ(scene->Progress().GetShipProgress(0)->CurrentCruiseProgression->EventsMade, 0);

  // Longer than the coin bar's cooldown of 4 s, and both cruises are still under way afterwards.
  device.Advance(5.0);
  // Ship 1 is on screen before the loop, so each round is a real switch, and the last one returns
  // to a ship that was left before.
  for (int id : {0, 1, 0}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(device.commands->Execute(SelectShipAction{id}).ok);
    device.Frames(2);
    EXPECT_EQ(scene->Ship().CurrentShip(), id);
    ASSERT_TRUE(scene->Cruises().IsInCruise());
    EXPECT_EQ(scene->Cruises().CurrentCruise()->ShipID, id);
    // The bars read the deck of the ship on screen, never one a switch destroyed.
    EXPECT_EQ(scene->Happiness().HappinessRoom(), scene->Ship().HappinessRoom());
    EXPECT_GE(Bar(CoinBar).Price(), 0.0);
    EXPECT_EQ(scene->Port().SlotOfShip(1 - id)->State, PortSlotState::Ongoing);
  }
  // Switching back and forth must not restart or shift the first cruise.
  EXPECT_EQ(scene->Progress().GetShipProgress(0)->CurrentCruiseProgression->DueTime, firstDue);
}

}  // namespace
}  // namespace lido::testing
