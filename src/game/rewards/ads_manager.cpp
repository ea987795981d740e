/*
 * Passes the game's show requests to an ad-mediation service and turns the service's events into
 * an answer for the waiting caller, analytics events and paced interstitials. Start has to run
 * first: it attaches the listeners and then initialises the service, and ShowRV does nothing until
 * an event reports a video as available. ShowRV parks the caller's callback in pending_, and
 * OnRewarded or OnShowFailed takes it out and answers true or false. ShowRV also stamps the time
 * from which ShowInterstitial measures one of its two rests.
 */
#include "game/rewards/ads_manager.h"

#include <utility>

#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"
#include "game/shared/game_events.h"
#include "platform/ad_mediation.h"
#include "platform/remote_config.h"

namespace lido {

AdsManager::AdsManager(brindle::FrameLoop& frames, platform::IAdMediation* mediation,
                       platform::IRemoteConfig* remoteConfig, GameEvents& events)
    : frames_(frames), mediation_(mediation), remoteConfig_(remoteConfig), events_(events) {}

// The subscriptions leave the platform's events with the manager.
AdsManager::~AdsManager() = default;

void AdsManager::DebugLog(const std::string& line) const {
  if (DebugPrint) brindle::Debug::Log("AdsManager: " + line);
}

// A second call does nothing, so no listener is attached twice. Without a mediation service the
// pause and remote-settings listeners are still attached.
void AdsManager::Start() {
  if (started_) return;
  started_ = true;
  // The listeners capture this, so their handles are kept in subscriptions_ and end with the
  // manager.
  subscriptions_.push_back(events_.ApplicationPause.Subscribe(
      [this](bool paused) {
        if (mediation_ != nullptr) mediation_->OnApplicationPause(paused);
      },
      "AdsManager", "OnApplicationPause"));
  if (remoteConfig_ != nullptr)
    subscriptions_.push_back(
        remoteConfig_->Completed.Subscribe([this] { OnRemoteConfig(); }, "AdsManager", "OnRemoteConfig"));
  if (mediation_ == nullptr) return;
  platform::IAdMediation& m = *mediation_;
  auto add = [this](brindle::Subscription s) { subscriptions_.push_back(std::move(s)); };
  add(m.InterstitialReady.Subscribe([this] { DebugLog("interstitial ready"); }, "AdsManager", "InterstitialReady"));
  add(m.InterstitialLoadFailed.Subscribe([this](const std::string& e) { DebugLog("interstitial load failed: " + e); },
                                         "AdsManager", "InterstitialLoadFailed"));
  // The platform's event carries no placement, so the one ShowInterstitial stored is reported.
  add(m.InterstitialShowSucceeded.Subscribe([this] { AdShown.Invoke(lastInterstitial_); }, "AdsManager",
                                            "InterstitialShowSucceeded"));
  add(m.InterstitialShowFailed.Subscribe([this](const std::string& e) { DebugLog("interstitial show failed: " + e); },
                                         "AdsManager", "InterstitialShowFailed"));
  add(m.InterstitialClicked.Subscribe([this] { AdClicked.Invoke(); }, "AdsManager", "InterstitialClicked"));
  add(m.InterstitialOpened.Subscribe([this] { DebugLog("interstitial opened"); }, "AdsManager", "InterstitialOpened"));
  // Closing one interstitial requests the next, so that a later ShowInterstitial can find it
  // ready.
  add(m.InterstitialClosed.Subscribe(
      [this] {
        DebugLog("interstitial closed");
        mediation_->LoadInterstitial();
      },
      "AdsManager", "InterstitialClosed"));
  add(m.RewardedVideoOpened.Subscribe([this] { DebugLog("video opened"); }, "AdsManager", "RewardedVideoOpened"));
  add(m.RewardedVideoClosed.Subscribe([this] { DebugLog("video closed"); }, "AdsManager", "RewardedVideoClosed"));
  add(m.RewardedVideoStarted.Subscribe([this] { DebugLog("video started"); }, "AdsManager", "RewardedVideoStarted"));
  add(m.RewardedVideoEnded.Subscribe([this] { DebugLog("video ended"); }, "AdsManager", "RewardedVideoEnded"));
  add(m.RewardedVideoAvailabilityChanged.Subscribe(
      [this](bool available) {
        DebugLog(std::string("video availability: ") + (available ? "true" : "false"));
        rvAvailable_ = available;
      },
      "AdsManager", "RewardedVideoAvailabilityChanged"));
  add(m.RewardedVideoRewarded.Subscribe([this](const std::optional<std::string>& p) { OnRewarded(p); }, "AdsManager",
                                        "RewardedVideoRewarded"));
  add(m.RewardedVideoShowFailed.Subscribe([this](const std::string& e) { OnShowFailed(e); }, "AdsManager",
                                          "RewardedVideoShowFailed"));
  DebugLog("start with key " + AppKey);
  // Initialising comes after the subscriptions, so that an event raised during it, such as a first
  // availability report, is not missed.
  m.Init(AppKey);
  m.ValidateIntegration();
  m.SetNetworkStateTracking(true);
  m.LoadInterstitial();
}

// With no settings received the current rests stay. Each key is applied on its own, so a missing
// one leaves its rest unchanged.
void AdsManager::OnRemoteConfig() {
  if (remoteConfig_ == nullptr || remoteConfig_->SettingCount() == 0) return;
  if (auto v = remoteConfig_->GetFloat(StartupRestKey)) StartupInterstitialRest = *v;
  if (auto v = remoteConfig_->GetFloat(RvRestKey)) RvToInterstitialRest = *v;
}

// A refused request returns without calling the callback, so a caller must not wait for an answer
// unless a video was available.
void AdsManager::ShowRV(std::function<void(bool)> callback, const std::string& placement) {
  if (!Deliver || !rvAvailable_ || mediation_ == nullptr) return;
  // Stored before the show call, since the platform may answer from inside it. A callback still
  // waiting from an earlier request is replaced and never answered.
  pending_ = std::move(callback);
  lastRvShow_ = frames_.RealtimeSinceStartup();
  mediation_->ShowRewardedVideo(placement);
  RVShown.Invoke(placement);
}

// The exchange empties pending_ before the callback runs, so a callback that calls ShowRV again
// does not have its new request cleared.
void AdsManager::OnRewarded(const std::optional<std::string>& placement) {
  DebugLog("video rewarded");
  // One outcome per request: a late second callback from the platform grants nothing more.
  if (auto callback = std::exchange(pending_, nullptr)) callback(true);
  if (placement) RVCompleted.Invoke(*placement);
}

void AdsManager::OnShowFailed(const std::string& error) {
  DebugLog("video show failed: " + error);
  if (auto callback = std::exchange(pending_, nullptr)) callback(false);
}

void AdsManager::ShowInterstitial(const std::string& placement) {
  if (!Deliver || mediation_ == nullptr) return;
  const double now = frames_.RealtimeSinceStartup();
  // Both rests must have passed. With rests of 30 and 240, a reset at 100 s and a video at 50 s,
  // the first ends at 130 s and the second at 290 s, so nothing shows before 290 s.
  if (now - mercyStart_ < StartupInterstitialRest || now - lastRvShow_ < RvToInterstitialRest) return;
  // When none is ready this call only starts a load; the request is not remembered and the caller
  // has to ask again.
  if (mediation_->IsInterstitialReady()) {
    // Set before the show call, because the success listener reads it and may run inside that
    // call.
    lastInterstitial_ = placement;
    mediation_->ShowInterstitial(placement);
  } else {
    mediation_->LoadInterstitial();
  }
}

void AdsManager::ResetStartupInterstitialRest() { mercyStart_ = frames_.RealtimeSinceStartup(); }

}  // namespace lido
