// The simulation loop of GenerateEventsPricing, shared by the plain and the table-driven economy.
#pragma once

#include <algorithm>

#include "core/brindle/console.h"
#include "game/economy/event_pricing.h"
#include "game/economy/number_conversion.h"

namespace lido::event_pricing {

// Simulates the ship's growth in two phases, then reads the event prices off it. The first phase
// spends the starting coins floor by floor; if they run out, the loop restarts from the state
// where that happened, with an empty table and the clock at zero. The second runs on income alone
// until a floor's best time passes the cruise's end. The floor cap ends either phase.
template <typename EconomyFormulas>
EventPricingResult GenerateEventsPricing(const EconomyFormulas& economy, const EventPricingStart& start) {
  const int n = EventsRequirement(start.MinutesDuration);
  const float cruiseSeconds = static_cast<float>(start.MinutesDuration) * 60.0f;

  int level = start.Level;
  int floor = std::clamp(start.Floor, 2, kMaxFloorIndex);
  double cash = start.Cash;
  bool earning = false;
  std::vector<FloorExpectationData> table;

  int i = 0;
  float lastOptimal = 0.0f;
  for (;;) {
    brindle::Debug::Log("Expecting to add another floor");
    const int tableFloor = floor + i;
    const auto formulas = economy.ForFloor(tableFloor);
    const auto floorTable = CreateExpectationsTable(formulas, i == 0 ? level : 1, tableFloor, lastOptimal, cash,
                                                    economy.PurchasePrice(tableFloor + 1));
    const FloorExpectationData best = AddFloorExpectaionsAndSplit(table, floorTable);
    const std::optional<FloorExpectationData> broke = GetFloorWithNoCoins(floorTable);
    lastOptimal = best.OptimalTime;
    cash = best.RemainingCoins;
    // Happens at most once, since earning stays set. Clearing the table and lastOptimal keeps the
    // spending phase's seconds out of the later lookup by time.
    if (!earning && broke && cash == 0.0) {
      table.clear();
      floor = broke->Floor;
      level = broke->Level;
      earning = true;
      i = 0;
      lastOptimal = 0.0f;
      continue;
    }
    if (earning && best.OptimalTime > cruiseSeconds) break;
    if (i == kMaxFloors - 1) break;
    ++i;
  }

  EventPricingResult result;
  result.HighestFloorExpected = i + 1;
  const double factor = PriceFactor(cruiseSeconds);
  const double tenth = static_cast<double>(0.1f);
  result.Prices.reserve(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) {
    // With 600 seconds and n at 3 the moments are 200, 400 and 600.
    const float at = (cruiseSeconds / static_cast<float>(n)) * static_cast<float>(j);
    const FloorExpectationData s = GetExpectationsFloorByTime(table, at);
    // An income of 50 with a factor of 20 gives about 100 coins, two seconds' worth.
    result.Prices.push_back(economy.Revenue(s.Level, s.Floor) * tenth * factor);
  }
  if (!start.DidHappiness && !result.Prices.empty()) result.Prices.front() = 0.0;
  return result;
}

}  // namespace lido::event_pricing
