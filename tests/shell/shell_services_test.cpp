// Attribution's wrapper, the text table, the rating prompt, the terms popup, the screen guard and the settings.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/brindle/frame_loop.h"
#include "platform/testing/memory_device_info.h"
#include "platform/testing/memory_http_client.h"
#include "platform/testing/memory_install_attribution.h"
#include "platform/testing/memory_mail_sender.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/memory_url_opener.h"
#include "platform/testing/memory_vibration.h"
#include "platform/testing/manual_clock.h"
#include "shell/analytics_event_sender.h"
#include "shell/analytics_manager.h"
#include "shell/attribution.h"
#include "shell/device_services.h"
#include "shell/embedded_text.h"
#include "shell/localization_manager.h"
#include "shell/rating.h"
#include "shell/shell_settings.h"
#include "shell/terms_popup.h"
#include "support/test_support.h"

namespace orbis {
namespace {

// A provider that does nothing on its own: every request is a no-op, and a test plays the answer
// by invoking the ResponseReceived event inherited from the interface. The one thing it records is
// how often the id was asked for, which shows whether the manager caches it.
class ScriptedProvider final : public IAttributionProvider {
 public:
  void Register(AttributionTrackerCallbacks&) override {}
  void Unregister(AttributionTrackerCallbacks&) override {}
  std::optional<std::string> GetAttributionId() override {
    ++idRequests;
    return "id";
  }
  void RequestConversionData() override {}
  void TrackRichEvent(const std::string&, const std::optional<AttributionEventData>&) override {}
  void TrackEvent(const std::string&, const std::string&) override {}
  int idRequests = 0;
};

TEST(Attribution, TheWrapperRefusesUseBeforeInitialisationAndANullProvider) {
  lido::testing::CapturedConsole console;
  AttributionManager none(nullptr, console);
  // The inner catch checks the message and then rethrows, because EXPECT_THROW sees only what
  // leaves the block. Without the rethrow the type check would fail even though the right
  // exception came.
  EXPECT_THROW(
      {
        try {
          none.Initialize();
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "Cannot initialize with a null provider");
          throw;
        }
      },
      std::invalid_argument);
  // This manager has a valid provider but Initialize is never called, so each call must fail on
  // the missing initialisation alone. Even an empty callback is refused here, while after
  // Initialize it is merely skipped.
  AttributionManager waiting(std::make_unique<ScriptedProvider>(), console);
  EXPECT_THROW(waiting.SendConversionDataRequest(), std::logic_error);
  EXPECT_THROW(waiting.AttributionId(), std::logic_error);
  EXPECT_THROW(waiting.ProcessConversionData({}), std::logic_error);
}

TEST(Attribution, AnswersReachWaitingAndLateCallbacksAndErrorsAreNotForwarded) {
  lido::testing::CapturedConsole console;
  auto owned = std::make_unique<ScriptedProvider>();
  // Taken before the move below: moving the unique_ptr hands over ownership but leaves the object
  // where it is, so the reference still reaches the provider inside the manager.
  ScriptedProvider& provider = *owned;
  AttributionManager manager(std::move(owned), console);
  manager.Initialize();
  std::vector<std::string> seen;
  manager.ProcessConversionData([&](const AttributionConversionData& d) { seen.push_back(d.ToString()); });
  manager.ProcessConversionData({});  // an absent callback is skipped
  // The single response must serve both callbacks: the one registered before it is called now, and
  // the one registered on the next line gets the stored answer at once. That is why two equal
  // strings are expected.
  provider.ResponseReceived.Invoke({std::string("{\"a\":1}"), std::nullopt});
  manager.ProcessConversionData([&](const AttributionConversionData& d) { seen.push_back(d.ToString()); });
  EXPECT_EQ(seen, (std::vector<std::string>(2, "[AttributionConversionData RawConversionData={\"a\":1}]")));
  EXPECT_EQ(manager.AttributionId(), "id");
  EXPECT_EQ(manager.AttributionId(), "id");
  // Two calls for the id but one request: the second answer comes from the manager's own copy.
  EXPECT_EQ(provider.idRequests, 1);

  // The platform's service: its error is cached but the executer forwards nothing; the key is
  // handed to the service and never logged.
  lido::platform::MemoryInstallAttribution sdk;
  AttributionSettings settings;
  settings.Disabled = false;
  settings.DeveloperKey = "s3cret-key";
  AttributionExecuter executer(settings, &sdk, console, 1);
  std::vector<std::optional<std::string>> forwarded;
  auto sub = executer.GotAttributionData.Subscribe([&](std::optional<std::string> d) { forwarded.push_back(d); });
  executer.Initialize();
  EXPECT_EQ(sdk.Settings.DeveloperKey, "s3cret-key");
  sdk.ConversionDataFailed.Invoke("timeout");
  // The failure has to be visible in two ways at once: nothing passes through GotAttributionData,
  // yet the manager counts the conversion data as received.
  EXPECT_TRUE(forwarded.empty());
  EXPECT_TRUE(executer.Manager()->DidReceiveConversionData());
  // Searching for a fragment of the key also catches a line that prints it shortened or inside
  // other text.
  for (const auto& line : console.lines) EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;
}

TEST(Localization, TheDeviceLanguageChoosesTheTableAndMissingKeysSaySo) {
  lido::testing::CapturedConsole console;
  // The three Chinese names share one table, and a language without a table of its own, here
  // Japanese, falls back to EN.
  for (const auto& [language, table] : std::map<std::string, std::string>{{"ChineseTraditional", "CN"},
                                                                          {"ChineseSimplified", "CN"},
                                                                          {"Chinese", "CN"},
                                                                          {"English", "EN"},
                                                                          {"Japanese", "EN"}})
    EXPECT_EQ(LocalizationManager::LanguageFor(language), table) << language;

  LocalizationManager manager(embedded::TextEN, embedded::TextCN, console);
  EXPECT_FALSE(manager.GetIsReady());
  manager.Start("ChineseTraditional");
  EXPECT_TRUE(manager.GetIsReady());
  EXPECT_EQ(manager.GetLocalizedValue("settings_sound"), "声音");
  EXPECT_EQ(manager.GetLocalizedValue("no_such_key"), "Localized text not found");
  // Saved before the switch, because loading EN replaces the table and Count then speaks of the
  // new one.
  const std::size_t cn = manager.Count();
  manager.LoadLocalizedText("EN");
  EXPECT_EQ(manager.GetLocalizedValue("settings_sound"), "Sound");
  EXPECT_EQ(manager.Count(), cn);  // the shipped tables hold the same keys
  EXPECT_EQ(console.lines.back().text, "Data loaded, dictionary contains: " + std::to_string(cn) + " entries");

  // Each flag starts as the opposite of what is expected, so the checks can pass only if Start
  // really wrote both. The current table is EN by now, so the object marked CN must hide.
  bool enShown = false, cnShown = true;
  LocalizedObject en, chinese;
  chinese.Language = "CN";
  en.Start(&manager, {&enShown});
  chinese.Start(&manager, {&cnShown});
  EXPECT_TRUE(enShown);
  EXPECT_FALSE(cnShown);
}

TEST(Localization, ABrokenTableIsRefusedNamingTheFaultAndTheOldTableStays) {
  lido::testing::CapturedConsole console;
  LocalizationManager good(embedded::TextEN, embedded::TextCN, console);
  good.LoadLocalizedText("EN");
  struct Case {
    std::string text, fault;
  };
  // The index in the message counts from zero: the repeated key \"a\" sits in the second entry and
  // is reported as items[1].
  for (const Case& c : std::vector<Case>{{R"({"items":[{"key":"a","value":"1"},{"key":"a","value":"2"}]})",
                                          "items[1]: the key \"a\" is already in the table"},
                                         {R"({"items":[{"key":"a"}]})", "items[0]: needs the text members"},
                                         {"not json", "not an object"}}) {
    LocalizationManager m(embedded::TextEN, c.text, console);
    // A sound EN table has to be in place first. The failed CN load must then leave both the
    // language name and the texts as they were, which the last two checks of the loop confirm.
    m.LoadLocalizedText("EN");
    try {
      m.LoadLocalizedText("CN");
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("text table CN: " + c.fault), std::string::npos) << e.what();
    }
    EXPECT_EQ(m.CurrentLanguage(), "EN");
    EXPECT_EQ(m.GetLocalizedValue("close"), "Close");
  }
}

