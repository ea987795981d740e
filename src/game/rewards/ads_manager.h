// The game's one service over the ad-mediation platform: rewarded videos for a placement with their
// outcome, paced interstitials, the remote pacing settings.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "game/cruises/rewarded_videos.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

namespace platform {
class IAdMediation;
class IRemoteConfig;
}  // namespace platform

struct GameEvents;

namespace PlacementID {
inline constexpr const char* HappinessEvent = "HappinessEvent";
inline constexpr const char* DefaultRewardedVideo = "DefaultRewardedVideo";
}  // namespace PlacementID

// Lifecycle: built on the scene's frame loop (its real time paces interstitials), started once,
// destroyed with the scene (its listeners leave the platform's events). Without a platform service
// nothing is ever available or shown.
class AdsManager final : public IRewardedVideos {
 public:
  static constexpr const char* StartupRestKey = "Ads_StartupInterstitialRest";
  static constexpr const char* RvRestKey = "Ads_RvToInterstitialRest";

  // Either service may be missing; neither is owned.
  AdsManager(brindle::FrameLoop& frames, platform::IAdMediation* mediation, platform::IRemoteConfig* remoteConfig,
             GameEvents& events);
  ~AdsManager() override;
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

  // Attaches to the platform's callbacks, initialises it, loads the first interstitial and waits
  // for the remote settings.
  void Start();

  bool IsRVAvailable() const override { return rvAvailable_; }
  void ShowRV(std::function<void(bool)> callback, const std::string& placement) override;
  void ShowInterstitial(const std::string& placement);
  void ResetStartupInterstitialRest();

  // Raised for analytics.
  brindle::Event<std::string> RVShown;
  brindle::Event<std::string> RVCompleted;
  brindle::Event<std::string> AdShown;
  brindle::Event<> AdClicked;

  // Settings (the debug panel toggles Deliver; remote settings override the two rests).
  std::string AppKey = "local";
  bool DebugPrint = false;
  bool Deliver = true;
  float StartupInterstitialRest = 30.0f;
  float RvToInterstitialRest = 240.0f;

  bool IsStarted() const { return started_; }
  const std::string& LastInterstitialPlacement() const { return lastInterstitial_; }

 private:
  void DebugLog(const std::string& line) const;
  void OnRemoteConfig();
  void OnRewarded(const std::optional<std::string>& placement);
  void OnShowFailed(const std::string& error);

  brindle::FrameLoop& frames_;
  platform::IAdMediation* mediation_;
  platform::IRemoteConfig* remoteConfig_;
  GameEvents& events_;
  bool started_ = false;
  bool rvAvailable_ = false;  // until the platform reports
  // Seconds of real time since start-up; the mercy's start stays 0 until reset.
  double lastRvShow_ = 0.0;
  double mercyStart_ = 0.0;
  std::string lastInterstitial_;
  std::function<void(bool)> pending_;
  std::vector<brindle::Subscription> subscriptions_;
};

}  // namespace lido
