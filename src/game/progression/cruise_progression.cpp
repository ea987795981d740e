/*
 * Changes the saved cruise record within its limits; the count of events made selects the price of
 * the next one.
 */
#include "game/progression/cruise_progression.h"

#include <algorithm>
#include <cmath>

#include "game/progression/saturating.h"

namespace lido {

void CruiseProgression::SetEventsCost(std::vector<double> costs, int highestExpectedFloor) {
  EventCosts = std::move(costs);
  ExpectedFloorAtCruiseEnd = highestExpectedFloor;
}

void CruiseProgression::AddHappiness(float delta) {
  // A NaN would survive the clamp and make the record unwritable.
  if (std::isnan(delta)) return;
  // With a requirement of 100, 95 + 10 stops at 100. A negative requirement counts as 0, since
  // clamp needs ordered bounds.
  HappinessGathered = std::clamp(HappinessGathered + delta, 0.0f, std::max(0.0f, HappinessRequirement));
}

double CruiseProgression::GetEventPrice() const {
  if (EventCosts.empty()) return -1.0;
  const int last = static_cast<int>(EventCosts.size()) - 1;
  // With three prices, counts 0, 1 and 2 pick each in turn and 5 picks the third.
  return EventCosts[static_cast<std::size_t>(std::clamp(EventsMade, 0, last))];
}

void CruiseProgression::IncreaseEventsMade() { EventsMade = SaturatingAdd(EventsMade, 1); }

}  // namespace lido
