// The shell on a running game scene: the session's first event, cruises with their notifications and
// rewards, floors, the tutorial, pause and resume.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/cruises/cruise_controller.h"
#include "game/cruises/happiness_events.h"
#include "game/commands/sailing_actions.h"
#include "game/data/cruises_meta.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "platform/testing/memory_device_info.h"
#include "platform/testing/memory_http_client.h"
#include "scene_fixture.h"
#include "shell/analytics_events.h"
#include "shell/player_activity_manager.h"
#include "shell/shell.h"
#include "support/test_support.h"

namespace orbis {
namespace {

using Json = nlohmann::ordered_json;

// Runs a real Shell on a launched scene, with HTTP, device data and console held in memory. Tests
// drive the game through device and read what the shell did from the posted events, the pending
// notifications and the captured console lines.
class ActivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The debug flag is on, so events go to the second address, set on the next line, and not to
    // the first.
    config.Settings.Sender = {"http://127.0.0.1:1/op/events", "", "Lido", true, 30.0, 10};
    config.Settings.Sender.DebugEventURL = "http://127.0.0.1:2/op/events";
    config.Services.Http = &http;
    config.Services.Device = &deviceInfo;
    config.Services.Store = &device.store;
    config.Services.Console = &console;
    // The scene is launched but not yet started: the shell is attached and the answering hook is
    // in place before Start() runs, so the opening event is met by both.
    scene = &device.Launch();
    shell = std::make_unique<Shell>(config, *device.frames, device.clock, &device.notifications);
    shell->AttachScene(*scene);
    // The server answers every post at once, so each event is posted once.
    answer = device.frames->OnUpdate([this] {
      // Runs on each frame over the whole history, so exchanges already finished or dropped must
      // be passed over. Without an answer, a post would time out and be sent again, and the event
      // would appear twice in Events().
      for (const auto& e : http.Exchanges())
        if (!e->Done && !e->Dropped) e->Answer(200);
    });
    scene->Start();
    // This second counts towards the session: with a further 100 it makes the length of 101
    // checked in the pause test.
    device.Advance(1.0);
  }
  void TearDown() override {
    // Order matters. The hook captures this fixture and goes first; the shell uses the frames,
    // clock and notifications of the device, so it must be gone before the device is killed.
    answer = {};
    shell.reset();
    device.Kill();
  }
  // Rebuilds the list from the HTTP history on each call, in the order posted. A body is Base64
  // text around one JSON object.
  std::vector<Json> Events() const {
    std::vector<Json> events;
    for (const auto& e : http.Exchanges()) events.push_back(Json::parse(*Base64Decode(e->Body)));
    return events;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Json& e : Events()) names.push_back(e["event"]);
    return names;
  }
  // Matches a whole console line, not a part of one.
  bool Logged(const std::string& text) const {
    for (const auto& line : console.lines)
      if (line.text == text) return true;
    return false;
  }

  // The device and the services come before the shell that points at them, so they are still alive
  // when members are destroyed in reverse order.
  lido::testing::SceneDevice device;
  lido::platform::MemoryHttpClient http;
  lido::platform::MemoryDeviceInfo deviceInfo;
  lido::testing::CapturedConsole console;
  ShellConfig config;
  lido::GameScene* scene = nullptr;
  std::unique_ptr<Shell> shell;
  brindle::Subscription answer;
};

// Returns a pointer into the given vector, or null when nothing matches. The pointer dies when
// that vector is reassigned, so callers keep the vector in a named variable and copy what they
// need for longer. The search begins at index from, which lets a caller pass over older events.
const Json* Find(const std::vector<Json>& events, const std::string& name, std::size_t from = 0) {
  for (std::size_t i = from; i < events.size(); ++i)
    if (events[i]["event"] == name) return &events[i];
  return nullptr;
}