// The preference store belongs to the fixture and not to a game object, so the start counter and
// the rated flag outlive any single RateGame or RatingManager, as they would between real
// launches.
class RatingTest : public ::testing::Test {
 protected:
  std::unique_ptr<RateGame> Make() {
    return std::make_unique<RateGame>(RateGameSettings{"apple://lido", "android://lido", "from@example.org",
                                                       "to@example.org", 3},
                                      store, device.Facts(), urls, &mail, analytics, console);
  }
  // One game start; true when the prompt came up.
  bool Start(RateGame& game) {
    // A fresh RatingManager stands for each launch, so the count can carry over only through the
    // store.
    RatingManager(game, store).Start();
    return game.PromptShown() && game.MainPanel();
  }
  lido::platform::MemoryPreferenceStore store;
  lido::platform::MemoryDeviceInfo device;
  lido::platform::MemoryUrlOpener urls;
  lido::platform::MemoryMailSender mail;
  RatingAnalytics analytics;
  lido::testing::CapturedConsole console;
};

TEST_F(RatingTest, ThePromptFirstShowsOnTheThirdStartAndLaterMovesItToTheSixth) {
  auto game = Make();
  std::vector<int> shownAt;
  // Starts 1 and 2 stay quiet and start 3 shows the prompt. Later adds the interval of 3, so the
  // next is start 6, and choosing Later there leaves 9 as the reminder in the store.
  for (int start = 1; start <= 6; ++start) {
    if (Start(*game)) {
      shownAt.push_back(start);
      // No stars are chosen yet, so accepting must not be possible; picking a rating is what
      // enables it in the next test.
      EXPECT_FALSE(game->AcceptInteractable());
      game->RateLater();
    }
  }
  EXPECT_EQ(shownAt, (std::vector<int>{3, 6}));
  EXPECT_EQ(store.GetInt("remindRating"), 9);
}

