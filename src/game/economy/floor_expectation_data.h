// One simulated state of the event-pricing simulation: a floor at a level, its price, income and timing.
#pragma once

namespace lido {

struct FloorExpectationData {
  int Level = 0;
  double Price = 0.0;           // coins to reach Level
  double Revenues = 0.0;        // coins per second at Level
  double RemainingCoins = 0.0;  // simulated cash after paying Price, never below 0
  float LevelTime = 0.0f;       // seconds to earn the price of Level + 1
  float AccumulativeTime = 0.0f;
  float OptimalTime = 0.0f;  // AccumulativeTime plus the seconds to earn the next floor
  int Floor = 0;
};

}  // namespace lido
