// The cover over a floor's or the elevator's overlay, which the tutorial lifts with an animation.
#pragma once

#include <functional>

#include "core/brindle/routine.h"
#include "game/ui/availability_button.h"

namespace lido {

class OverlayBlocker {
 public:
  // cover and host belong to the overlay that holds this blocker and outlive its use.
  OverlayBlocker(brindle::RoutineHost& host, AvailabilityButton& cover, float liftDuration)
      : host_(host), cover_(cover), liftDuration_(liftDuration) {}

  // Covering is immediate and at full height; uncovering a shown cover shrinks it over the lift
  // duration (game time), hides it and then runs onLifted. Either stops a lift under way.
  void Set(bool block, std::function<void()> onLifted);
  // The cover's height as a share of its full size (it shrinks towards its top edge).
  float Height() const { return height_; }

 private:
  brindle::Routine Lift(std::function<void()> onLifted);

  brindle::RoutineHost& host_;
  AvailabilityButton& cover_;
  float liftDuration_;
  float height_ = 1.0f;
  brindle::RoutineHandle lift_;
};

}  // namespace lido
