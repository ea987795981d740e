// What an upgrade and a new floor cost: the prices, how many levels the coins cover, the milestone gem.
#pragma once

#include "game/data/enums.h"

namespace lido {

class EconomyManager;

enum class UpgradePower { x1 = 0, x10 = 1, x50 = 2, MAX = 3 };

// What is being upgraded, as the prices see it.
struct UpgradeSubject {
  RoomCategory Category = RoomCategory::Commercial;
  int Floor = 1;
  int Level = 1;
  // The room's upgrade discount; 1 for none (the elevator has none).
  float Discount = 1.0f;
};

// The coins and gems the empty floor costs.
struct FloorPrice {
  double Coins = 0.0;
  int Gems = 0;
};

namespace upgrade_rules {

// Levels one MAX tap may buy at most.
inline constexpr int MaxAffordableLevels = 1000;

// The price of the next `levels` levels from the subject's level, the discount applied once to the sum.
double PriceOfLevels(const EconomyManager& economy, const UpgradeSubject& subject, int levels);
// The largest number of levels (at most MaxAffordableLevels) whose prices leave a positive balance.
int AffordableCount(const EconomyManager& economy, const UpgradeSubject& subject, double coins);
// Whether the power's button takes a tap with that affordable count.
bool PowerAvailable(UpgradePower power, int affordable);
// The levels a tap with that power buys.
int LevelsOf(UpgradePower power, int affordable);
// The level after buying `levels` levels, saturating at the int range.
int LevelAfter(int level, int levels);
// Whether a tap from `from` to `to` earns the milestone gem (one per tap, however many it passes).
bool EarnsMilestoneGem(const EconomyManager& economy, RoomCategory category, int from, int to);
// The empty floor's price, the ship's discount on new decks applied.
FloorPrice PriceOfNewFloor(const EconomyManager& economy, int floor);

}  // namespace upgrade_rules
}  // namespace lido
