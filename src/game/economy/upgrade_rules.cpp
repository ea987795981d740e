/*
 * Answers what an upgrade tap costs and buys, with the prices themselves coming from
 * EconomyManager. AffordableCount walks level by level, and its result feeds PowerAvailable and
 * LevelsOf. Nothing here keeps state or spends coins.
 */
#include "game/economy/upgrade_rules.h"

#include <algorithm>
#include <limits>

#include "game/data/economy_meta.h"
#include "game/economy/economy_manager.h"

namespace lido::upgrade_rules {

namespace {

double PriceOfLevel(const EconomyManager& economy, const UpgradeSubject& subject, int level) {
  // No amount of coins buys a level past the highest, so no value past it is ever reached.
  if (level > kMaxRoomLevel) return std::numeric_limits<double>::infinity();
  return economy.GetFloorUpgradePrice(subject.Category, subject.Floor, level);
}

double Discounted(const EconomyManager& economy, const UpgradeSubject& subject, double price) {
  if (subject.Discount == 1.0f) return price;
  return economy.ApplyDiscount(price, subject.Discount);
}

}  // namespace

double PriceOfLevels(const EconomyManager& economy, const UpgradeSubject& subject, int levels) {
  double sum = 0.0;
  // Starts at the level after the subject's, as the present one is already paid for; a count of 0
  // sums to 0.
  for (int j = 1; j <= levels; ++j) sum += PriceOfLevel(economy, subject, LevelAfter(subject.Level, j));
  return Discounted(economy, subject, sum);
}

int AffordableCount(const EconomyManager& economy, const UpgradeSubject& subject, double coins) {
  for (int j = 1; j <= MaxAffordableLevels; ++j) {
    // Each level is discounted by itself here. With 100 coins and prices of 30, 30 and 40 the
    // third leaves exactly 0, so the count is 2.
    coins -= Discounted(economy, subject, PriceOfLevel(economy, subject, LevelAfter(subject.Level, j)));
    // Written so that a price that is not a number also stops the walk.
    if (!(coins > 0.0)) return j - 1;
  }
  return MaxAffordableLevels;
}

bool PowerAvailable(UpgradePower power, int affordable) {
  switch (power) {
    case UpgradePower::x1: return affordable > 0;
    case UpgradePower::x10: return affordable >= 10;
    case UpgradePower::x50: return affordable >= 50;
    // With one affordable level MAX would buy the same as x1.
    case UpgradePower::MAX: return affordable >= 2;
  }
  return false;
}

int LevelsOf(UpgradePower power, int affordable) {
  switch (power) {
    case UpgradePower::x1: return 1;
    // Fixed powers ignore the affordable count, so PowerAvailable has to be asked first.
    case UpgradePower::x10: return 10;
    case UpgradePower::x50: return 50;
    case UpgradePower::MAX: return affordable;
  }
  return 1;
}

int LevelAfter(int level, int levels) {
  // Widened before adding, because overflow of an int sum is undefined.
  const long long sum = static_cast<long long>(level) + levels;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool EarnsMilestoneGem(const EconomyManager& economy, RoomCategory category, int from, int to) {
  // Landing exactly on the returned level counts.
  return to >= economy.GetUpgradeMilesoneRangeByRoomLevel(category, from);
}

FloorPrice PriceOfNewFloor(const EconomyManager& economy, int floor) {
  const float discount = economy.GetBoostableUpgradeTypeForCurrentShip(BoostableUpgradeTypes::DiscountOnNewDecks, false);
  FloorPrice price;
  price.Coins = economy.ApplyDiscount(economy.GetFloorPurchasePrice(floor), discount);
  // Gems follow the discounted coins, so Coins must be set first.
  price.Gems = economy.GetGemPrice(price.Coins);
  return price;
}

}  // namespace lido::upgrade_rules
