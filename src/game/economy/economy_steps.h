// The single steps of the economy's formulas, shared by the plain and the table-driven computations.
#pragma once

#include <cmath>
#include <vector>

#include "game/data/economy_meta.h"

namespace lido::economy_steps {

// 3^S as one factor (exact for every ship index a fleet can have).
inline double ShipFactor(int selectedShip) {
  double factor = 1.0;
  for (int s = 0; s < selectedShip; ++s) factor *= 3.0;
  return factor;
}

// Ship 0's floor 2 grows with its own A1 and A2.
inline bool IsFirstFloorFirstShip(int selectedShip, int floor) { return selectedShip == 0 && floor == 2; }

// The floor-step entry of step i for the value and speed multipliers: entry i while another one
// follows it, then a wrap over the last five entries. Lists shorter than five wrap over all.
inline std::size_t FloorStepEntry(int step, std::size_t count) {
  if (static_cast<std::size_t>(step) + 1 < count) return static_cast<std::size_t>(step);
  const std::size_t period = count < 5 ? count : 5;
  return count - period + static_cast<std::size_t>(step) % period;
}

// The same for the price multiplier, whose wrap follows the level being priced.
inline std::size_t FloorPriceStepEntry(int step, std::size_t count, int roomLevel) {
  if (static_cast<std::size_t>(step) + 1 < count) return static_cast<std::size_t>(step);
  const int period = count < 5 ? static_cast<int>(count) : 5;
  const int wrap = ((roomLevel % period) + period) % period;
  return count - static_cast<std::size_t>(period) + static_cast<std::size_t>(wrap);
}

// The level's residue that selects the price multiplier's wrap entry.
inline int PriceResidue(int roomLevel) { return ((roomLevel % 5) + 5) % 5; }

// Coins per second of N workers who each serve C coins at speed Sp and travel T seconds.
inline double Revenue(double coinsPerCycle, double serviceSpeed, double travel, int workers, float incomeMultiplier) {
  const double k = incomeMultiplier;
  const double ck = coinsPerCycle * k;
  const double sk = serviceSpeed * k;
  const double product = ck * sk * static_cast<double>(workers);
  if (std::isfinite(product)) return product / (ck + sk * travel);
  // The same quotient divided through by sk, for values whose product alone would overflow.
  return static_cast<double>(workers) * ck / (ck / sk + travel);
}

// The elevator's trip up a ship of `roomCount` rooms and back at `speed`.
inline double ElevatorTripTime(int roomCount, double speed) {
  const float distance = static_cast<float>(roomCount - 1) * 2.0f;
  return static_cast<double>(distance) / speed;
}

}  // namespace lido::economy_steps
