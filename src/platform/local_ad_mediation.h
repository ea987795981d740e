// Ad mediation without an ad network: a rewarded video waits until a front-end or a script ends it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ad_mediation.h"

namespace lido::platform {

// One video at a time: while one is pending no other is available, as a network's player is busy.
// Interstitials are always ready once loaded and close as soon as they are shown.
class LocalAdMediation final : public IAdMediation {
 public:
  static constexpr const char* SkippedError = "the video was skipped";

  void Init(const std::string&) override {
    if (initialised_) return;
    initialised_ = true;
    RewardedVideoAvailabilityChanged.Invoke(true);
  }
  void ValidateIntegration() override {}
  void SetNetworkStateTracking(bool) override {}
  void LoadInterstitial() override { interstitialLoaded_ = true; }
  bool IsInterstitialReady() const override { return interstitialLoaded_; }
  void ShowInterstitial(const std::string& placement) override {
    if (!interstitialLoaded_) {
      InterstitialShowFailed.Invoke("no interstitial loaded");
      return;
    }
    interstitialLoaded_ = false;
    InterstitialsShown.push_back(placement);
    InterstitialOpened.Invoke();
    InterstitialShowSucceeded.Invoke();
    InterstitialClosed.Invoke();
  }
  void ShowRewardedVideo(const std::string& placement) override {
    if (!initialised_ || pending_) {
      RewardedVideoShowFailed.Invoke("a video is playing already");
      return;
    }
    pending_ = placement;
    RewardedVideoAvailabilityChanged.Invoke(false);
    RewardedVideoOpened.Invoke();
    RewardedVideoStarted.Invoke();
  }
  void OnApplicationPause(bool) override {}

  // The placement of the video being shown, or none.
  const std::optional<std::string>& Pending() const { return pending_; }

  // The pending video was watched to its end: its reward, then it closes. False when none is pending.
  bool Complete() {
    if (!pending_) return false;
    const std::string placement = *std::exchange(pending_, std::nullopt);
    RewardedVideoEnded.Invoke();
    RewardedVideoRewarded.Invoke(placement);
    RewardedVideoClosed.Invoke();
    RewardedVideoAvailabilityChanged.Invoke(true);
    return true;
  }
  // The pending video was skipped or broke off: no reward. False when none is pending.
  bool Fail() {
    if (!pending_) return false;
    pending_.reset();
    RewardedVideoShowFailed.Invoke(SkippedError);
    RewardedVideoClosed.Invoke();
    RewardedVideoAvailabilityChanged.Invoke(true);
    return true;
  }

  std::vector<std::string> InterstitialsShown;

 private:
  bool initialised_ = false;
  bool interstitialLoaded_ = false;
  std::optional<std::string> pending_;
};

}  // namespace lido::platform
