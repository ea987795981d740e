// Ad-mediation service: rewarded videos and interstitials by placement, with its callbacks as events.
#pragma once

#include <optional>
#include <string>

#include "core/brindle/event.h"

namespace lido::platform {

class IAdMediation {
 public:
  virtual ~IAdMediation() = default;

  virtual void Init(const std::string& appKey) = 0;
  virtual void ValidateIntegration() = 0;
  virtual void SetNetworkStateTracking(bool on) = 0;
  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;
  virtual void ShowRewardedVideo(const std::string& placement) = 0;
  virtual void OnApplicationPause(bool paused) = 0;

  // Raised on the main thread.
  brindle::Event<> InterstitialReady;
  brindle::Event<std::string> InterstitialLoadFailed;
  brindle::Event<> InterstitialShowSucceeded;
  brindle::Event<std::string> InterstitialShowFailed;
  brindle::Event<> InterstitialClicked;
  brindle::Event<> InterstitialOpened;
  brindle::Event<> InterstitialClosed;
  brindle::Event<> RewardedVideoOpened;
  brindle::Event<> RewardedVideoClosed;
  brindle::Event<bool> RewardedVideoAvailabilityChanged;
  brindle::Event<> RewardedVideoStarted;
  brindle::Event<> RewardedVideoEnded;
  // The placement's name when the service passed a placement.
  brindle::Event<std::optional<std::string>> RewardedVideoRewarded;
  brindle::Event<std::string> RewardedVideoShowFailed;
};

}  // namespace lido::platform
