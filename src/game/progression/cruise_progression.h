// The saved state of the cruise under way on one ship: destination, due time, happiness, event prices.
#pragma once

#include <string>
#include <vector>

#include "core/brindle/date_time.h"

namespace lido {

class CruiseProgression {
 public:
  int CruiseID = 0;
  std::string DestinationName;
  int ShipID = 0;
  int ArenaIndex = 0;
  brindle::DateTime DueTime{};  // local time of arrival
  float HappinessGathered = 0.0f;
  float HappinessRequirement = 0.0f;
  float HappinessCoinPentalyThreshold = 0.0f;
  std::vector<double> EventCosts;  // price of the 1st, 2nd, ... happiness event
  int ExpectedFloorAtCruiseEnd = 0;
  int EventsMade = 0;

  void SetEventsCost(std::vector<double> costs, int highestExpectedFloor);
  void ReduceDueTime(brindle::Milliseconds span) { DueTime -= span; }
  // Keeps the gathered happiness within 0 and the requirement.
  void AddHappiness(float delta);
  // The price of the next event; the last price repeats once the events outnumber the prices.
  // -1 when the cruise has no prices.
  double GetEventPrice() const;
  void IncreaseEventsMade();
};

}  // namespace lido
