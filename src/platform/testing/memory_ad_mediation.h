// In-memory ad mediation: records the calls; the test raises the callbacks through the events.
#pragma once

#include <string>
#include <vector>

#include "platform/ad_mediation.h"

namespace lido::platform {

// Showing, loading and pausing only leave a trace in the public fields. No event is raised from
// here, so code that waits for a close or a reward stays waiting until the test invokes that event
// itself.
class MemoryAdMediation final : public IAdMediation {
 public:
  void Init(const std::string& key) override {
    AppKey = key;
    ++InitCount;
  }
  void ValidateIntegration() override { ++ValidateCount; }
  void SetNetworkStateTracking(bool on) override { NetworkStateTracking = on; }
  // Loading does not make an interstitial ready; the test sets HasInterstitial for that.
  void LoadInterstitial() override { ++InterstitialLoads; }
  bool IsInterstitialReady() const override { return HasInterstitial; }
  // HasInterstitial stays as it was, so readiness survives a show until the test clears it.
  void ShowInterstitial(const std::string& placement) override { InterstitialsShown.push_back(placement); }
  void ShowRewardedVideo(const std::string& placement) override { RewardedVideosShown.push_back(placement); }
  void OnApplicationPause(bool paused) override { Pauses.push_back(paused); }

  std::string AppKey;
  int InitCount = 0;
  int ValidateCount = 0;
  bool NetworkStateTracking = false;
  int InterstitialLoads = 0;
  bool HasInterstitial = false;
  std::vector<std::string> InterstitialsShown;
  std::vector<std::string> RewardedVideosShown;
  std::vector<bool> Pauses;
};

}  // namespace lido::platform