TEST_F(ActivityTest, TheSessionStartsFirstThenCruisesAndFloorsAreReportedWithTheirNotifications) {
  std::vector<Json> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "Session_Start");
  EXPECT_EQ(events[0]["properties"]["SessionNumber"], 1);
  EXPECT_EQ(events[0]["properties"]["EventID"], 0);
  EXPECT_EQ(http.Last().Url, "http://127.0.0.1:2/op/events");  // debug mode

  ASSERT_TRUE(device.commands->Execute(lido::SkipTutorialAction{}).ok);
  device.Advance(5.0);
  while (scene->Cruises().IsInCruise()) device.Advance(60.0);  // the tutorial's cruise, if any, ends
  events = Events();
  const Json* tutorial = Find(events, "Tutorial_Stage_Completed");
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ((*tutorial)["properties"]["StagesStatus"].dump(),
            R"({"Basicloop":true,"SecondFloor":true,"Cruise":true,"Happiness":true,"Experts":true})");
  // Marks where the tutorial's events end. Skipping the tutorial may run a cruise of its own, and
  // searches from here cannot pick up that cruise's Cruise_End by mistake.
  const std::size_t before = events.size();

  const lido::CruiseData& cruise = scene->Meta().CruisesMeta.Arenas.front().Cruises.front();
  ASSERT_TRUE(device.commands->Execute(lido::StartCruiseAction{cruise.CruiseName}).ok);
  const auto progression = scene->Cruises().CurrentCruise();
  const int ship = progression->ShipID;
  // Taken before time moves on, so it equals the delay the shell had when it scheduled. Both
  // delays are cut to whole seconds: a span of 3600.5 would give 3600 for the arrival and 3300 for
  // the warning 300 seconds earlier.
  const double span = std::chrono::duration<double>(progression->DueTime - device.clock.Now()).count();
  ASSERT_TRUE(device.notifications.PendingById(ship));
  EXPECT_EQ(device.notifications.PendingById(ship)->Title, PlayerActivityManager::ArrivalTitle);
  EXPECT_EQ(device.notifications.PendingById(ship)->DelaySeconds, std::trunc(span));
  // Each ship has two notifications: the arrival under its own ID and the warning under that ID
  // plus 100.
  ASSERT_TRUE(device.notifications.PendingById(ship + 100));
  EXPECT_EQ(device.notifications.PendingById(ship + 100)->Text, PlayerActivityManager::SoonText);
  EXPECT_EQ(device.notifications.PendingById(ship + 100)->DelaySeconds, std::trunc(span - 300.0));
  EXPECT_EQ(Events().back()["event"], "Cruise_Start");
  EXPECT_EQ(Events().back()["properties"]["DestinationName"], cruise.CruiseName);
  EXPECT_TRUE(Logged("CruiseStart " + cruise.CruiseName));

  // A happiness event bought during the cruise is reported by its name.
  scene->Progress().ChangeGems(1000);
  scene->Progress().ChangeCoins(1e9);
  bool pressed = false;
  // Which bars can be bought depends on the game data, so each is tried in turn until one purchase
  // succeeds.
  for (int bar = 0; bar < static_cast<int>(scene->Happiness().Bars().size()) && !pressed; ++bar)
    pressed = device.commands->Execute(lido::HappinessEventAction{bar}).ok;
  ASSERT_TRUE(pressed) << "no happiness event could be bought";
  device.Advance(0.1);
  const std::vector<Json> afterPress = Events();
  const Json* happiness = Find(afterPress, "Happiness_Event", before);
  ASSERT_NE(happiness, nullptr);
  EXPECT_FALSE((*happiness)["properties"]["HappinessID"].get<std::string>().empty());

  while (scene->Cruises().IsInCruise()) device.Advance(60.0);
  events = Events();
  const Json* found = Find(events, "Cruise_End", before);
  ASSERT_NE(found, nullptr);
  const Json end = *found;
  // The expected object is built with the same FloatValue conversion and compared as text. That
  // also checks key order and number form, since 1 and 1.0 are equal as JSON values but differ
  // when dumped.
  Json expected = Json::object();
  for (const auto& [name, amount] : CruiseRewardMap(cruise)) expected[name] = FloatValue(amount);
  EXPECT_EQ(end["properties"]["Reward"].dump(), expected.dump());
  EXPECT_LE(end["properties"]["HappinessPercentage"].get<double>(), 100.0);
  EXPECT_FALSE(device.notifications.PendingById(ship));
  EXPECT_FALSE(device.notifications.PendingById(ship + 100));

  scene->Progress().ChangeCoins(1e12);
  // Read before the purchase: the floor is expected to take the last room index as it stands now,
  // for example 4 when there are five rooms.
  const int emptyFloor = static_cast<int>(scene->Ship().Rooms().size()) - 1;  // under the roof
  ASSERT_TRUE(device.commands->Execute(lido::BuyFloorAction{lido::CurrencyTypes::Coins}).ok);
  device.Advance(1.0);
  events = Events();
  const Json* bought = Find(events, "Floor_Bought", before);
  ASSERT_NE(bought, nullptr);
  const Json floor = *bought;
  EXPECT_EQ(floor["properties"]["FloorID"], emptyFloor);
  EXPECT_EQ(floor["properties"]["MaxFloorNumber"], scene->Progress().HighestFloor);
  EXPECT_TRUE(Logged("FloorBought " + floor["properties"]["FloorID"].dump()));

  // Every event numbered in order within the one session.
  events = Events();
  // The index can stand for the EventID only because each event was posted once and all belong to
  // one session.
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i]["properties"]["EventID"], i);
    EXPECT_EQ(events[i]["guid"].get<std::string>().size(), 36u);
  }
}

