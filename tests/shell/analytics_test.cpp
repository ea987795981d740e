// The event bodies, the sender's retries against an in-memory server, and sessions across pauses and runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/brindle/frame_loop.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_device_info.h"
#include "platform/testing/memory_http_client.h"
#include "platform/testing/memory_preference_store.h"
#include "shell/analytics_event_sender.h"
#include "shell/analytics_events.h"
#include "shell/analytics_manager.h"
#include "shell/attribution.h"
#include "support/test_support.h"

namespace orbis {
namespace {

using Json = nlohmann::ordered_json;
using lido::platform::MemoryHttpClient;

// Throws on a body that is not Base64, so the test fails with the text in the message and not on
// an empty optional.
Json Decode(const std::string& body) {
  const auto text = Base64Decode(body);
  if (!text) throw std::runtime_error("body is not Base64: " + body);
  return Json::parse(*text);
}

// The ordered JSON type keeps insertion order, so comparing this list checks the order of the keys
// as well as their names.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : object.items()) keys.push_back(k);
  return keys;
}

// The properties every event carries, in the order they are sent. An event's own keys follow
// these, so a new common key must be added here at its exact place.
const std::vector<std::string> kCommonKeys = {
    "GameID", "EventID", "PlayerLevel", "SessionNumber", "OperatingSystem", "ApplicationPlatform",
    "Version", "UDID", "IDFA", "AppsflyerID", "IP", "GemsBalance", "ExpertsCollected", "ExpertsUpgraded",
    "MaxFloorNumber", "ShipsCount", "CoinsBalance"};

TEST(AnalyticsEvents, BigNumbersKeepThreeDigitsAndCountTheZeros) {
  struct Case {
    double coins;
    long long amount;
    int zeros;
  };
  // The value is divided by 1000 for as long as its size is above 1000, then cut towards zero.
  // 123456789 becomes 123456.789 and then 123.456789, giving 123 with 6 zeros. Exactly 1000 is
  // left whole while 1000.5 becomes 1 with 3 zeros, and 1e15 stops at 1000 after four divisions.
  // Infinity and NaN give 0 and 0.
  for (const Case& c : std::vector<Case>{{999.5, 999, 0},
                                         {-2500, -2, 3},
                                         {123456789, 123, 6},
                                         {1000, 1000, 0},
                                         {1000.5, 1, 3},
                                         {1e15, 1000, 12},
                                         {std::numeric_limits<double>::infinity(), 0, 0},
                                         {std::nan(""), 0, 0}}) {
    const Json n = BigNumber(c.coins);
    EXPECT_EQ(n.dump(), Json({{"Amount", c.amount}, {"Zeros", c.zeros}}).dump()) << c.coins;
  }
}

TEST(AnalyticsEvents, EachEventSendsTheCommonKeysThenItsOwnInOrder) {
  // Holds the event by unique_ptr, so a Case can be moved but not copied.
  struct Case {
    std::unique_ptr<AnalyticsEventBase> event;
    std::string name;
    std::vector<std::string> own;
  };
  std::vector<Case> cases;
  // Cases are added one by one because an initializer list would have to copy them, which the
  // unique_ptr forbids.
  auto add = [&](std::unique_ptr<AnalyticsEventBase> e, std::string name, std::vector<std::string> own) {
    cases.push_back({std::move(e), std::move(name), std::move(own)});
  };
  add(std::make_unique<AnalyticsEventStartSession>(), "Session_Start", {});
  add(std::make_unique<AnalyticsEventEndSession>(), "Session_End", {"SessionLength"});
  add(std::make_unique<AnalyticsEventTabChange>(), "Tab_Change", {"TabType"});
  add(std::make_unique<AnalyticsEventStoreOpen>(), "Store_Open", {"PopupNumber", "TriggeredBy"});
  // Key and event spellings vary from one event to the next, as popupNumber here against
  // PopupNumber in Store_Open. The comparison is exact, so tidying a name in an event class breaks
  // this test and changes what the server receives.
  add(std::make_unique<AnalyticsEventPopupClosed>(), "Store_Closed",
      {"popupNumber", "PopupActionTaken", "CurrentSale", "TriggeredBy"});
  add(std::make_unique<AnalyticsEventAdShown>(), "Ad_Shown", {"TriggeredBy", "Ad_Number"});
  add(std::make_unique<AnalyticsEventAdClicked>(), "Ad_Clicked", {"Ad_Type", "Ad_Number"});
  add(std::make_unique<AnalyticsEventRVShown>(), "RV_Shown", {"AdNumber", "TriggeredBy"});
  add(std::make_unique<AnalyticsEventRVCompleted>(), "RV_Completed", {"AdNumber", "TriggeredBy", "Reward"});
  add(std::make_unique<AnalyticsEventCoinsCollected>(), "Coins_Collected", {"CoinsCollected", "PopupActionTaken"});
  add(std::make_unique<AnalyticsEventTutorialStageCompleted>(), "Tutorial_Stage_Completed", {"StagesStatus"});
  add(std::make_unique<AnalyticsEventTutorialEnd>(), "Tutorial_End", {"TutorialLength"});
  add(std::make_unique<AnalyticsEventOpenCrate>(), "Open_Crate", {"Rarity", "FreeCrateType", "PopupActionTaken"});
  add(std::make_unique<AnalyticsEventCruiseStart>(), "Cruise_Start", {"DestinationName"});
  add(std::make_unique<AnalyticsEventCruiseEnd>(), "Cruise_End", {"DestinationName", "HappinessPercentage", "Reward"});
  add(std::make_unique<AnalyticsEventFloorBought>(), "Floor_Bought", {"FloorID"});
  add(std::make_unique<AnalyticsEventShipBought>(), "Ship Bought", {"ShipID"});
  add(std::make_unique<AnalyticsEventHappines>(), "Happiness_Event", {"HappinessID"});
  add(std::make_unique<AnalyticsEventPlayerAttribution>(), "Player_Attribution", {"Raw_Data"});
  add(std::make_unique<AnalyticsEventGDPRAgreement>(), "GDPR", {"PrivacyPolicyLink", "TermsOfUseLink", "GDPRVersion"});
  for (const Case& c : cases) {
    EXPECT_EQ(c.event->EventName(), c.name);
    // Starts from a copy of the common list and appends the event's own keys, so a key that is
    // missing, extra or out of place fails.
    std::vector<std::string> expected = kCommonKeys;
    expected.insert(expected.end(), c.own.begin(), c.own.end());
    EXPECT_EQ(Keys(c.event->Data()), expected) << c.name;
  }
}

TEST(AnalyticsEvents, TheBodyIsBase64OfTheCompactJsonWithNullsFloatsAndNestedMaps) {
  AnalyticsEventCruiseEnd e;
  e.GameID = "lido";
  // A missing attribution ID is sent as null; the key itself must stay in the body.
  e.AttributionID = std::nullopt;
  e.DestinationName = "Île Verte";  // UTF-8 stays UTF-8
  // 0.1f widened to double would print as 0.10000000149011612. The body must show the short form
  // 0.1, and a whole float such as 2.0f must keep its decimal point.
  e.HappinessPercentage = 0.1f;
  e.Reward = {{"Rare", 2.0f}, {"Gems", 0.5f}};
  const std::string guid = "01234567-89ab-4cde-8f01-23456789abcd";
  const std::string text = EventJsonText(e, guid);
  EXPECT_EQ(EventBody(e, guid), Base64Encode(text));
  EXPECT_EQ(Base64Decode(EventBody(e, guid)), text);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  const Json body = Json::parse(text);
  EXPECT_EQ(Keys(body), (std::vector<std::string>{"event", "properties", "guid"}));
  EXPECT_TRUE(body["properties"]["AppsflyerID"].is_null());
  EXPECT_NE(text.find("\"HappinessPercentage\":0.1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Reward\":{\"Rare\":2.0,\"Gems\":0.5}"), std::string::npos) << text;
  EXPECT_NE(text.find("Île Verte"), std::string::npos);
}

TEST(AnalyticsEvents, Base64RoundTripsEveryLengthAndRefusesBadText) {
  for (const std::string s : {"", "a", "ab", "abc", "abcd", "\xff\x00\x10"}) EXPECT_EQ(Base64Decode(Base64Encode(s)), s);
  // Three bytes fill four characters exactly, while two bytes leave one place to be padded with an
  // equals sign.
  EXPECT_EQ(Base64Encode("Man"), "TWFu");
  EXPECT_EQ(Base64Encode("Ma"), "TWE=");
  // The refused texts are one whose length is not a multiple of four, one with padding before a
  // letter, one with a character outside the alphabet, and one that is nothing but padding.
  for (const std::string bad : {"abc", "TW=u", "T!Fu", "===="}) EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

// Gives a sender a hand-stepped frame loop and an HTTP client that answers only when told to, so
// time-outs and retries run without real waiting.
class SenderTest : public ::testing::Test {
 protected:
  // The settings are the normal address, the debug address, the game ID, the debug flag, a
  // time-out of 30 seconds and 10 retries. The sender works with the fixture's own loop, client
  // and console, so it must not outlive the test. The mixed case of the ID is there to show that
  // GameID() returns it in lower case.
  AnalyticsEventSender MakeSender(bool debug = false) {
    return AnalyticsEventSender({"http://127.0.0.1:1/op/events", "http://127.0.0.1:2/op/events", "LiDo", debug, 30.0, 10},
                                http, frames, console);
  }
  // Steps whole seconds of game time.
  void Run(double seconds) {
    // A part of a second rounds up to a full step: Run(31) makes 31 steps and Run(0.5) would make
    // one.
    for (double t = 0; t < seconds; t += 1.0) frames.Step(1.0);
  }
  brindle::FrameLoop frames;
  MemoryHttpClient http;
  lido::testing::CapturedConsole console;
};

TEST_F(SenderTest, AServerThatNeverAnswersGetsElevenPostsThirtySecondsApart) {
  auto sender = MakeSender();
  std::vector<double> postedAt;
  sender.SendEvent("Ym9keQ==");
  // Eleven posts of 30 seconds each take about 330 seconds, so 400 steps leave room for a twelfth
  // to show up if there were one. New posts are noted before each step, which makes the recorded
  // times exact only to one step; hence the tolerance of 1.0 below.
  for (int s = 0; s < 400; ++s) {
    while (postedAt.size() < http.PostCount()) postedAt.push_back(frames.Time());
    frames.Step(1.0);
  }
  // The first post and ten retries.
  ASSERT_EQ(http.PostCount(), 11u);
  for (std::size_t i = 1; i < postedAt.size(); ++i) EXPECT_NEAR(postedAt[i] - postedAt[i - 1], 30.0, 1.0) << i;
  for (const auto& e : http.Exchanges()) EXPECT_EQ(e->Body, "Ym9keQ==");
  EXPECT_EQ(http.RunningCount(), 0u);  // every timed-out post was dropped
  EXPECT_EQ(sender.InFlight(), 0);
  EXPECT_EQ(console.Count('E'), 0u);  // giving up is silent
}

TEST_F(SenderTest, AnErrorIsLoggedOnceAndNotRetriedWhileAnAnswerEndsTheSend) {
  auto sender = MakeSender();
  sender.SendEvent("a");
  sender.SendEvent("b");
  ASSERT_EQ(http.PostCount(), 2u);  // both in flight at once
  // A failure the server reports ends the send at once with one error line. Only silence leads to
  // another post.
  http.Exchanges()[0]->Fail("HTTP/1.1 500", 500);
  http.Exchanges()[1]->Answer(200);
  // More than three time-outs long, so a retry of either event would have been seen.
  Run(100);
  EXPECT_EQ(http.PostCount(), 2u);
  ASSERT_EQ(console.Count('E'), 1u);
  EXPECT_EQ(console.lines.back().text, "Failed to send event to http://127.0.0.1:1/op/events with error HTTP/1.1 500");
  EXPECT_EQ(sender.InFlight(), 0);
}

TEST_F(SenderTest, TheTimeOutIsGameTimeAndDebugModeUsesTheTestEndpoint) {
  auto sender = MakeSender(true);
  EXPECT_EQ(sender.GameID(), "lido");
  sender.SendEvent("x");
  EXPECT_EQ(http.Last().Url, "http://127.0.0.1:2/op/events");
  EXPECT_EQ(http.Last().ContentType, "application/x-www-form-urlencoded");
  // With the time scale at zero, 100 seconds of frames add nothing to the time-out. Only the 31
  // seconds run after the scale is restored pass the 30-second limit and bring the second post.
  frames.SetTimeScale(0.0);
  for (int i = 0; i < 100; ++i) frames.Step(1.0);  // real time passes, game time does not
  EXPECT_EQ(http.PostCount(), 1u);
  frames.SetTimeScale(1.0);
  Run(31);
  EXPECT_EQ(http.PostCount(), 2u);
}

TEST_F(SenderTest, WithoutAnEndpointNothingIsPosted) {
  AnalyticsEventSender sender({"", "", "lido", false, 30.0, 10}, http, frames, console);
  sender.SendEvent("x");
  EXPECT_EQ(http.PostCount(), 0u);
}

// Runs an AnalyticsManager over a store, clock and HTTP client that outlive it, so one test can
// play several launches of the game. Tests read the manager's work from the last posted body.
class ManagerTest : public ::testing::Test {
 protected:
  // The sender is handed the client, the loop and the console, which is why those members are
  // declared before it.
  ManagerTest() : sender({"http://127.0.0.1:1/op/events", "", "Lido", false, 30.0, 10}, http, frames, console) {}

  // Each call stands for one run of the game: a new manager on the same store, so the saved
  // session number carries over. The counter behind the guids belongs to the fixture and goes on
  // counting across launches, which makes guid-1 the first event of the test.
  std::unique_ptr<AnalyticsManager> Launch(AttributionExecuter* attribution = nullptr) {
    auto m = std::make_unique<AnalyticsManager>(AnalyticsContext{store, frames, clock, device, console}, &sender,
                                                [this] { return "guid-" + std::to_string(++guids); });
    m->Init(sender.GameID(), attribution);
    return m;
  }
  Json LastEvent() { return Decode(http.Last().Body); }
  // Plays a pause and the return from it. It posts two events, an end and a start. The check sits
  // between them because it decides, from the time the clock moved, whether the start belongs to
  // the old session or a new one.
  void Pause(AnalyticsManager& m, double seconds) {
    AnalyticsEventEndSession end;
    m.SendSessionEndEvent(end, 0.0);
    clock.AdvanceSeconds(seconds);
    m.CheckIsSessionEnd();
    AnalyticsEventStartSession start;
    m.SendSessionStartEvent(start);
  }

  brindle::FrameLoop frames;
  lido::platform::ManualClock clock;
  lido::platform::MemoryPreferenceStore store;
  lido::platform::MemoryDeviceInfo device;
  MemoryHttpClient http;
  lido::testing::CapturedConsole console;
  // Shared by every manager launched in a test, so posts from all of them land in the same client.
  AnalyticsEventSender sender;
  int guids = 0;
};

TEST_F(ManagerTest, TheFirstLaunchStartsSessionOneAtEventZeroWithEveryCommonProperty) {
  // The loopback address comes first on purpose: the IP property must pass over it and report the
  // second one.
  device.Device.HostAddresses = {"127.0.0.1", "192.0.2.7"};
  auto m = Launch();
  // In the order they appear below: 12 gems, 123456789 coins, player level 4, two zeros for the
  // experts, highest floor 6 and 2 ships. The 300 shows up in none of the common properties.
  m->SetSuperPropreties(12, 300, 123456789.0, 4, 0, 0, 6, 2);
  AnalyticsEventStartSession start;
  m->SendSessionStartEvent(start);
  const Json e = LastEvent();
  EXPECT_EQ(e["event"], "Session_Start");
  EXPECT_EQ(e["guid"], "guid-1");
  const Json expected = {{"GameID", "lido"},
                         {"EventID", 0},
                         {"PlayerLevel", 4},
                         {"SessionNumber", 1},
                         {"OperatingSystem", "TestOS 1.0"},
                         {"ApplicationPlatform", "LinuxPlayer"},
                         {"Version", "0.0.0"},
                         {"UDID", "test-device-0001"},
                         {"IDFA", "00000000-0000-0000-0000-000000000000"},
                         {"AppsflyerID", nullptr},
                         {"IP", "192.0.2.7"},
                         {"GemsBalance", 12},
                         {"ExpertsCollected", 0},
                         {"ExpertsUpgraded", 0},
                         {"MaxFloorNumber", 6},
                         {"ShipsCount", 2},
                         {"CoinsBalance", {{"Amount", 123}, {"Zeros", 6}}}};
  EXPECT_EQ(e["properties"].dump(), expected.dump());
  // The number is already in the store while the session is running, which is what lets the next
  // launch count on to 2.
  EXPECT_EQ(store.GetInt("SessionNumber"), 1);

  // The first manager is destroyed before the second is made, as in a real restart. Only the store
  // links the two runs.
  m.reset();
  auto second = Launch();
  AnalyticsEventStartSession again;
  second->SendSessionStartEvent(again);
  EXPECT_EQ(LastEvent()["properties"]["SessionNumber"], 2);
  EXPECT_EQ(LastEvent()["properties"]["EventID"], 0);
}

TEST_F(ManagerTest, APauseUnderHalfAnHourContinuesTheSessionAndALongerOneStartsTheNext) {
  auto m = Launch();
  AnalyticsEventStartSession start;
  m->SendSessionStartEvent(start);
  m->SendPopupOpenedEvent("Tab");
  m->SendPopupClosedEvent();
  m->SendAdShownEvent("interstitial_1");
  m->SendRVShownEvent("rv_1");

  // 29 minutes is under the limit, so the start event sent on return keeps session 1 and simply
  // takes the next EventID.
  Pause(*m, 29 * 60);
  EXPECT_EQ(LastEvent()["properties"]["SessionNumber"], 1);
  EXPECT_EQ(LastEvent()["properties"]["EventID"], 6);  // 0..4 before, the end at 5

  Pause(*m, 31 * 60);
  EXPECT_EQ(LastEvent()["properties"]["SessionNumber"], 2);
  EXPECT_EQ(LastEvent()["properties"]["EventID"], 0);
  // The ad counters belong to a session and go back to 0 with the new one, unlike the popup
  // counter.
  EXPECT_EQ(m->InterstitialNumber(), 0);
  EXPECT_EQ(m->RVNumber(), 0);
  EXPECT_EQ(m->PopupNumber(), 1);  // kept across sessions
  m->SendPopupOpenedEvent("Tab");
  // The event carries the number of popups opened before it. One was opened in the first session,
  // so this one reads 1.
  EXPECT_EQ(LastEvent()["properties"]["PopupNumber"], 1);
}

TEST_F(ManagerTest, SessionLengthIsRealTimeLessTheTimeSpentPaused) {
  auto m = Launch();
  frames.Step(100.4);
  AnalyticsEventEndSession end;
  // 100.4 seconds of real time less 20 spent paused is 80.4, sent as a whole 80.
  m->SendSessionEndEvent(end, 20.0);
  EXPECT_EQ(LastEvent()["properties"]["SessionLength"], 80);
}

TEST_F(ManagerTest, AFailingAdvertisingIdIsLoggedAndAskedAgainNextTime) {
  device.AdIdError = "no service";
  AdIdentifier id(device, frames.Log());
  // A failed request gives an empty ID and is not remembered, so the next call asks the device
  // again.
  EXPECT_EQ(id.Get(), "");
  device.AdIdError.clear();
  device.AdId = "ad-1";
  EXPECT_EQ(id.Get(), "ad-1");
  device.AdId = "ad-2";
  EXPECT_EQ(id.Get(), "ad-1");  // kept once had
  // One request failed and one succeeded; the third Get() was answered from the kept ID without
  // asking.
  EXPECT_EQ(device.AdIdRequests, 2);
}

TEST_F(ManagerTest, AttributionDataIsForwardedAndTheIdAndMilestonesGoToTheMock) {
  AttributionSettings settings;
  settings.Disabled = false;
  settings.Mock = true;
  AttributionExecuter attribution(settings, nullptr, console, 7);
  // The manager must be launched before Initialize(), because the mock delivers its data during
  // that call and the manager has to be connected by then.
  auto m = Launch(&attribution);
  attribution.Initialize();  // the mock answers at once
  Json e = LastEvent();
  ASSERT_EQ(e["event"], "Player_Attribution");
  const std::string raw = e["properties"]["Raw_Data"];
  // Which of the two installs the mock reports is not fixed here, so either text passes.
  EXPECT_TRUE(raw == MockAttributionProvider::OrganicInstall || raw == MockAttributionProvider::NonOrganicInstall);
  const std::string id = e["properties"]["AppsflyerID"];
  // A backward search limited to position 0 finds the prefix only at the very start of the ID.
  EXPECT_EQ(id.rfind(MockAttributionProvider::IdPrefix, 0), 0u);
  m->SendAdShownEvent("p");
  EXPECT_EQ(LastEvent()["properties"]["AppsflyerID"], id);  // asked once, then kept
  // The ad event also reaches the attribution provider under its own name and keys. This was the
  // first ad, so the number is 1, and the level is 0 because no player properties were set in this
  // test.
  bool mirrored = false;
  for (const auto& line : console.lines)
    mirrored |= line.text == "[MockAttributionProvider] TrackRichEvent Ad Shown {Interstitial_Number=1, Player_Level=0}";
  EXPECT_TRUE(mirrored);
}

TEST(Guid, IsAFreshHyphenatedVersionFourText) {
  // A fixed seed makes the run repeatable. Both guids are drawn from the one source, whose state
  // moves on between them, so they differ.
  std::mt19937_64 source(1);
  const std::string a = NewGuid(source), b = NewGuid(source);
  EXPECT_NE(a, b);
  ASSERT_EQ(a.size(), 36u);
  // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 13, 18 and 23 and make 36 characters.
  // The version digit opens the third group, at index 14.
  for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(a[i], '-');
  EXPECT_EQ(a[14], '4');
}

}  // namespace
}  // namespace orbis