TEST_F(RatingTest, FewStarsLeadToFeedbackOnAndroidAndToTheStoreOnIPhone) {
  struct Case {
    std::string platform;
    int stars;
    bool store;
  };
  for (const Case& c : std::vector<Case>{{"Android", 2, false}, {"IPhonePlayer", 2, true}, {"Android", 4, true}}) {
    // Set before Make, because the device facts are handed over when the game object is built.
    device.Device.PlatformName = c.platform;
    auto game = Make();
    // Opens the prompt directly, so no starts have to be counted up in the store for each case.
    game->OpenRateUsPopup();
    game->RateApplication(c.stars);
    EXPECT_TRUE(game->AcceptInteractable());
    EXPECT_EQ(game->FilledStars(), c.stars);
    game->AcceptRating();
    EXPECT_FALSE(game->MainPanel());
    EXPECT_EQ(game->StorePanel(), c.store) << c.platform << " " << c.stars;
    EXPECT_EQ(game->FeedbackPanel(), !c.store) << c.platform << " " << c.stars;
  }
}

TEST_F(RatingTest, ClosingWithoutRatingStillEndsThePromptForGood) {
  auto game = Make();
  // Two earlier starts are written by hand, so the next one is the third and brings up the prompt.
  store.SetInt("gameOpenCounter", 2);
  ASSERT_TRUE(Start(*game));
  game->CloseWindow(false);
  EXPECT_EQ(store.GetInt("isAppRated"), 1);
  // These would be starts 4 to 8. They pass the sixth, where a prompt that was only postponed
  // would come back, so closing must differ from choosing Later.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Start(*game));
}

