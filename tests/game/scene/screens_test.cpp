/*
 * Plays the port, map, ship and store screens through player commands on a simulated device and
 * checks that screens, tabs, destination panel and arrival popup agree. A command returns its
 * result at once, while panels, map slides and replays finish only as the device's time is
 * advanced, so the lengths of the Advance calls are part of the tests. The fixture brings the
 * scene past the tutorial to a quiet port screen; a voyage then runs from map to island to panel
 * start, and its arrival is forced by writing the gathered happiness. Two table-driven suites
 * repeat one body over the popup's reward shares and over refused map taps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/rewards/reward_manager.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/ui/room_profile.h"
#include "game/ui/fade_by_tab_selection.h"
#include "game/ui/scene_screens.h"
#include "scene_fixture.h"

namespace lido::testing {
namespace {

// The built-in configuration: arena 0 sails with ship 0, arena 1 needs ship 1 ("Sea Breeze").
class ScreensTest : public ::testing::Test {
 protected:
  // The floors go in after Launch has made the scene and before Start sets it running. A fatal
  // assertion failing in SetUp keeps the test body from running, so each test can count on a
  // finished tutorial and a collected popup.
  void SetUp() override {
    scene = &device.Launch();
    device.GiveFloors({5});
    scene->Start();
    device.Advance(1.0);
    ASSERT_TRUE(device.commands->Execute(SkipTutorialAction{}).ok);
    device.Advance(1.0);
    // Skipping ends the opening cruise; its popup goes first.
    ASSERT_TRUE(device.commands->Execute(CollectCruiseRewardAction{}).ok);
    // Lets the collected popup go away, as a collect doesn't hide it at once.
    device.Advance(1.0);
  }
  SceneScreens& S() { return scene->Screens(); }
  CommandResult Do(const PlayerAction& action) { return device.commands->Execute(action); }
  // Opens the map on the selected ship and sends it to the island's destination.
  void Sail(int island) {
    // The order is fixed: an island can be tapped only on an open map, and the panel start needs
    // the panel that the tap opened. The second of waiting covers the panel's closing, because the
    // cruise starts only after it. A fatal assertion in this helper leaves the helper alone; the
    // calling test goes on, marked as failed.
    ASSERT_TRUE(Do(OpenMapAction{scene->Progress().SelectedShip}).ok);
    ASSERT_TRUE(Do(IslandAction{island}).ok);
    ASSERT_TRUE(Do(PanelStartAction{}).ok);
    device.Advance(1.0);
    ASSERT_TRUE(scene->Cruises().IsInCruise());
  }
  // The arrival with the share of the requirement reached.
  void ArriveAt(float share) {
    auto cruise = scene->Cruises().CurrentCruise();
    // The share is written straight into the running cruise, so 0.6 stands for 60 % of whatever
    // the requirement is. The extra 0.05 s takes the clock just past the end: the arrival is
    // handled, but the popup's replay has barely begun and can still be watched by the caller.
    cruise->HappinessGathered = cruise->HappinessRequirement * share;
    device.Advance(scene->Cruises().SecondsLeft() + 0.05);
  }

  SceneDevice device;
  // Points at the scene that Launch returned; the fixture doesn't own it.
  GameScene* scene = nullptr;
};

TEST_F(ScreensTest, ADestinationChosenOnTheMapSailsAndShowsWhatItWon) {
  EXPECT_EQ(S().Screens.CurrentState(), ScreenStates::Port);
  EXPECT_FALSE(S().Tabs.Tab(MainTabTypes::Ship).Button.IsAvailable()) << "no cruise, no ship tab";
  int started = 0;
  int tabChanges = 0;
  // Counting events instead of looking at states means that a second start, for instance from the
  // repeated press below, would show up as 2.
  auto s1 = scene->Events().CruiseStarted.Subscribe([&](auto) { ++started; });
  auto s2 = S().Tabs.TabChanged.Subscribe([&](MainTabTypes) { ++tabChanges; });

  ASSERT_TRUE(Do(OpenMapAction{0}).ok);
  EXPECT_EQ(S().Screens.CurrentState(), ScreenStates::Map);
  EXPECT_EQ(S().Tabs.CurrentTab(), MainTabTypes::Port) << "the map selects no tab";
  ASSERT_EQ(S().Map.Islands().size(), 6u);
  EXPECT_EQ(S().Map.Islands()[0].Cruise->CruiseName, "Pebble Cove") << "the shortest cruise sits on the lowest island";
  // Bound to the cruise data and not to the island, because its rewards are read again after the
  // arrival, when the map is long closed.
  const CruiseData& cruise = *S().Map.Islands()[1].Cruise;

  ASSERT_TRUE(Do(IslandAction{1}).ok);
  const CruiseInfoPanel& panel = S().Panel;
  EXPECT_EQ(panel.TitleText(), "Gull Rock");
  EXPECT_EQ(panel.PassengersText(), "25");
  EXPECT_EQ(panel.TravelTimeText(), "30m");
  // The requirement is asked of the economy manager, so this check follows its formula, while the
  // title, passengers and time above are fixed values of the built-in configuration.
  EXPECT_EQ(panel.HappinessText(), std::to_string(scene->Economy().GetHappinessEventsRequirementForCruise(cruise)));

  ASSERT_TRUE(Do(PanelStartAction{}).ok);
  EXPECT_FALSE(Do(PanelStartAction{}).ok) << "the button is disabled at the first press";
  // The two advances bracket the start: nothing yet at 0.6 s, done by 0.8 s. A change to the
  // panel's closing time has to stay between them or move them too.
  device.Advance(0.6);
  EXPECT_EQ(started, 0) << "the cruise starts once the panel has closed";
  device.Advance(0.2);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(S().Screens.CurrentState(), ScreenStates::Ship);
  EXPECT_EQ(S().Tabs.CurrentTab(), MainTabTypes::Ship);
  EXPECT_EQ(tabChanges, 0) << "the game's own change is silent";
  EXPECT_FALSE(S().Map.IsShown());
  EXPECT_TRUE(S().Tabs.Tab(MainTabTypes::Ship).Button.IsAvailable());

  // Opened in mid-cruise so that the arrival has a room panel to close; without this the later
  // IsShown check would prove nothing.
  scene->Profile().ShowOnRoom(scene->Ship().GetRoomInFloor(2), scene->Ship().GetRoomInFloor(2));
  // Counted right before the arrival, so the difference below is what the arrival alone granted.
  const std::size_t crates = scene->Progress().Inventory->Crates.size();
  ArriveAt(0.6f);
  device.Advance(1.0);
  EXPECT_FALSE(scene->Profile().IsShown()) << "the arrival closes the room panel";
  EXPECT_EQ(S().Screens.CurrentState(), ScreenStates::Port);
  EXPECT_EQ(S().Tabs.CurrentTab(), MainTabTypes::Port);
  const CruiseCompletedPopup& popup = S().Popup;
  ASSERT_TRUE(popup.IsShown());
  // The reward at 60 % is the second of the list: what the popup shows is what was granted.
  const CruiseReward& won = cruise.Rewards.at(1);
  // Only for a crate reward is the amount a number of crates, which the next check adds to the
  // inventory count.
  ASSERT_TRUE(won.IsCrates());
  // The crates are in the inventory before Collect is pressed: the arrival grants the reward,
  // without waiting for the button.
  EXPECT_EQ(scene->Progress().Inventory->Crates.size(), crates + static_cast<std::size_t>(won.Amount));
  EXPECT_TRUE(popup.HasReward());
  EXPECT_EQ(popup.Reward().AmountText, CountText(won.Amount));
  EXPECT_EQ(popup.Reward().CrateRarity, won.Rarity);
  EXPECT_EQ(popup.ButtonText(), "Collect");

  ASSERT_TRUE(Do(CollectCruiseRewardAction{}).ok);
  EXPECT_FALSE(Do(CollectCruiseRewardAction{}).ok) << "one collect per popup";
  device.Advance(0.5);
  EXPECT_FALSE(popup.IsShown());
  EXPECT_EQ(S().Screens.CurrentState(), ScreenStates::Port);
}

// One arrival and the popup expected once its replay has ended. The milestones field is the number
// lit at the end: none at 10 %, two at 60 %, all four at 100 %.
struct ShareCase {
  const char* name;
  float share;
  int milestones;
  bool reward;
  const char* button;
  const char* title;
};
// GoogleTest finds this by its name and prints the case's name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

// ScreensTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PopupShareTest : public ScreensTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(PopupShareTest, TheReplayLightsTheMilestonesTheFillPassesInOrder) {
  const ShareCase& c = GetParam();
  Sail(0);
  // A device's frames: the replay reports every step, so a milestone per step can be seen.
  device.frames->SetHeadless(false);
  ArriveAt(c.share);
  const CruiseCompletedPopup& popup = S().Popup;
  ASSERT_TRUE(popup.IsShown());
  std::vector<int> lit;
  // 240 frames of 1/60 s make 4 s, in which the fill has to come to rest.
  for (int frame = 0; frame < 240; ++frame) {
    device.driver->Step(1.0 / 60.0);
    // Stores a count only when it differs from the last, so a run to 60 % leaves 0, 1, 2 and a
    // jump from 0 to 2 stays visible.
    if (lit.empty() || lit.back() != popup.MilestonesLit()) lit.push_back(popup.MilestonesLit());
  }
  // With a single recorded value, as when no milestone is reached, the loop compares nothing and
  // the final count below decides.
  for (std::size_t i = 1; i < lit.size(); ++i) EXPECT_EQ(lit[i], lit[i - 1] + 1) << "one milestone per step, in order";
  EXPECT_EQ(popup.MilestonesLit(), c.milestones);
  EXPECT_NEAR(popup.Fill(), c.share, 1e-4);
  EXPECT_EQ(popup.HasReward(), c.reward);
  EXPECT_EQ(popup.ButtonText(), c.button);
  EXPECT_EQ(popup.RewardTitle(), c.title);
}

// The last argument turns each case's name into the end of its test name, as in
// Shares/PopupShareTest.TheReplayLightsTheMilestonesTheFillPassesInOrder/Full. GoogleTest needs
// these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shares, PopupShareTest,
                         ::testing::Values(ShareCase{"TenPercent", 0.1f, 0, false, "Close", "Generate happiness to win rewards"},
                                           ShareCase{"SixtyPercent", 0.6f, 2, true, "Collect", "Your reward"},
                                           ShareCase{"Full", 1.0f, 4, true, "Collect", "Your reward"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Doesn't switch headless mode off as the suite above does, and so looks only at the end count:
// larger steps may pass several milestones at once, but none may be lost.
TEST_F(ScreensTest, AHeadlessReplayStillLightsEveryMilestoneItPassed) {
  Sail(0);
  ArriveAt(1.0f);
  device.Advance(4.0);
  EXPECT_EQ(S().Popup.MilestonesLit(), 4);
}

// Each case is one tap from the map opened on ship 0 at arena 0, after `pages` presses of next (and
// one more still sliding with slideFirst).
struct MapRefusalCase {
  const char* name;
  int pages;
  bool slideFirst;
  PlayerAction action;
  // Empty when the refusal is told only in the result's message; otherwise the prompter has to be
  // showing as well.
  std::optional<PrompterType> notice;
  std::string message;
};
void PrintTo(const MapRefusalCase& c, std::ostream* os) { *os << c.name; }

class MapRefusalTest : public ScreensTest, public ::testing::WithParamInterface<MapRefusalCase> {};

// Brings the map to the case's arena, records the state, sends the one action and compares. The
// screen must still be the map afterwards, also for the tab and ship cases that ask for something
// else.
TEST_P(MapRefusalTest, ARefusalNamesItsReasonAndChangesNothing) {
  const MapRefusalCase& c = GetParam();
  ASSERT_TRUE(Do(OpenMapAction{0}).ok);
  device.Advance(1.0);
  // Each page gets a second to finish its slide, since a page pressed during a slide is refused.
  for (int i = 0; i < c.pages; ++i) {
    ASSERT_TRUE(Do(MapPageAction{true}).ok);
    device.Advance(1.0);
  }
  device.Advance(3.0);  // any earlier notice is gone
  // Comes after the long wait and is followed by no advance, so the map is still sliding when the
  // case's action arrives.
  if (c.slideFirst) {
    ASSERT_TRUE(Do(MapPageAction{true}).ok);
  }
  // The whole record is compared as text, so a change to any field it carries fails the case
  // without being named here. The arena index is taken after the optional slide began, so that
  // press isn't counted as a change.
  const std::string progress = scene->Progress().ToJsonText();
  const int arena = S().Map.ArenaIndex();
  const auto panel = S().Panel.State();
  const CommandResult r = Do(c.action);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, c.message);
  EXPECT_EQ(r.Notice, c.notice);
  EXPECT_EQ(scene->Prompter().IsShown(), c.notice.has_value());
  EXPECT_EQ(scene->Progress().ToJsonText(), progress);
  EXPECT_EQ(S().Map.ArenaIndex(), arena);
  EXPECT_EQ(S().Panel.State(), panel);
  EXPECT_EQ(S().Screens.CurrentState(), ScreenStates::Map);
}

// The table leans on the configuration: three pages from arena 0 reach the last one, so there are
// four arenas, and island 6 is one past the end because six islands count from 0.
INSTANTIATE_TEST_SUITE_P(
    Taps, MapRefusalTest,
    ::testing::Values(
        MapRefusalCase{"PreviousFromTheFirstArena", 0, false, MapPageAction{false}, std::nullopt, "the map shows the first arena"},
        MapRefusalCase{"NextFromTheLastArena", 3, false, MapPageAction{true}, std::nullopt, "the map shows the last arena"},
        MapRefusalCase{"PagingDuringASlide", 0, true, MapPageAction{true}, std::nullopt, "the map is sliding to its arena"},
        MapRefusalCase{"AnArenaForALargerShip", 1, false, IslandAction{0}, PrompterType::LargerShip, "Requires a larger ship"},
        MapRefusalCase{"NoSuchIsland", 0, false, IslandAction{6}, std::nullopt, "the arena has 6 islands"},
        MapRefusalCase{"StartWithoutAPanel", 0, false, PanelStartAction{}, std::nullopt, "no destination panel is open"},
        MapRefusalCase{"TheShipTabWithoutACruise", 0, false, TabAction{MainTabTypes::Ship}, std::nullopt,
                       "the Ship tab is not available"},
        MapRefusalCase{"AShipNotOwned", 0, false, OpenMapAction{2}, std::nullopt, "ship 2 is not owned"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, AnArenaForALargerShipSaysWhichAndShowsNoPins) {
  ASSERT_TRUE(Do(OpenMapAction{0}).ok);
  device.Advance(1.0);
  // Shows that pins do appear in an arena the ship can reach, so that their absence in the next
  // one means something.
  EXPECT_TRUE(S().Map.Islands().at(0).PinShown);
  ASSERT_TRUE(Do(MapPageAction{true}).ok);
  device.Advance(2.0);
  EXPECT_TRUE(S().Map.RequirementShown());
  EXPECT_EQ(S().Map.RequirementText(), "You need \"Sea Breeze\" to sail here");
  for (const DestinationIsland& island : S().Map.Islands()) EXPECT_FALSE(island.PinPlaced || island.PinShown);
  // The start by name keeps the same rule.
  EXPECT_EQ(device.commands->Query(StartCruiseAction{"Jade Inlet"}).Notice, PrompterType::LargerShip);
}

// Builds its own device because the expert is put into the record and into a room before Start,
// which the fixture's SetUp has already called by the time a test runs.
TEST(ScreensTravel, ThePanelShowsTheTravelTimeOfTheBankExpertAndThePinTheListedOne) {
  SceneDevice device;
  GameScene& scene = device.Launch();
  device.GiveFloors({5});
  const std::string navigator = "Ines the Navigator";
  scene.Progress().Inventory->AddExpert(navigator, 1, static_cast<int>(BoostableUpgradeTypes::TravelTime));
  scene.Progress().GetShipProgress(0)->Floors[1]->ExpertsInRoom.push_back(navigator);
  scene.Start();
  device.Advance(1.0);
  ASSERT_TRUE(device.commands->Execute(SkipTutorialAction{}).ok);
  device.Advance(1.0);
  const float factor = scene.Cruises().GetTravelTimeMultiplier();
  // A factor of 1 would make the panel and the pin show the same time, and the test could not tell
  // them apart.
  ASSERT_LT(factor, 1.0f);
  ASSERT_TRUE(device.commands->Execute(OpenMapAction{0}).ok);
  device.Advance(1.0);
  const DestinationIsland& island = scene.Screens().Map.Islands().at(1);
  ASSERT_EQ(island.Cruise->MinutesDuration, 30);
  EXPECT_EQ(island.DestinationTime, "30m");
  ASSERT_TRUE(device.commands->Execute(IslandAction{1}).ok);
  // Rounds to the nearest minute: a factor of 0.9 gives 27. A factor of 0.99 would give 29.7 and
  // round back to 30, which is why the result is checked against 30 as well.
  const int minutes = static_cast<int>(std::lround(factor * 30.0f));
  ASSERT_LT(minutes, 30);
  EXPECT_EQ(scene.Screens().Panel.TravelTimeText(), std::to_string(minutes) + "m");
}

TEST_F(ScreensTest, ThePanelsCloseComesBeforeTheMapsAndTheMapReturnsToThePort) {
  ASSERT_TRUE(Do(OpenMapAction{0}).ok);
  ASSERT_TRUE(Do(IslandAction{2}).ok);
  EXPECT_EQ(Do(IslandAction{1}).message, "the destination panel is open") << "the blocker takes the touches";
  // The same close command works on the topmost layer: here it closes the panel and leaves the
  // map, and only the next one, once the panel is hidden, returns to the port.
  EXPECT_EQ(Do(CloseMapAction{}).message, "destination panel closed");
  EXPECT_TRUE(S().Map.IsShown());
  device.Advance(1.1);
  EXPECT_EQ(S().Panel.State(), CruiseInfoPanel::States::Hidden);
  ASSERT_TRUE(Do(CloseMapAction{}).ok);
  EXPECT_FALSE(S().Map.IsShown());
  EXPECT_EQ(S().Screens.CurrentState(), ScreenStates::Port);
  EXPECT_EQ(Do(CloseMapAction{}).message, "the map is not open");

  // Another screen takes the map away with its panel: nothing there can start a cruise.
  ASSERT_TRUE(Do(OpenMapAction{0}).ok);
  ASSERT_TRUE(Do(IslandAction{0}).ok);
  // Leaves for the store with the panel still open, so the map is taken away without either close
  // command.
  ASSERT_TRUE(Do(TabAction{MainTabTypes::Store}).ok);
  EXPECT_FALSE(S().Map.IsShown());
  EXPECT_EQ(Do(PanelStartAction{}).message, "no destination panel is open");
  // No time is advanced since the panel was open, so its hidden state can't come from a closing
  // animation that ran out.
  ASSERT_TRUE(Do(OpenMapAction{0}).ok);
  EXPECT_EQ(S().Panel.State(), CruiseInfoPanel::States::Hidden) << "the map opens afresh";
}

TEST_F(ScreensTest, ScreenChangesFollowTheTabFlagsNotTheButtons) {
  int changes = 0;
  auto sub = S().Screens.ScreenStateChanged.Subscribe([&](ScreenStates) { ++changes; });
  S().Screens.SetState(ScreenStates::Port);
  EXPECT_EQ(changes, 0) << "the current screen again is no change";

  // The ship button is greyed without a cruise, but its flag still permits the ship screen.
  ASSERT_FALSE(S().Tabs.Tab(MainTabTypes::Ship).Button.IsAvailable());
  S().Screens.SetState(ScreenStates::Ship);
  EXPECT_EQ(S().Screens.CurrentState(), ScreenStates::Ship);
  EXPECT_EQ(changes, 1);
  S().Screens.SetState(ScreenStates::Port);

  // With the ship flag off the map still shows for a slot's cruise button, but the screen stays.
  const bool onlyPort[] = {false, true, true, true};
  // Entry 0 is the ship's flag and the only one switched off, so the store tab can still be opened
  // further down.
  S().Tabs.SetTabsAvailable(onlyPort);
  int selected = 0;
  auto sel = scene->Progress().ShipSelected.Subscribe([&](int) { ++selected; });
  ASSERT_TRUE(Do(OpenMapAction{0}).ok);
  // The map being shown and the map being the current screen are separate facts: here the first
  // holds without the second.
  EXPECT_TRUE(S().Map.IsShown());
  EXPECT_EQ(S().Screens.CurrentState(), ScreenStates::Port);
  EXPECT_EQ(selected, 0) << "the selected ship is not selected again";

  ASSERT_TRUE(Do(TabAction{MainTabTypes::Store}).ok);
  EXPECT_EQ(S().Screens.CurrentState(), ScreenStates::Store);
  // The map goes away although it never was the current screen, so hiding it can't depend on
  // leaving the Map state.
  EXPECT_FALSE(S().Map.IsShown());
  // A value outside the enum has to throw and not fall through to some screen.
  EXPECT_THROW(ScreenController::ScreenOfTab(static_cast<MainTabTypes>(7)), std::out_of_range);
}

}  // namespace
}  // namespace lido::testing

namespace lido::testing {
namespace {

// An image shown on the port only: it fades out when the map opens and back in when it closes,
// ending exactly at its target, and a change to a screen it already suits leaves it alone.
TEST_F(ScreensTest, AnImageFadesWithTheScreensItBelongsTo) {
  FadeByTabSelection fade(*device.frames, S().Screens, {ScreenStates::Port});
  // Checked with no time advanced: on a screen that suits it the image starts fully visible,
  // without fading in.
  fade.Start();
  ASSERT_EQ(S().Screens.CurrentState(), ScreenStates::Port);
  EXPECT_EQ(fade.Image().color.a, 1.0f);

  ASSERT_TRUE(Do(OpenMapAction{0}).ok);
  device.Advance(0.2, false);
  EXPECT_GT(fade.Image().color.a, 0.0f) << "the fade takes its 0.4 s";
  // 0.2 s and 0.3 s make 0.5 s, past the 0.4 s of the fade, so the alpha must have landed on zero.
  device.Advance(0.3, false);
  EXPECT_EQ(fade.Image().color.a, 0.0f);

  ASSERT_TRUE(Do(CloseMapAction{}).ok);
  device.Advance(0.5, false);
  EXPECT_EQ(S().Screens.CurrentState(), ScreenStates::Port);
  EXPECT_EQ(fade.Image().color.a, 1.0f);
}

}  // namespace
}  // namespace lido::testing
