#include "game/rewards/ads_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/brindle/frame_loop.h"
#include "game/shared/game_events.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_ad_mediation.h"
#include "platform/testing/memory_remote_config.h"

namespace lido::testing {
namespace {

// A started manager with its surroundings. Passing false gives it a null mediation, the case of a
// build without an ad platform.
struct AdsRig {
  explicit AdsRig(bool withMediation = true)
      : frames(&clock), ads(frames, withMediation ? &mediation : nullptr, &remote, events) {
    ads.Start();
  }
  void RunFor(double seconds) {
    // The clock moves before the step, so whatever the frame runs already sees the new time.
    clock.AdvanceSeconds(seconds);
    frames.Step(seconds);
  }
  void Available(bool on) { mediation.RewardedVideoAvailabilityChanged.Invoke(on); }

  // Members are built in this order, not in the order of the initializer list. The clock must come
  // before frames, and ads last because it is handed the others; it is also destroyed first.
  platform::ManualClock clock;
  brindle::FrameLoop frames;
  GameEvents events;
  platform::MemoryAdMediation mediation;
  platform::MemoryRemoteConfig remote;
  AdsManager ads;
};

TEST(AdsManager, StartsThePlatformAndFollowsItsAvailabilityAndPause) {
  AdsRig rig;
  EXPECT_EQ(rig.mediation.InitCount, 1);
  EXPECT_EQ(rig.mediation.ValidateCount, 1);
  EXPECT_TRUE(rig.mediation.NetworkStateTracking);
  // Start already asks for one interstitial, so later tests compare load counts rather than expect
  // totals.
  EXPECT_EQ(rig.mediation.InterstitialLoads, 1);
  EXPECT_FALSE(rig.ads.IsRVAvailable()) << "false until the platform reports";
  rig.Available(true);
  EXPECT_TRUE(rig.ads.IsRVAvailable());
  rig.events.ApplicationPause.Invoke(true);
  rig.events.ApplicationPause.Invoke(false);
  EXPECT_EQ(rig.mediation.Pauses, (std::vector<bool>{true, false}));

  AdsRig none(false);
  // Without a platform the request is dropped: the callback isn't called, not even with false.
  none.ads.ShowRV([](bool) { FAIL() << "no platform, no video"; }, PlacementID::HappinessEvent);
  EXPECT_FALSE(none.ads.IsRVAvailable());
}

// What the test makes the platform report after the video was requested.
enum class Outcome { Rewarded, RewardedWithoutPlacement, Failed, RewardedTwice };

struct RvCase {
  const char* name;
  bool deliver;
  bool available;
  Outcome outcome;
  std::vector<bool> calls;  // what the callback receives
  std::vector<std::string> shown;
  std::vector<std::string> completed;
};

TEST(AdsManager, ARewardedVideoReportsOneOutcomeToItsCaller) {
  // The callback and RVCompleted follow different rules. A second reward doesn't reach the
  // callback again but does raise RVCompleted again. A reward without a placement still pays the
  // caller yet raises no RVCompleted. In the last two rows nothing was shown, so the caller hears
  // nothing, while the platform's report still raises RVCompleted.
  const std::vector<RvCase> cases = {
      {"Completes", true, true, Outcome::Rewarded, {true}, {"HappinessEvent"}, {"HappinessEvent"}},
      {"CompletesWithoutPlacement", true, true, Outcome::RewardedWithoutPlacement, {true}, {"HappinessEvent"}, {}},
      {"Fails", true, true, Outcome::Failed, {false}, {"HappinessEvent"}, {}},
      // A platform that reports twice would grant twice.
      {"ReportedTwice", true, true, Outcome::RewardedTwice, {true}, {"HappinessEvent"}, {"HappinessEvent", "HappinessEvent"}},
      {"NotAvailable", true, false, Outcome::Rewarded, {}, {}, {"HappinessEvent"}},
      {"NotDelivered", false, true, Outcome::Rewarded, {}, {}, {"HappinessEvent"}},
  };
  for (const RvCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdsRig rig;
    rig.ads.Deliver = c.deliver;
    rig.Available(c.available);
    std::vector<bool> calls;
    std::vector<std::string> shown, completed;
    auto s1 = rig.ads.RVShown.Subscribe([&](const std::string& p) { shown.push_back(p); });
    auto s2 = rig.ads.RVCompleted.Subscribe([&](const std::string& p) { completed.push_back(p); });
    rig.ads.ShowRV([&](bool ok) { calls.push_back(ok); }, PlacementID::HappinessEvent);
    // Checked before the platform reports an outcome, so RVShown must have been raised within
    // ShowRV itself.
    EXPECT_EQ(rig.mediation.RewardedVideosShown, shown);
    switch (c.outcome) {
      case Outcome::Rewarded: rig.mediation.RewardedVideoRewarded.Invoke(std::string("HappinessEvent")); break;
      case Outcome::RewardedWithoutPlacement: rig.mediation.RewardedVideoRewarded.Invoke(std::nullopt); break;
      case Outcome::Failed: rig.mediation.RewardedVideoShowFailed.Invoke("broken"); break;
      case Outcome::RewardedTwice:
        rig.mediation.RewardedVideoRewarded.Invoke(std::string("HappinessEvent"));
        rig.mediation.RewardedVideoRewarded.Invoke(std::string("HappinessEvent"));
        break;
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(completed, c.completed);
  }
}

struct PacingCase {
  const char* name;
  std::map<std::string, float> remote;  // delivered settings; empty: none arrived
  double rvAt;                          // real seconds of a video show before the request; < 0: none
  // Seconds since the start, not since the video.
  double requestAt;
  bool ready;
  bool shown;
};

TEST(AdsManager, InterstitialsWaitOutTheStartupMercyAndTheRestAfterAVideo) {
  // Two rests must both have passed. Setting the video rest to 0 isolates the startup rest, which
  // blocks at 20 s and has ended by 31 s. Setting the startup rest to 0 still blocks at 100 s, so
  // the video rest also counts from the start when no video was shown. After a video at 300 s, a
  // request at 400 s is 100 s later and blocked; at 541 s it is 241 s later and goes through.
  const std::vector<PacingCase> cases = {
      {"WithinStartupMercy", {{AdsManager::RvRestKey, 0.0f}}, -1, 20, true, false},
      {"AfterStartupMercy", {{AdsManager::RvRestKey, 0.0f}}, -1, 31, true, true},
      {"DefaultsBlockTheFirst240Seconds", {}, -1, 100, true, false},
      {"AfterBothRests", {}, -1, 250, true, true},
      {"NotReadyLoadsInstead", {}, -1, 250, false, false},
      {"WithinRestAfterVideo", {}, 300, 400, true, false},
      {"AfterRestAfterVideo", {}, 300, 541, true, true},
      {"RemoteRemovesBothRests", {{AdsManager::StartupRestKey, 0.0f}, {AdsManager::RvRestKey, 0.0f}}, -1, 1, true, true},
      {"MissingKeyKeepsItsValue", {{AdsManager::StartupRestKey, 0.0f}}, -1, 100, true, false},
  };
  for (const PacingCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdsRig rig;
    rig.Available(true);
    // An empty map means no delivery at all, which leaves the manager on its defaults.
    if (!c.remote.empty()) rig.remote.Complete(c.remote);
    rig.mediation.HasInterstitial = c.ready;
    std::vector<std::string> adShown;
    auto sub = rig.ads.AdShown.Subscribe([&](const std::string& p) { adShown.push_back(p); });
    double now = 0.0;
    if (c.rvAt >= 0) {
      rig.RunFor(c.rvAt);
      now = c.rvAt;
      rig.ads.ShowRV([](bool) {}, PlacementID::DefaultRewardedVideo);
    }
    // RunFor takes a length, so the time already spent is subtracted: 541 - 300 = 241.
    rig.RunFor(c.requestAt - now);
    const int loadsBefore = rig.mediation.InterstitialLoads;
    rig.ads.ShowInterstitial("Pause");
    EXPECT_EQ(rig.mediation.InterstitialsShown.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      rig.mediation.InterstitialShowSucceeded.Invoke();
      EXPECT_EQ(adShown, std::vector<std::string>{"Pause"});
    }
    // A request held back by a rest while an ad is ready must not load another. Only the case with
    // no ad ready expects one new load.
    const bool pacedOut = !c.shown && c.ready;
    EXPECT_EQ(rig.mediation.InterstitialLoads - loadsBefore, (!c.ready && !pacedOut) ? 1 : 0);
  }
  AdsRig off;
  off.ads.Deliver = false;
  // 1000 s is past both rests and an ad is ready, so Deliver is what holds the interstitial back.
  off.RunFor(1000);
  off.mediation.HasInterstitial = true;
  off.ads.ShowInterstitial("Pause");
  EXPECT_TRUE(off.mediation.InterstitialsShown.empty());
}

TEST(AdsManager, ADestroyedManagerHearsNothing) {
  platform::ManualClock clock;
  brindle::FrameLoop frames(&clock);
  GameEvents events;
  platform::MemoryAdMediation mediation;
  int calls = 0;
  {
    // The manager ends with this scope while its video is still pending; the objects it was given
    // live on outside. The remote settings may be null.
    AdsManager ads(frames, &mediation, nullptr, events);
    ads.Start();
    mediation.RewardedVideoAvailabilityChanged.Invoke(true);
    ads.ShowRV([&calls](bool) { ++calls; }, PlacementID::DefaultRewardedVideo);
  }
  // A subscription left behind would call into the destroyed manager here and could still run the
  // old callback.
  mediation.RewardedVideoRewarded.Invoke(std::string("DefaultRewardedVideo"));
  mediation.InterstitialClosed.Invoke();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(mediation.RewardedVideoRewarded.HasSubscribers());
}

}  // namespace
}  // namespace lido::testing