TEST_F(RatingTest, FeedbackIsMailedWithItsFieldsButNeverLoggedAndAnEmptyMessageSendsNothing) {
  std::vector<std::string> reported;
  auto sub = analytics.Reported.Subscribe(
      [&](std::string name, std::string, std::string value) { reported.push_back(name + "=" + value); });
  auto game = Make();
  game->OpenRateUsPopup();
  game->RateApplication(2);
  game->AcceptRating();
  // The message is still empty, so no mail may go out. The rating itself is reported all the same,
  // which is why the list at the end of the test holds two pairs of events for one mail.
  game->SendMail();
  EXPECT_TRUE(mail.Sent.empty());

  game->OpenRateUsPopup();
  game->RateApplication(1);
  game->AcceptRating();
  game->Email = "player@example.org";
  game->Message = "private words";
  game->SendMail();
  ASSERT_EQ(mail.Sent.size(), 1u);
  const auto& m = mail.Sent[0];
  EXPECT_EQ(m.From, "from@example.org");
  EXPECT_EQ(m.To, "to@example.org");
  EXPECT_EQ(m.Subject, "Feedback Mail (player@example.org)");
  // rfind with position 0 tests only for a prefix. The start of the body and the part from the
  // rating onward are checked separately, which leaves the lines between them free to vary.
  EXPECT_EQ(m.Body.rfind("Hi\nThis is a feedback message sent from your application.\n\nFeedback Data:\n" +
                             std::string(58, '-') + "\nUser mail: player@example.org\n",
                         0),
            0u)
      << m.Body;
  EXPECT_NE(m.Body.find("User Rate: 1\n" + std::string(58, '-') + "\n\nFeedback Message:\n" + std::string(58, '-') +
                        "\nprivate words\n" + std::string(58, '-') + "\n"),
            std::string::npos)
      << m.Body;
  for (const auto& line : console.lines) EXPECT_EQ(line.text.find("private words"), std::string::npos);
  EXPECT_FALSE(game->PromptShown());
  EXPECT_EQ(store.GetInt("isAppRated"), 1);
  EXPECT_EQ(reported, (std::vector<std::string>{"rate_app=2", "rate_type=Rated and send Feedback", "rate_app=1",
                                                "rate_type=Rated and send Feedback"}));
}

TEST(Terms, TheGameWaitsUntilThePlayerAgreesOnceAndTheConsentIsReported) {
  brindle::FrameLoop frames;
  lido::platform::MemoryPreferenceStore store;
  lido::platform::MemoryUrlOpener urls;
  lido::platform::ManualClock clock;
  lido::platform::MemoryDeviceInfo device;
  lido::platform::MemoryHttpClient http;
  lido::testing::CapturedConsole console;
  AnalyticsEventSender sender({"http://127.0.0.1:1/op/events", "", "lido", false, 30.0, 10}, http, frames, console);
  AnalyticsManager analytics({store, frames, clock, device, console}, &sender);
  analytics.Init("lido");

  TermsPopup popup({"https://example.org/terms", "https://example.org/privacy"}, store, frames, urls, &analytics);
  popup.Start();
  EXPECT_TRUE(popup.IsShown());
  // While the popup is up, game time must stand still: a step of 5 seconds leaves Time at 0.
  // Agreeing sets the time scale back to 1.
  frames.Step(5.0);
  EXPECT_EQ(frames.Time(), 0.0);
  popup.OpenTermsOfService();
  popup.OpenPrivacyPolicy();
  EXPECT_EQ(urls.Opened, (std::vector<std::string>{"https://example.org/terms", "https://example.org/privacy"}));
  popup.Agree();
  EXPECT_EQ(frames.TimeScale(), 1.0);
  EXPECT_EQ(store.GetInt("TermsAgreement"), 1);
  // The request body is Base64 around JSON, so it is decoded before parsing. No frame is stepped
  // after Agree, so the consent event has to be sent at once and not wait for a later batch.
  const auto body = nlohmann::ordered_json::parse(*Base64Decode(http.Last().Body));
  EXPECT_EQ(body["event"], "GDPR");
  EXPECT_EQ(body["properties"]["PrivacyPolicyLink"], "https://example.org/privacy");
  EXPECT_EQ(body["properties"]["GDPRVersion"], "1");

  // A second popup on the same store stands for the next launch. The stored agreement keeps it
  // hidden, and it must not stop the time scale either. The links can be empty because nothing
  // opens them.
  TermsPopup again({}, store, frames, urls, &analytics);
  again.Start();
  EXPECT_FALSE(again.IsShown());
  EXPECT_EQ(frames.TimeScale(), 1.0);
}