TEST_F(ActivityTest, PausesEndTheSessionAndALongOneStartsTheNextOnResume) {
  device.Advance(100.0);
  scene->ApplicationPause(true);
  EXPECT_EQ(Events().back()["event"], "Session_End");
  EXPECT_EQ(Events().back()["properties"]["SessionLength"], 101);
  // Moves the wall clock without running frames, as when the game is suspended. 31 minutes is over
  // the half-hour limit, so resuming opens session 2 with its numbering back at 0.
  device.clock.AdvanceSeconds(31 * 60);
  scene->ApplicationPause(false);
  EXPECT_EQ(Events().back()["event"], "Session_Start");
  EXPECT_EQ(Events().back()["properties"]["SessionNumber"], 2);
  EXPECT_EQ(Events().back()["properties"]["EventID"], 0);
  scene->ApplicationQuit();
  EXPECT_EQ(Names().back(), "Session_End");
}

TEST(CruiseRewards, ARarityListedTwiceKeepsItsFirstAmount) {
  lido::CruiseData cruise;
  auto crate = [](lido::Rarity r, float amount) {
    lido::CruiseReward c;
    c.Kind = lido::CruiseReward::Kinds::RarityQuantity;
    c.Rarity = r;
    c.Amount = amount;
    return c;
  };
  lido::CruiseReward gems;
  gems.Kind = lido::CruiseReward::Kinds::CoinReward;
  gems.Currency = lido::CurrencyTypes::Gems;
  gems.Amount = 20;
  cruise.Rewards = {crate(lido::Rarity::Rare, 1), gems, crate(lido::Rarity::Rare, 3), crate(lido::Rarity::Epic, 2)};
  // Entries keep the order of first appearance. Rare is taken at 1, the later Rare of 3 is
  // ignored, and Gems and Epic keep their places around it.
  EXPECT_EQ(CruiseRewardMap(cruise),
            (std::vector<std::pair<std::string, float>>{{"Rare", 1.0f}, {"Gems", 20.0f}, {"Epic", 2.0f}}));
}

}  // namespace
}  // namespace orbis
