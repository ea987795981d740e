/*
 * Drives the real map controller and cruise panel over the scene fixture and checks what a player
 * would meet: island order, pins, paging between arenas, notices and the start of a cruise. The
 * fixture class first adds two arenas and two more ships to the shared configuration. Each test
 * then shows the map and steps frames, because pins and slides need time to pass before their
 * results can be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/ui/cruise_info_panel.h"
#include "game/ui/map_controller.h"
#include "ui_fixture.h"

namespace lido::testing {
namespace {

CruiseData Cruise(const std::string& name, int minutes) {
  CruiseData c;
  c.CruiseName = name;
  c.MinutesDuration = minutes;
  c.CapacityRequirement = 10;
  return c;
}

// One arena listing 60, 30 and 240 minutes, and one for the third ship.
class MapControllerTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the arenas reach the map when it reads the
  // configuration later. Both added ships are copies and keep ShipID 0, yet MinimumShipId 2 is
  // expected to name "Galleon", the entry at index 2.
  MapControllerTest() {
    ArenaData first;
    first.ArenaName = "Shallows";
    first.Cruises = {Cruise("Hour", 60), Cruise("Half", 30), Cruise("Long", 240)};
    ArenaData deep;
    deep.ArenaName = "Deep";
    deep.MinimumShipId = 2;
    deep.Cruises = {Cruise("Abyss", 10)};
    ui.meta->CruisesMeta.Arenas = {first, deep};
    ShipProduct second = ui.meta->ShipsMeta.Ships[0];
    second.Name = "Ketch";
    ShipProduct third = second;
    third.Name = "Galleon";
    ui.meta->ShipsMeta.Ships.push_back(second);
    ui.meta->ShipsMeta.Ships.push_back(third);
  }

  // Declaration order matters: the panel takes references into ui, and the map takes the panel.
  UiFixture ui;
  CruiseInfoPanel panel{ui.frames, *ui.meta, ui.economy, *ui.cruises, ui.events};
  MapController map{ui.frames, *ui.meta, *ui.progress, *ui.prompter, panel};
};

// A crate count reads as the stream printed it: six significant digits, no trailing zeros.
TEST(CrateCountText, ReadsAsTheStreamPrintsAFloat) {
  const std::pair<float, const char*> cases[] = {
      {1.0f, "x1"},         {2.5f, "x2.5"},        {0.1f, "x0.1"},         {0.0f, "x0"},
      {-3.0f, "x-3"},       {1234567.0f, "x1.23457e+06"}, {0.0001f, "x0.0001"}, {0.00001f, "x1e-05"},
      {123456.0f, "x123456"}, {1.0f / 3.0f, "x0.333333"}};
  for (const auto& [amount, text] : cases) EXPECT_EQ(CountText(amount), text) << amount;
}

TEST_F(MapControllerTest, TheShortestCruiseGoesToTheLowestIslandAndPinsPopInTurn) {
  // Heights and cruises are both given unsorted, so the expected pairs show that each list is
  // ordered before they are matched.
  map.ClusterHeights = {{50.0f, 10.0f, 30.0f}};
  map.Show();
  const auto& islands = map.Islands();
  ASSERT_EQ(islands.size(), 3u);
  const std::vector<std::pair<float, std::string>> placed = {{10.0f, "Half"}, {30.0f, "Hour"}, {50.0f, "Long"}};
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(islands[i].Height, placed[i].first);
    EXPECT_EQ(islands[i].Cruise->CruiseName, placed[i].second);
  }
  EXPECT_EQ(islands[0].DestinationTime, "30m");
  // Island i shows its pin 0.5 + 0.11 i seconds after the arena loads.
  ui.Advance(0.55);
  EXPECT_TRUE(islands[0].PinShown);
  EXPECT_FALSE(islands[1].PinShown);
  // This makes 0.80 s in all, past the third pin's 0.72 s. At 0.55 s only the first, due at 0.50
  // s, was out; the second is due at 0.61 s.
  ui.Advance(0.25);
  EXPECT_TRUE(islands[2].PinShown);
}

TEST_F(MapControllerTest, AnArenaForALargerShipNamesItAndAnswersTapsWithTheNotice) {
  // Ships 0 and 1 both lie below the required 2, so each pass must end alike.
  for (int selected : {0, 1}) {
    SCOPED_TRACE(selected);
    ui.progress->SelectedShip = selected;
    map.Hide();
    map.Show();
    ui.Advance(1.0);
    ASSERT_TRUE(map.NextEnabled());
    map.Next();
    EXPECT_FALSE(map.NextEnabled() || map.PreviousEnabled()) << "both wait for the slide";
    ui.Advance(1.0);
    EXPECT_TRUE(map.PreviousEnabled());
    EXPECT_FALSE(map.NextEnabled()) << "the last arena";
    EXPECT_EQ(map.RequirementText(), "You need \"Galleon\" to sail here");
    EXPECT_TRUE(map.RequirementShown());
    EXPECT_FALSE(map.Islands().at(0).PinPlaced);
    map.TapIsland(0);
    EXPECT_TRUE(ui.NoticeShown(PrompterType::LargerShip));
    EXPECT_FALSE(panel.IsShown());
    // Both passes share one map, so it goes back to the first arena and settles there before the
    // next pass.
    map.Previous();
    ui.Advance(3.0);
  }
}

TEST_F(MapControllerTest, ACountOfIslandsThatDiffersFromTheCruisesInitialisesNone) {
  // Two heights for three cruises: not even the two possible pairs are made.
  map.ClusterHeights = {{1.0f, 2.0f}};
  map.Show();
  EXPECT_TRUE(Logged(ui.quiet, "Missmatching cluster islands 2 with cruiseProgression amount 3"));
  for (const DestinationIsland& island : map.Islands()) EXPECT_FALSE(island.Initialised);
  map.TapIsland(1);
  EXPECT_TRUE(ui.NoticeShown(PrompterType::LargerShip));
}

TEST_F(MapControllerTest, TwoQuickPressesOnStartStartOneCruise) {
  int started = 0;
  auto sub = ui.events.CruiseInfoPanel.CruiseStarted.Subscribe([&](const CruiseData& c) {
    ++started;
    EXPECT_EQ(c.CruiseName, "Half");
  });
  map.Show();
  map.TapIsland(0);
  ASSERT_TRUE(panel.IsShown());
  panel.PressStart();
  // The second press comes within the same frame and the third half a second later; neither may
  // raise the event again.
  panel.PressStart();
  ui.Advance(0.5);
  panel.PressStart();
  ui.Advance(1.0);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(panel.State(), CruiseInfoPanel::States::Hidden);
}

}  // namespace
}  // namespace lido::testing