TEST(ScreenTimeout, AMinuteWithoutTouchLetsTheDeviceSleepAndTheNextTouchForbidsItAgain) {
  brindle::FrameLoop frames;
  std::vector<int> applied;
  ScreenTimeoutManager guard(frames, [&](int v) { applied.push_back(v); });
  // The constructor already applies a value. In this list -1 goes with NeverSleep and -2 with
  // SystemSetting.
  EXPECT_EQ(applied, std::vector<int>{-1});
  for (int i = 0; i < 30; ++i) frames.Step(1.0);
  guard.SetPointerHeld(true);
  frames.Step(1.0);
  guard.SetPointerHeld(false);
  // 30 + 1 + 59 makes 90 seconds since the start, well past the first minute, but only 59 since
  // the finger was lifted.
  for (int i = 0; i < 59; ++i) frames.Step(1.0);
  EXPECT_EQ(guard.Current(), SleepTimeoutType::NeverSleep);  // the touch moved the limit on
  frames.Step(1.0);
  // A step of zero length gives the guard one more frame to notice the limit without moving time
  // any further.
  frames.Step(0.0);
  EXPECT_EQ(guard.Current(), SleepTimeoutType::SystemSetting);
  guard.SetPointerHeld(true);
  frames.Step(0.1);
  // Over ninety frames led to three entries, so the guard applies a value only when it changes and
  // not on every frame.
  EXPECT_EQ(applied, (std::vector<int>{-1, -2, -1}));
  guard.SetPointerHeld(false);
  for (int i = 0; i < 61; ++i) frames.Step(1.0);
  EXPECT_EQ(guard.Current(), SleepTimeoutType::SystemSetting);
  // No step follows, so the guard must react in the notification itself and not in the next frame.
  frames.NotifyApplicationPause(false);  // a resume counts as a touch
  EXPECT_EQ(guard.Current(), SleepTimeoutType::NeverSleep);
}

TEST(DeviceServices, VibrationFollowsThePlatformAndTheSoundSettingIsStored) {
  struct Case {
    std::string platform;
    float force;
    int level;      // haptic level, 0: none
    int amplitude;  // vibration amplitude, 0: none
  };
  // The force picks one of three haptic levels on the iPhone, while on Android it scales the
  // amplitude up to 255. Half force is 127.5 and is expected as 128, so cutting off the fraction
  // would fail. Other platforms get neither.
  for (const Case& c : std::vector<Case>{{"IPhonePlayer", 0.2f, 1, 0},
                                         {"IPhonePlayer", 0.5f, 2, 0},
                                         {"IPhonePlayer", 1.0f, 3, 0},
                                         {"Android", 0.5f, 0, 128},
                                         {"Android", 1.0f, 0, 255},
                                         {"LinuxPlayer", 1.0f, 0, 0}}) {
    lido::platform::MemoryVibration v;
    DeviceVibration::Vibrate(v, c.platform, c.force);
    // A zero in the case means that no call is made at all, not a call with strength zero, so the
    // expected list is empty.
    EXPECT_EQ(v.Impacts, c.level ? std::vector<int>{c.level} : std::vector<int>{}) << c.platform << " " << c.force;
    const std::vector<std::pair<long, int>> vibrations =
        c.amplitude ? std::vector<std::pair<long, int>>{{1, c.amplitude}} : std::vector<std::pair<long, int>>{};
    EXPECT_EQ(v.Vibrations, vibrations) << c.platform << " " << c.force;
  }
  lido::platform::MemoryPreferenceStore store;
  SettingsManager settings(store);
  // Nothing is stored yet, so sound is on by default.
  EXPECT_TRUE(settings.Sounds());
  settings.Sounds(false);
  EXPECT_EQ(store.GetInt("Sounds"), 0);
  // A new manager on the same store proves that the choice was saved and not just kept in the
  // first object.
  EXPECT_FALSE(SettingsManager(store).Sounds());
}

