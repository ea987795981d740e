// Where an interface element floats in the world: over a followed holder, or at a point placed once.
#pragma once

#include <functional>
#include <optional>

#include "core/brindle/math.h"

namespace lido {

class UITransformFollowerBase {
 public:
  virtual ~UITransformFollowerBase() = default;

  // Follows a holder: its position and vertical scale are read whenever the anchor is asked for.
  void FollowHolder(std::function<brindle::Vec3()> holderPosition, float holderScaleY = 1.0f) {
    holderPosition_ = std::move(holderPosition);
    holderScaleY_ = holderScaleY;
    worldPoint_.reset();
  }
  // Without a holder: placed once at a world point.
  void PlaceAt(brindle::Vec3 worldPoint) {
    holderPosition_ = nullptr;
    worldPoint_ = worldPoint;
  }
  bool HasHolder() const { return static_cast<bool>(holderPosition_); }

  // The world point a front-end maps through the main camera into the interface camera; none when the
  // element was never placed.
  std::optional<brindle::Vec3> WorldAnchor() const {
    if (holderPosition_) {
      brindle::Vec3 p = holderPosition_() + brindle::Vec3{0.0f, holderScaleY_ * scaleToOffset, 0.0f} + offset;
      if (snapToFront) p.z = 0.0f;
      return p;
    }
    return worldPoint_;
  }

  // Scene settings.
  brindle::Vec3 offset{};
  bool snapToFront = false;
  float scaleToOffset = 1.0f;
  bool holderBased = false;

 private:
  std::function<brindle::Vec3()> holderPosition_;
  float holderScaleY_ = 1.0f;
  std::optional<brindle::Vec3> worldPoint_;
};

}  // namespace lido
