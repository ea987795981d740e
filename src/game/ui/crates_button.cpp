/*
 * Turns the inventory's crate count into the button's texts and the box's pose. Refresh runs at
 * Start and on every BoxesChanged. The bounce needs no routine: Refresh stores its start time, and
 * PoseAt computes the pose from the clock when asked.
 */
#include "game/ui/crates_button.h"

#include <algorithm>
#include <cmath>

#include "core/brindle/frame_loop.h"
#include "game/progression/player_inventory.h"

namespace lido {

namespace {
// Grey blended halfway to white.
constexpr Color DimText{192, 192, 192, 255};
constexpr Color White{255, 255, 255, 255};

// Rises fast, then slows: 0 gives 0, 0.5 gives about 0.87, 1 gives 1. The max keeps the square
// root off negative values.
float EaseOutCirc(double t) {
  const double u = t - 1.0;
  return static_cast<float>(std::sqrt(std::max(0.0, 1.0 - u * u)));
}
}  // namespace

CratesButton::CratesButton(brindle::FrameLoop& frames, PlayerInventory& inventory)
    : frames_(frames), inventory_(inventory), buttonTextColor_(DimText) {}

void CratesButton::Start() {
  Refresh();
  boxesChanged_ = inventory_.BoxesChanged.Subscribe([this] { Refresh(); }, "CratesButton", "Refresh");
}

void CratesButton::Refresh() {
  const std::size_t crates = inventory_.Crates.size();
  // Read before available_ is overwritten: going from 0 to 1 crate starts the bounce, from 2 to 3
  // does not.
  const bool wasAvailable = available_;
  available_ = crates > 0;
  if (!available_) {
    countText_.clear();
    buttonText_ = NoCratesText;
    buttonTextColor_ = DimText;
    return;
  }
  countText_ = std::to_string(crates);
  buttonText_ = OpenText;
  buttonTextColor_ = White;
  // A bounce already running keeps its rhythm.
  if (!wasAvailable) bounceStart_ = frames_.RealtimeSinceStartup();
}

BoxPose CratesButton::Pose() const { return PoseAt(frames_.RealtimeSinceStartup()); }

// At 0.95 s after the start, 0.45 s of bouncing make 1.5 legs: halfway down, p about 0.87, offset
// about 21.7.
BoxPose CratesButton::PoseAt(double realTime) const {
  const double since = realTime - bounceStart_ - BounceDelay;
  if (!available_ || !(since > 0.0)) return {};
  const double legs = since / BounceLeg;
  const double whole = std::floor(legs);
  const double within = legs - whole;
  // Up on even legs, back down on odd ones.
  const bool up = std::fmod(whole, 2.0) == 0.0;
  const float p = EaseOutCirc(up ? within : 1.0 - within);
  return {BounceHeight * p, 1.0f + (BounceScaleX - 1.0f) * p, 1.0f + (BounceScaleY - 1.0f) * p,
          1.0f + (BounceScaleZ - 1.0f) * p};
}

}  // namespace lido