TEST(ShellSettings, TheEnvironmentOverridesTheFileAndBadValuesAreNamed) {
  std::map<std::string, std::string> env;
  // Behaves like getenv, with a null pointer for an unset name. The map is captured by reference,
  // so later changes to env reach the same lookup, and a returned pointer holds only while its
  // entry stays unchanged.
  auto lookup = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  ShellSettings s = ParseShellSettings(R"({"events_url":"https://events.example.org","mail_password":"pw"})", lookup);
  // An address without a path gets /op/events added. The unset debug address stays empty, and
  // attribution is off unless it is configured.
  EXPECT_EQ(s.Sender.EventsURL, "https://events.example.org/op/events");
  EXPECT_EQ(s.Sender.DebugEventURL, "");
  EXPECT_EQ(s.Mail.Password, "pw");
  EXPECT_TRUE(s.Attribution.Disabled);

  // A lone trailing slash counts as no path, so the result is /op/events without a doubled slash,
  // while the debug address keeps its custom path. The empty file text in the next parse is
  // accepted as no settings.
  env["LIDO_EVENTS_URL"] = "http://127.0.0.1:8123/";
  env["LIDO_DEBUG_EVENTS_URL"] = "http://127.0.0.1:8124/custom/path";
  s = ParseShellSettings("", lookup);
  EXPECT_EQ(s.Sender.EventsURL, "http://127.0.0.1:8123/op/events");
  EXPECT_EQ(s.Sender.DebugEventURL, "http://127.0.0.1:8124/custom/path");

  struct Case {
    std::string text, envUrl, fault;
  };
  // Each message begins with its source, either settings.json or the variable's name, followed by
  // the key where one is at fault. Port 70000 is a whole number but lies above 65535, the highest
  // TCP port.
  for (const Case& c : std::vector<Case>{{"[1]", "", "settings.json: must be one JSON object"},
                                         {"{", "", "settings.json: not valid JSON"},
                                         {R"({"events_url":5})", "", "settings.json: events_url: must be text"},
                                         {R"({"mail_port":70000})", "", "settings.json: mail_port: must be a whole"},
                                         {R"({"attribution":"sdkx"})", "", "settings.json: attribution: must be"},
                                         {"", "ftp://host", "LIDO_EVENTS_URL: 'ftp://host' is not an http"},
                                         {"", "http:///op/events", "LIDO_EVENTS_URL: 'http:///op/events' names no host"}}) {
    // Removes the address left by the previous case, so each fault comes from its own input alone.
    env.clear();
    if (!c.envUrl.empty()) env["LIDO_EVENTS_URL"] = c.envUrl;
    try {
      ParseShellSettings(c.text, lookup);
      ADD_FAILURE() << c.text << c.envUrl;
    } catch (const SettingsError& e) {
      // Only the beginning is compared, so the expected texts may stop before the end of the
      // message.
      EXPECT_EQ(std::string(e.what()).rfind(c.fault, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace orbis
