/*
 * Holds small calculations for event prices: a required event count and a price factor, both from
 * a duration, and selections from tables of FloorExpectationData. The selections return copies,
 * and an empty table gives a default entry or no value.
 */
#include "game/economy/event_pricing.h"

#include "core/brindle/console.h"
#include "game/economy/number_conversion.h"

namespace lido::event_pricing {

int EventsRequirement(int minutesDuration) {
  if (minutesDuration < 16) return 4;
  if (minutesDuration <= 30) return 6;
  if (minutesDuration <= 60) return 8;
  if (minutesDuration <= 240) return 10;
  if (minutesDuration <= 480) return 11;
  if (minutesDuration <= 720) return 12;
  return 14;
}

int PriceFactor(float cruiseSeconds) {
  // Linear in minutes and not clamped: 10 minutes give 20, 120 give about 36.9 and so 37, and 1440
  // give 240.
  const float f = ((cruiseSeconds / 60.0f - 10.0f) / 1430.0f) * 220.0f + 20.0f;
  return RoundHalfEvenToInt(f);
}

FloorExpectationData AddFloorExpectaionsAndSplit(std::vector<FloorExpectationData>& expectationsTable,
                                                 const std::vector<FloorExpectationData>& expectionTableForFloor) {
  if (expectionTableForFloor.empty()) return FloorExpectationData{};
  std::size_t best = 0;
  // The strict comparison keeps the earliest of equal times: for 9, 7, 7, 8 the first two entries
  // are appended and the second is returned.
  for (std::size_t k = 1; k < expectionTableForFloor.size(); ++k)
    if (expectionTableForFloor[k].OptimalTime < expectionTableForFloor[best].OptimalTime) best = k;
  expectationsTable.insert(expectationsTable.end(), expectionTableForFloor.begin(),
                           expectionTableForFloor.begin() + static_cast<std::ptrdiff_t>(best) + 1);
  return expectionTableForFloor[best];
}

std::optional<FloorExpectationData> GetFloorWithNoCoins(const std::vector<FloorExpectationData>& expectionTableForFloor) {
  for (const auto& state : expectionTableForFloor)
    if (state.RemainingCoins == 0.0) return state;
  return std::nullopt;
}

FloorExpectationData GetExpectationsFloorByTime(const std::vector<FloorExpectationData>& expectationsTable,
                                                float requiredTime) {
  if (expectationsTable.empty()) return FloorExpectationData{};
  FloorExpectationData result = expectationsTable.back();
  for (const auto& state : expectationsTable) {
    // Relies on accumulated times that rise through the table: with 10, 20, 30 and a required 25,
    // the entry at 20 is returned.
    if (state.AccumulativeTime > requiredTime) return result;
    result = state;
  }
  brindle::Debug::Log("Shouldn't happen - all accumulative times in the table have not reached cruise time");
  return expectationsTable.back();
}

}  // namespace lido::event_pricing
