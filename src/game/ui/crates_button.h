// The crates button: how many crates wait, whether it opens one, and its box's bounce.
#pragma once

#include <string>

#include "core/brindle/event.h"
#include "game/data/color.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

class PlayerInventory;

// The box's offset and scale at a moment of its bounce.
struct BoxPose {
  float OffsetY = 0.0f;
  float ScaleX = 1.0f;
  float ScaleY = 1.0f;
  float ScaleZ = 1.0f;
};

// Lifecycle: Start once (refreshes, then follows the inventory's crates); destroyed with the scene.
class CratesButton {
 public:
  static constexpr float BounceHeight = 25.0f;
  static constexpr float BounceScaleX = 0.85f;
  static constexpr float BounceScaleY = 1.15f;
  static constexpr float BounceScaleZ = 0.95f;
  static constexpr double BounceLeg = 0.3;     // real seconds, each way
  static constexpr double BounceDelay = 0.5;   // real seconds before the first leg
  static constexpr const char* OpenText = "OPEN";
  static constexpr const char* NoCratesText = "NO CRATES";

  CratesButton(brindle::FrameLoop& frames, PlayerInventory& inventory);
  CratesButton(const CratesButton&) = delete;
  CratesButton& operator=(const CratesButton&) = delete;

  void Start();
  void Refresh();

  bool IsAvailable() const { return available_; }
  const std::string& CountText() const { return countText_; }
  const std::string& ButtonText() const { return buttonText_; }
  Color ButtonTextColor() const { return buttonTextColor_; }
  bool BadgeShown() const { return available_; }
  bool Bouncing() const { return available_; }
  // The box at this moment of real time: still without crates, else bouncing back and forth.
  BoxPose Pose() const;
  BoxPose PoseAt(double realTime) const;

 private:
  brindle::FrameLoop& frames_;
  PlayerInventory& inventory_;
  bool available_ = false;
  std::string countText_;
  std::string buttonText_ = NoCratesText;
  Color buttonTextColor_;
  double bounceStart_ = 0.0;
  brindle::Subscription boxesChanged_;
};

}  // namespace lido
