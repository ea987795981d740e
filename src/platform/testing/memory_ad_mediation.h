// In-memory ad mediation: records the calls; the test raises the callbacks through the events.
#pragma once

#include <string>
#include <vector>

#include "platform/ad_mediation.h"

namespace lido::platform {

class MemoryAdMediation final : public IAdMediation {
 public:
  void Init(const std::string& key) override {
    appKey = key;
    ++initCount;
  }
  void ValidateIntegration() override { ++validateCount; }
  void SetNetworkStateTracking(bool on) override { networkStateTracking = on; }
  void LoadInterstitial() override { ++interstitialLoads; }
  bool IsInterstitialReady() const override { return interstitialReady; }
  void ShowInterstitial(const std::string& placement) override { interstitialsShown.push_back(placement); }
  void ShowRewardedVideo(const std::string& placement) override { rewardedVideosShown.push_back(placement); }
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }

  std::string appKey;
  int initCount = 0;
  int validateCount = 0;
  bool networkStateTracking = false;
  int interstitialLoads = 0;
  bool interstitialReady = false;
  std::vector<std::string> interstitialsShown;
  std::vector<std::string> rewardedVideosShown;
  std::vector<bool> pauses;
};

}  // namespace lido::platform
