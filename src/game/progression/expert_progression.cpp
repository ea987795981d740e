/*
 * Raises an expert's level and carries surplus cards over: 5 held with 2 needed leaves 3.
 */
#include "game/progression/expert_progression.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/progression/saturating.h"

namespace lido {

void ExpertProgression::LevelUp(int amountForNextLevel) {
  Level = SaturatingAdd(Level, 1);
  // Subtracted in 64 bits, so extreme values can't overflow.
  const std::int64_t left = static_cast<std::int64_t>(Amount) - AmountToNextLevel;
  Amount = static_cast<int>(std::clamp<std::int64_t>(left, 0, std::numeric_limits<int>::max()));
  AmountToNextLevel = amountForNextLevel;
}

}  // namespace lido
