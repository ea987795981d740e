// The cruise event-price simulation: how the player would grow the ship floor by floor during a cruise.
#pragma once

#include <optional>
#include <vector>

#include "game/economy/floor_expectation_data.h"

namespace lido {

// What the simulation starts from: the selected ship's highest commercial floor, the coins and the
// cruise's length.
struct EventPricingStart {
  int MinutesDuration = 0;
  int Level = 1;  // of the highest commercial floor
  int Floor = 2;  // its index, at least 2
  double Cash = 0.0;
  bool DidHappiness = true;  // the tutorial's happiness step; before it the first event is free
};

struct EventPricingResult {
  std::vector<double> Prices;  // one per happiness event
  int HighestFloorExpected = 0;
};

namespace event_pricing {

inline constexpr int kStatesPerFloor = 50;
inline constexpr int kMaxFloors = 100;
inline constexpr int kMaxFloorIndex = 200000;

// Happiness events of a cruise by its length in minutes.
int EventsRequirement(int minutesDuration);

// Seconds of the expected floor's income that one event costs, ten times over: 20 at 10
// minutes up to 240 at a day, to the nearest integer (halves to even).
int PriceFactor(float cruiseSeconds);

// The floor's best state (smallest OptimalTime, earliest among equals); appends the floor's
// states up to it to the running table.
FloorExpectationData AddFloorExpectaionsAndSplit(std::vector<FloorExpectationData>& expectationsTable,
                                                 const std::vector<FloorExpectationData>& expectionTableForFloor);

// The first state whose RemainingCoins is 0, or none.
std::optional<FloorExpectationData> GetFloorWithNoCoins(const std::vector<FloorExpectationData>& expectionTableForFloor);

// The last state whose AccumulativeTime is at most requiredTime, walking from the first and
// stopping at the first above it (the last state when none is above, after a debug line).
FloorExpectationData GetExpectationsFloorByTime(const std::vector<FloorExpectationData>& expectationsTable,
                                                float requiredTime);

// 50 states of one floor from `level` on. `prices` gives the coin price of reaching a level on
// that floor (Price(level)), and its income per second (Revenue(level)); `nextFloorPrice` is the
// purchase price of the floor above.
template <typename FloorFormulas>
std::vector<FloorExpectationData> CreateExpectationsTable(const FloorFormulas& formulas, int level, int floor,
                                                          float lastOptimalTime, double playerCash,
                                                          double nextFloorPrice) {
  std::vector<FloorExpectationData> table;
  table.reserve(kStatesPerFloor);
  double cash = playerCash;
  // The next level's price of one state is the price of the state after it: each is asked once.
  double price = formulas.Price(level);
  for (int i = 0; i < kStatesPerFloor; ++i) {
    FloorExpectationData r;
    r.Level = level + i;
    r.Floor = floor;
    r.Price = price;
    cash -= r.Price;
    r.RemainingCoins = cash > 0.0 ? cash : 0.0;
    r.Revenues = formulas.Revenue(level + i);
    price = formulas.Price(level + i + 1);
    r.LevelTime = static_cast<float>(price / r.Revenues);
    r.AccumulativeTime = i == 0 ? lastOptimalTime : table.back().AccumulativeTime + r.LevelTime;
    r.OptimalTime = r.AccumulativeTime + static_cast<float>(nextFloorPrice / r.Revenues);
    table.push_back(r);
  }
  return table;
}

// The whole simulation. `economy.ForFloor(floor)` gives the floor's formulas (as above);
// `economy.PurchasePrice(floor)` a floor's purchase price; `economy.Revenue(level, floor)` an
// income per second.
template <typename EconomyFormulas>
EventPricingResult GenerateEventsPricing(const EconomyFormulas& economy, const EventPricingStart& start);

}  // namespace event_pricing
}  // namespace lido

#include "game/economy/event_pricing_impl.h"
