// The pulse of a counter or an icon: up to a larger scale at once, then eased back to its base scale.
#pragma once

#include <functional>

#include "core/brindle/frame_loop.h"
#include "core/brindle/routine.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

class HitScaler {
 public:
  // The base scale is the element's scale when the scaler is made.
  explicit HitScaler(brindle::FrameLoop& frames, float baseScale = 1.0f);
  HitScaler(const HitScaler&) = delete;
  HitScaler& operator=(const HitScaler&) = delete;

  // The force is not used: every hit pulses alike. A hit during a pulse starts it again.
  void Hit(float force = 1.0f);

  float Scale() const { return scale_; }
  float BaseScale() const { return base_; }
  bool IsPulsing() const { return pulse_.IsRunning() || settle_.Armed(); }
  int Hits() const { return hits_; }

  // Scene settings. The custom curve maps the time fraction 0..1 to the way back (0 at the peak, 1 at base).
  float hitSize = 1.1f;
  float animationTime = 0.1f;
  bool useCustomCurve = false;
  std::function<float(float)> customCurve;

 private:
  brindle::Routine Back(float from);
  // Headless, a plain pulse is its start and, its time later, the base: a timer does that without a routine.
  bool SettlesByTimer() const;

  brindle::FrameLoop& frames_;
  float base_;
  float scale_;
  int hits_ = 0;
  brindle::Timer settle_;
  brindle::RoutineHost host_;
  brindle::RoutineHandle pulse_;
};

}  // namespace lido
