// A frame-stepped progress report from 0 to 1 over a duration of game time.
#pragma once

#include <functional>

#include "core/brindle/routine.h"

namespace brindle {

class AnimationUtils {
 public:
  // Reports t / duration each frame and 1 at the end. The routine's end marks completion: callers
  // co_await it; onComplete is kept for callers' symmetry and is not run.
  static Routine EvalueteValue(float duration, std::function<void(float)> onProgress,
                               std::function<void()> onComplete = {});
};

}  // namespace brindle
