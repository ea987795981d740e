// Two small appearance pieces: a scale that pops in whenever its object is enabled, and a bar that
// stretches with its fill.
#pragma once

#include <vector>

#include "core/brindle/routine.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

class ScaleAppearance {
 public:
  explicit ScaleAppearance(brindle::FrameLoop& frames, int subObjects = 0);
  ScaleAppearance(const ScaleAppearance&) = delete;
  ScaleAppearance& operator=(const ScaleAppearance&) = delete;

  // The object was enabled: an object scaled to zero stays hidden; otherwise it grows from 0 to 1,
  // and its sub-objects grow one after another over fullAppearanceDuration of real time.
  void OnEnable();
  void SetScale(float scale) { scale_ = scale; }

  float Scale() const { return scale_; }
  const std::vector<float>& SubScales() const { return subScales_; }
  bool IsAnimating() const { return host_.RunningCount() > 0; }

  // Scene settings.
  float duration = 0.33f;
  bool easeBack = true;
  bool ignoreTimeScale = false;
  float fullAppearanceDuration = 0.5f;

 private:
  brindle::Routine Grow(float* scale);
  brindle::Routine GrowSubObjects();

  float scale_ = 1.0f;
  std::vector<float> subScales_;
  brindle::RoutineHost host_;
};

class ProgressBarStretch {
 public:
  // The start handler: the rectangle's width becomes the base width and the fill 0.
  void Start(float rectangleWidth) {
    baseWidth_ = rectangleWidth;
    SetFill(0.0f);
  }
  void SetFill(float fill) { width_ = baseWidth_ * fill; }

  float BaseWidth() const { return baseWidth_; }
  float Width() const { return width_; }

 private:
  float baseWidth_ = 0.0f;
  float width_ = 0.0f;
};

}  // namespace lido
