// Rewarded videos as the game's offers see them: whether one can be shown, and showing one for a placement.
#pragma once

#include <functional>
#include <string>

namespace lido {

class IRewardedVideos {
 public:
  virtual ~IRewardedVideos() = default;
  virtual bool IsRVAvailable() const = 0;
  // The callback gets true once the video was watched to its reward, false when it failed; a request
  // while no video is available is dropped without a call.
  virtual void ShowRV(std::function<void(bool)> callback, const std::string& placement) = 0;
};

// A device without videos: nothing can be shown, so video offers stay unavailable (tests' stand-in).
class NoRewardedVideos final : public IRewardedVideos {
 public:
  bool IsRVAvailable() const override { return false; }
  void ShowRV(std::function<void(bool)>, const std::string&) override {}
};

}  // namespace lido
