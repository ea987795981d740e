/*
 * Works out what rooms earn and cost, what coin prices are in gems, and the happiness and event
 * prices of cruises. Init copies the configuration into a State that also holds the growth tables
 * and small caches, and replaces that State whole. Parameter values go through ParameterOf into
 * FloorRevenue; floor incomes add up to ship and fleet income, and the fleet's income sets the gem
 * price. Player progress, the room count and ship data come from the services, so answers that
 * need them fall back to zero or defaults when they are absent.
 */
#include "game/economy/economy_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "core/brindle/console.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_steps.h"
#include "game/economy/economy_tables.h"
#include "game/economy/number_conversion.h"
#include "game/economy/room_category_economy_lookups.h"
#include "game/progression/player_progress.h"

namespace lido {

using namespace economy_steps;
using Growth = EconomyTables::Growth;

namespace {

// The last values answered for a few int keys, one per slot. What the configuration alone decides
// never goes stale, and a player (or the autoplayer) asks the same few values again and again.
template <std::size_t Keys, std::size_t Slots>
class RecentValues {
 public:
  using Key = std::array<int, Keys>;
  // The pointer leads into the slot itself and holds only until the next Keep there, so callers
  // copy the value at once. The used flag is needed because an untouched entry has an all-zero
  // key, which would otherwise match a genuine question for zeros.
  const double* Find(const Key& key) const {
    const Entry& entry = entries_[SlotOf(key)];
    return entry.used && entry.key == key ? &entry.value : nullptr;
  }
  // Overwrites whatever occupied the slot; a displaced value is merely computed again. Returning
  // the value lets callers store and answer in one statement.
  double Keep(const Key& key, double value) {
    entries_[SlotOf(key)] = {key, value, true};
    return value;
  }

 private:
  struct Entry {
    Key key{};
    double value = 0.0;
    bool used = false;
  };
  // Takes the weighted sum of the key modulo the number of slots: {2, 10, 0} gives 2 * 131 + 10 *
  // 7 = 332. Different keys can meet, as {7, 0, 0} and {0, 131, 0} both sum to 917, which is why
  // Find compares the whole key. A negative part wraps around in the unsigned cast and still lands
  // in range.
  static std::size_t SlotOf(const Key& key) {
    static constexpr std::size_t Weights[] = {131u, 7u, 31u, 17u, 61u};
    // A longer key would read past the weights, so adding a key part beyond five requires another
    // weight.
    static_assert(Keys <= std::size(Weights));
    std::size_t slot = 0;
    for (std::size_t i = 0; i < Keys; ++i) slot += static_cast<std::size_t>(key[i]) * Weights[i];
    return slot % Slots;
  }
  std::array<Entry, Slots> entries_{};
};

}  // namespace

struct EconomyManager::State {
  // Must stay declared ahead of tables, whose initialiser uses it: members are constructed in the
  // order of declaration.
  EconomyMeta economy;
  UpgradesMeta upgrades;
  RoomsMeta rooms;
  std::map<RoomCategory, RoomCategoryEconomy> roomsEconomy;
  // Built from `economy` above, which therefore never changes while they live.
  std::unique_ptr<EconomyTables> tables = std::make_unique<EconomyTables>(economy);
  // Upgrade prices by floor, level and category; commercial floor incomes at full income by floor,
  // level and selected ship (the fleet's income is summed on every box opened and cruise shown);
  // growing parameters by floor, level, ship, category and type (every worker of a room asks its
  // room's after an upgrade).
  RecentValues<3, 512> prices;
  // The ship belongs in this key because coins and service speed scale with its factor. Choosing
  // another ship then needs no clearing. Upgrade prices do not depend on the ship, so their key
  // holds the category instead.
  RecentValues<3, 256> revenues;
  RecentValues<5, 512> parameters;
};

namespace {

constexpr int kMaxGems = 100000;

// Chooses between the speed and the production rules, each with a variant for the first floor of
// the first ship. Being on that floor is not enough: the type itself must use the first-floor
// rule.
Growth GrowthOf(UpgradeTypes type, bool firstFloorFirstShip) {
  const bool first = firstFloorFirstShip && UsesFirstFloorRule(type);
  if (GrowsWithSpeed(type)) return first ? Growth::SpeedFirstFloor : Growth::Speed;
  return first ? Growth::ProductionFirstFloor : Growth::Production;
}

// Milestone arithmetic is done in long long and brought back here, so a huge level ends at the
// limit of int instead of wrapping to a negative one.
int SaturateToInt(long long value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// One commercial floor of the pricing simulation: its chains are looked up once per floor.
class FastFloor {
 public:
  // Only stores its arguments; chains are fetched on first use. The economy may be null when the
  // commercial category is not configured.
  FastFloor(EconomyTables& tables, const RoomCategoryEconomy* economy, int floor, int ship)
      : tables_(&tables), economy_(economy), floor_(floor), ship_(ship) {}

  double Price(int level) const {
    if (economy_ == nullptr) return 0.0;
    // The start is the floor-weighted base price, which repeats with the level's residue.
    const double start = static_cast<double>(economy_->BasePrice) * tables_->PriceMultiplier(level, floor_);
    // Levels 7 and 12 share slot 2. Adding 5 before the second remainder keeps the index valid for
    // negative levels: -1 gives 4.
    Slot& slot = price_[static_cast<std::size_t>(((level % 5) + 5) % 5)];
    // The start is compared as well as the slot, so a level whose start differs from the stored
    // one fetches its own chain instead of using a wrong one.
    if (slot.chain == nullptr || slot.start != start) {
      slot.chain = &tables_->GetChain(static_cast<int>(RoomCategory::Commercial), Growth::Price, start);
      slot.start = start;
    }
    return slot.chain->At(level);
  }

  double Revenue(int level) const {
    // Gives the same inputs as FloorRevenue does for a category without an entry: no coins, no
    // service speed and no workers.
    if (economy_ == nullptr) return economy_steps::Revenue(0.0, 0.0, GetHumanMovementSpeed(level), 0, 1.0f);
    // Both chains are set together, so testing one covers both. Their starts depend on floor and
    // ship but not on level, so they serve every level asked of this object.
    if (coins_ == nullptr) {
      const bool first = IsFirstFloorFirstShip(ship_, floor_);
      // These starts repeat the CoinsPerCycle and ServiceSpeed cases of ParameterValue. Change
      // both places together, or the simulation will price events on incomes other than those
      // GetFloorRevenue reports.
      const double coinsStart = economy_->BaseProduction * tables_->ServiceValueMultiplier(floor_) * ShipFactor(ship_);
      const double speedStart = economy_->BaseSpeed * tables_->ServiceSpeedMultiplier(floor_) * ShipFactor(ship_);
      const int category = static_cast<int>(RoomCategory::Commercial);
      coins_ = &tables_->GetChain(category, GrowthOf(UpgradeTypes::CoinsPerCycle, first), coinsStart);
      speed_ = &tables_->GetChain(category, GrowthOf(UpgradeTypes::ServiceSpeed, first), speedStart);
    }
    const int workers = TruncateToInt(static_cast<double>(tables_->Workers(*economy_, level)));
    return economy_steps::Revenue(coins_->At(level), speed_->At(level), GetHumanMovementSpeed(level), workers, 1.0f);
  }

 private:
  struct Slot {
    EconomyTables::Chain* chain = nullptr;
    double start = 0.0;
  };
  EconomyTables* tables_;
  const RoomCategoryEconomy* economy_;
  int floor_;
  int ship_;
  // Mutable so that the const methods can fill them on demand. The chain pointers are not owned,
  // and one object must not be used from two threads at once.
  mutable std::array<Slot, 5> price_{};
  mutable EconomyTables::Chain* coins_ = nullptr;
  mutable EconomyTables::Chain* speed_ = nullptr;
};

// The formulas handed to the event pricing, bound to one ship. Someone asking for many levels of a
// floor should keep the result of ForFloor, since PurchasePrice and Revenue build a fresh
// FastFloor for each answer and reuse no chain pointers.
struct FastFormulas {
  EconomyTables* tables;
  const RoomCategoryEconomy* commercial;
  int ship;
  FastFloor ForFloor(int floor) const { return FastFloor(*tables, commercial, floor, ship); }
  double PurchasePrice(int floor) const { return ForFloor(floor).Price(1); }
  double Revenue(int level, int floor) const { return ForFloor(floor).Revenue(level); }
};

}  // namespace

// Starts with an empty State, so the accessors have something to refer to even before Init.
EconomyManager::EconomyManager() : state_(std::make_unique<State>()) {}
// The destructor and the moves are defined here, where State is a complete type, as unique_ptr
// needs it to be for deletion. A manager that was moved from has no State until Init or an
// assignment gives it one.
EconomyManager::~EconomyManager() = default;
EconomyManager::EconomyManager(EconomyManager&&) noexcept = default;
EconomyManager& EconomyManager::operator=(EconomyManager&&) noexcept = default;

// Replaces the whole set, Meta included. Called after the Init that takes a model, it discards
// that model unless the new set carries it too.
void EconomyManager::SetServices(Services services) { services_ = std::move(services); }

// The new State is completed aside and installed last, so an exception leaves the previous
// configuration in force. The caches start empty along with it, which keeps values of the old
// configuration from being answered.
void EconomyManager::Init(const EconomyMeta& economyMeta, const UpgradesMeta& upgradesMeta, const RoomsMeta& roomsMeta) {
  auto state = std::make_unique<State>();
  state->economy = economyMeta;
  state->upgrades = upgradesMeta;
  state->rooms = roomsMeta;
  for (const auto& e : state->economy.RoomCategoryEconomy) {
    // emplace does not overwrite, so a second entry for a category is reported instead of being
    // silently ignored.
    if (!state->roomsEconomy.emplace(e.Category, e).second)
      throw std::invalid_argument("EconomyMeta.RoomCategoryEconomy: the category " + ToString(e.Category) +
                                  " is listed twice");
  }
  state_ = std::move(state);
}

void EconomyManager::Init(std::shared_ptr<const MetaModel> meta) {
  if (meta == nullptr) throw std::invalid_argument("EconomyManager.Init: no configuration");
  Init(meta->EconomyMeta, meta->UpgradesMeta, meta->RoomsMeta);
  // Comes after the other Init has succeeded, so the model and the copied sets change together;
  // moving the pointer earlier would leave nothing to read them from.
  services_.Meta = std::move(meta);
}

const EconomyMeta& EconomyManager::economyMeta() const { return state_->economy; }
const UpgradesMeta& EconomyManager::upgradesMeta() const { return state_->upgrades; }
const RoomsMeta& EconomyManager::roomsMeta() const { return state_->rooms; }

// The pointer leads into the current State and is invalid after the next Init.
const RoomCategoryEconomy* EconomyManager::GetRoomCategoryEconomy(RoomCategory category) const {
  const auto it = state_->roomsEconomy.find(category);
  return it == state_->roomsEconomy.end() ? nullptr : &it->second;
}

int EconomyManager::SelectedShip() const { return services_.Progress != nullptr ? services_.Progress->SelectedShip : 0; }

int EconomyManager::RoomCount() const {
  // A supplied callback takes precedence over counting the floors in the selected ship's progress.
  // The result feeds the elevator's trip time.
  if (services_.RoomCount) return services_.RoomCount();
  if (services_.Progress == nullptr) return 0;
  const auto ship = services_.Progress->GetSelectedShipProgress();
  return ship != nullptr ? static_cast<int>(ship->Floors.size()) : 0;
}

// --- Floor multipliers ---

double EconomyManager::GetServiceValueMultiplier(int roomFloor) const {
  return state_->tables->ServiceValueMultiplier(roomFloor);
}

double EconomyManager::GetServiceSpeedMultiplier(int roomFloor) const {
  return state_->tables->ServiceSpeedMultiplier(roomFloor);
}

double EconomyManager::GetByFloorPriceMultiplier(double /*value*/, int roomLevel, int floor) const {
  // The first argument has no influence on the result. Note the order of the other two: the tables
  // take the level before the floor.
  return state_->tables->PriceMultiplier(roomLevel, floor);
}

// --- Parameters and revenues ---

double EconomyManager::ParameterValue(const RoomCategoryEconomy& e, UpgradeTypes type, int roomLevel, int floor,
                                      int ship) const {
  // The value at level 1 is built from the category's base, the floor's multiplier and, for some
  // types, the ship's factor. Higher levels follow the growth chain that begins at that value.
  EconomyTables& tables = *state_->tables;
  double start = 1.0;
  switch (type) {
    case UpgradeTypes::CoinsPerCycle:
      start = e.BaseProduction * tables.ServiceValueMultiplier(floor) * ShipFactor(ship);
      break;
    case UpgradeTypes::LoadCapacity:
    case UpgradeTypes::TotalCapacity:
      // Capacities grow with the floor but, unlike coins and service speed, take no ship factor.
      start = e.BaseProduction * tables.ServiceValueMultiplier(floor);
      break;
    case UpgradeTypes::ServiceSpeed:
      start = e.BaseSpeed * tables.ServiceSpeedMultiplier(floor) * ShipFactor(ship);
      break;
    case UpgradeTypes::HappinessPerMinute:
      start = 20.0;
      break;
    default:
      // Types without a base of their own start at 1, so their value is the accumulated growth
      // alone.
      start = 1.0;
      break;
  }
  // Level 1 is the start itself, and levels below it are treated alike, so no chain is requested
  // for them.
  if (roomLevel <= 1) return start;
  const Growth growth = GrowthOf(type, IsFirstFloorFirstShip(ship, floor));
  return tables.GetChain(static_cast<int>(e.Category), growth, start).At(roomLevel);
}

double EconomyManager::GetParameterValue(RoomCategory category, UpgradeTypes type, int roomLevel, int floor) const {
  return ParameterOf(GetRoomCategoryEconomy(category), category, type, roomLevel, floor, SelectedShip());
}

// Types with a source of their own are answered first and bypass the cache; the rest go through
// ParameterValue. The category must be that of the entry, because the cache key uses the argument
// while the growth chain uses the entry's category.
double EconomyManager::ParameterOf(const RoomCategoryEconomy* e, RoomCategory category, UpgradeTypes type,
                                   int roomLevel, int floor, int ship) const {
  switch (type) {
    case UpgradeTypes::Floors:
    case UpgradeTypes::TotalGuests: {
      // Ship data comes from the services' model, not from the State. After the Init that takes
      // three separate sets, these two types stay 0 until the services provide a model.
      const ShipProduct* product = services_.Meta != nullptr ? services_.Meta->ShipsMeta.FindShip(ship) : nullptr;
      if (product == nullptr) return 0.0;
      return type == UpgradeTypes::Floors ? product->MaxFloors : product->MaxCapacity;
    }
    case UpgradeTypes::WorkerSpeed:
      // An elevator's speed comes from its configured milestones and needs the entry; people
      // elsewhere move at a speed that depends on the level alone.
      if (category == RoomCategory::Elevator) return e != nullptr ? state_->tables->ElevatorSpeed(*e, roomLevel) : 0.0;
      return GetHumanMovementSpeed(roomLevel);
    case UpgradeTypes::Workers:
      return e != nullptr ? state_->tables->Workers(*e, roomLevel) : 0.0;
    default:
      break;
  }
  if (e == nullptr) return 0.0;
  const decltype(state_->parameters)::Key key{floor, roomLevel, ship, static_cast<int>(category), static_cast<int>(type)};
  if (const double* kept = state_->parameters.Find(key)) return *kept;
  // Trim runs before the chain is requested, so no chain reference is held across it.
  state_->tables->Trim();
  return state_->parameters.Keep(key, ParameterValue(*e, type, roomLevel, floor, ship));
}

double EconomyManager::FloorRevenue(const RoomCategoryEconomy* e, RoomCategory category, int roomLevel, int floor,
                                    int ship, float incomeMultiplier) const {
  const auto value = [&](UpgradeTypes type) { return ParameterOf(e, category, type, roomLevel, floor, ship); };
  const double coins = value(UpgradeTypes::CoinsPerCycle);
  const double speed = value(UpgradeTypes::ServiceSpeed);
  double travel = value(UpgradeTypes::WorkerSpeed);
  const int workers = TruncateToInt(value(UpgradeTypes::Workers));
  // For an elevator the speed is turned into a trip time that depends on the number of rooms. That
  // number is in no cache key, so elevator incomes must not be kept the way commercial ones are.
  if (category == RoomCategory::Elevator) travel = ElevatorTripTime(RoomCount(), travel);
  return Revenue(coins, speed, travel, workers, incomeMultiplier);
}

double EconomyManager::GetFloorRevenue(RoomCategory category, int roomLevel, int floor, float incomeMultiplier) const {
  return FloorRevenue(GetRoomCategoryEconomy(category), category, roomLevel, floor, SelectedShip(), incomeMultiplier);
}

double EconomyManager::GetShipRevenue(int shipIndex) const {
  if (services_.Progress == nullptr) return 0.0;
  const auto ship = services_.Progress->GetShipProgress(shipIndex);
  if (ship == nullptr) return 0.0;
  // Every floor is priced on the selected ship's factors, whichever ship it is on.
  const int selected = SelectedShip();
  double revenue = 0.0;
  // Only commercial floors count, and neither bank nor elevator limits them, unlike in
  // GetOfflineShipRevenue. The saved category is text and is compared exactly.
  for (const auto& [floor, progression] : ship->Floors) {
    if (progression != nullptr && progression->RoomCategory == "Commercial")
      revenue += CommercialFloorRevenue(progression->Level, floor, selected);
  }
  return revenue;
}

double EconomyManager::CommercialFloorRevenue(int roomLevel, int floor, int ship) const {
  // The income multiplier is missing from the key because this method always computes with 1.
  // Another multiplier would need a key part of its own.
  const decltype(state_->revenues)::Key key{floor, roomLevel, ship};
  if (const double* kept = state_->revenues.Find(key)) return *kept;
  return state_->revenues.Keep(key, FloorRevenue(GetRoomCategoryEconomy(RoomCategory::Commercial),
                                                 RoomCategory::Commercial, roomLevel, floor, ship, 1.0f));
}

double EconomyManager::GetAllShipsRevenue() const {
  if (services_.Progress == nullptr) return 0.0;
  double revenue = 0.0;
  const int ships = static_cast<int>(services_.Progress->Ships.size());
  for (int i = 0; i < ships; ++i) revenue += GetShipRevenue(i);
  return revenue;
}

double EconomyManager::GetOfflineShipRevenue(int shipIndex) const {
  if (services_.Progress == nullptr) return 0.0;
  const auto ship = services_.Progress->GetShipProgress(shipIndex);
  if (ship == nullptr) return 0.0;
  double coinFloors = 0.0;
  double bank = 0.0;
  for (const auto& [floor, progression] : ship->Floors) {
    if (progression == nullptr) continue;
    if (progression->RoomCategory == "Commercial")
      coinFloors += GetFloorRevenue(RoomCategory::Commercial, progression->Level, floor, 1.0f);
    else if (progression->RoomCategory == "Bank")
      bank += GetFloorRevenue(RoomCategory::Bank, progression->Level, floor, 1.0f);
  }
  double elevator = 0.0;
  if (ship->Elevator != nullptr)
    elevator = GetFloorRevenue(RoomCategory::Elevator, ship->Elevator->Level, ship->Elevator->InFloor, 1.0f);
  brindle::Debug::Log(fmt::format("rev: coin floors: {}, bank: {}, elevator: {}", coinFloors, bank, elevator));
  // The slowest stage decides: with floors earning 120, the bank 80 and the elevator 95, the ship
  // earns 80. A ship without a bank room or an elevator has 0 for that stage and thus earns
  // nothing offline.
  return std::min(std::min(coinFloors, bank), elevator);
}

// --- Prices ---

double EconomyManager::GetFloorUpgradePrice(RoomCategory category, int floor, int upgdradeLevel) const {
  const decltype(state_->prices)::Key key{floor, upgdradeLevel, static_cast<int>(category)};
  if (const double* kept = state_->prices.Find(key)) return *kept;
  const RoomCategoryEconomy* e = GetRoomCategoryEconomy(category);
  // An unconfigured category costs 0, and that answer is not cached.
  if (e == nullptr) return 0.0;
  EconomyTables& tables = *state_->tables;
  tables.Trim();
  double price = e->BasePrice;
  // Only commercial prices are weighted by floor; in other categories the same level costs the
  // same on every floor.
  if (category == RoomCategory::Commercial) price = price * tables.PriceMultiplier(upgdradeLevel, floor);
  if (upgdradeLevel > 1) price = tables.GetChain(static_cast<int>(category), Growth::Price, price).At(upgdradeLevel);
  return state_->prices.Keep(key, price);
}

double EconomyManager::GetFloorPurchasePrice(int floor) const {
  // Buying a floor is priced as its upgrade to level 1, so it shares that cache entry.
  return GetFloorUpgradePrice(RoomCategory::Commercial, floor, 1);
}

double EconomyManager::ApplyDiscount(double price, float discountPercentage) const {
  // A discount of 25 on 200 gives 75 * 200 / 100 = 150. Nothing is clamped: 100 makes the price 0
  // and more makes it negative, so callers keep the percentage between 0 and 100.
  return static_cast<double>(100.0f - discountPercentage) * price / 100.0;
}

// Converts the price into seconds of fleet income and divides by 6.9955 * seconds^0.3489, so gems
// grow more slowly than coins. A price of 36000 at 10 per second is 3600 seconds: the divisor is
// about 121.8 and the quotient about 29.6, before conversion to whole gems. Twice the coins cost
// roughly 1.57 times the gems.
int EconomyManager::GemPriceForRevenue(double coinPrice, double fleetRevenuePerSecond) {
  // Narrowed before the test, so an income too small for a float becomes 0 and counts as no
  // income. The negated comparison catches NaN as well.
  const float revenue = static_cast<float>(fleetRevenuePerSecond);
  // No income: the price is worth endless seconds, so a positive price costs the most.
  if (!(revenue > 0.0f)) return coinPrice > 0.0 ? kMaxGems : 1;
  // The steps alternate between float and double on purpose of precision only in appearance:
  // regrouping them changes the rounding and can move a price by one gem.
  const double seconds = coinPrice / static_cast<double>(revenue);
  const float power = static_cast<float>(std::pow(static_cast<double>(static_cast<float>(seconds)),
                                                  static_cast<double>(0.3489f)));
  const float divisor = 6.9955f * power;
  float y = static_cast<float>(seconds / static_cast<double>(divisor));
  // A price of nothing (0 / 0) or below nothing costs the least.
  if (std::isnan(y)) y = 1.0f;
  // Short waits still cost one gem: 10 seconds works out at about 0.64 and is raised to 1.
  y = std::clamp(y, 1.0f, 2147483648.0f);
  const int gems = TruncateToInt(y);
  return gems >= kMaxGems ? kMaxGems : gems;
}

int EconomyManager::GetGemPrice(double coinPrice) const { return GemPriceForRevenue(coinPrice, GetAllShipsRevenue()); }

int EconomyManager::GetHappinessEventGemPrice(int eventsMade) const {
  const auto& costs = state_->economy.happinessEventGemCosts;
  if (costs.empty()) return 0;
  // With costs 5, 10 and 20, no events made gives 5, two give 20, and every later one stays at 20.
  // A negative count is read as none.
  if (eventsMade < 0) return costs.front();
  return static_cast<std::size_t>(eventsMade) < costs.size() ? costs[static_cast<std::size_t>(eventsMade)] : costs.back();
}

// --- Expert boosts ---

float EconomyManager::GetExpertBoostParameterByLevel(BoostableUpgradeTypes type, int level, bool isInFavoriteRoom) const {
  const BoostableParameter* boost = state_->upgrades.FindBoost(type);
  if (boost == nullptr) return 0.0f;
  const float increment = isInFavoriteRoom ? boost->FavoriteIncrementPerLevel : boost->IncrementPerLevel;
  // With a base of 5 and an increment of 2, level 3 gives 5 + 3 * 2 = 11. Level 0 leaves the base
  // alone.
  return boost->BaseValue + static_cast<float>(level) * increment;
}

float EconomyManager::GetBoostableUpgradeTypeForCurrentShip(BoostableUpgradeTypes type, bool isInFavoriteRoom) const {
  const auto& progress = services_.Progress;
  if (progress != nullptr && progress->Inventory != nullptr && services_.Meta != nullptr) {
    // The first expert in arena order that has this boost, is owned and is aboard the current ship
    // decides; further ones do not add to it.
    for (const ExpertMeta* expert : services_.Meta->RewardsMeta.GetAllExperts()) {
      if (expert == nullptr || expert->Parameter != type) continue;
      const auto owned = progress->Inventory->GetExpertProgression(expert->Name);
      if (owned == nullptr) continue;
      if (progress->GetExpertStatus(expert->Name).ExpertInCurrentShip)
        return GetExpertBoostParameterByLevel(type, owned->Level, isInFavoriteRoom);
    }
  }
  // With nobody suitable aboard, level 0 is used, so the boost's configured base value still
  // applies.
  return GetExpertBoostParameterByLevel(type, 0, isInFavoriteRoom);
}

// --- Upgrade milestones ---

int EconomyManager::GetUpgradeMilesoneRangeByRoomLevel(RoomCategory category, int roomLevel) const {
  const RoomCategoryEconomy* e = GetRoomCategoryEconomy(category);
  if (e == nullptr || e->UpgradeVelloranOverrides.empty()) return 0;
  const auto& list = e->UpgradeVelloranOverrides;
  const int last = list.back().Level;
  // Past the last milestone, the ranges repeat in steps of its level. If the last is 50, room
  // level 60 gives 50 * (60 / 50 + 1) = 100 and level 100 gives 150. The max with 1 prevents a
  // division by zero.
  if (roomLevel > last) {
    const long long m = std::max(last, 1);
    return SaturateToInt(m * (roomLevel / m + 1));
  }
  // The first larger level ends the range, which requires the list to be in ascending order: with
  // 10, 25 and 50, room level 10 gives 25.
  for (const auto& milestone : list)
    if (milestone.Level > roomLevel) return milestone.Level;
  return last;
}

int EconomyManager::GetMilestoneIndexOfRoomLevel(RoomCategory category, int roomLevel) const {
  const RoomCategoryEconomy* e = GetRoomCategoryEconomy(category);
  if (e == nullptr || e->UpgradeVelloranOverrides.empty()) return 0;
  const auto& list = e->UpgradeVelloranOverrides;
  const int count = static_cast<int>(list.size());
  const int last = list.back().Level;
  // Continues the numbering beyond the list: with levels 10, 25 and 50, room level 60 has index 3
  // + 60 / 50 = 4.
  if (roomLevel > last) return SaturateToInt(static_cast<long long>(count) + roomLevel / std::max(last, 1));
  for (int i = 0; i < count; ++i)
    if (list[static_cast<std::size_t>(i)].Level > roomLevel) return i;
  return count - 1;
}

int EconomyManager::GetUpgradeMilestoneByMilestoneIndex(RoomCategory category, int milestone) const {
  const RoomCategoryEconomy* e = GetRoomCategoryEconomy(category);
  if (e == nullptr || e->UpgradeVelloranOverrides.empty()) return 0;
  const auto& list = e->UpgradeVelloranOverrides;
  const int count = static_cast<int>(list.size());
  // Below the first milestone lies level 0: the first band of levels starts at level 1.
  if (milestone < 0) return 0;
  if (milestone < count) return list[static_cast<std::size_t>(milestone)].Level;
  // Turns an index beyond the list back into a level: index 4 with levels 10, 25 and 50 gives 50 *
  // (4 - 3 + 1) = 100, the same level the range lookup returns for room level 60.
  return SaturateToInt(static_cast<long long>(list.back().Level) * (static_cast<long long>(milestone) - count + 1));
}

// --- Expert upgrades ---

int EconomyManager::GetCollectionRequirement(Rarity /*rarity*/, int level) const {
  const auto& costs = state_->economy.ExpertUpgradeCosts;
  // Level n reads entry n - 1, so level 0 has no entry. Outside the list the requirement is 2
  // cards, and the rarity makes no difference.
  if (level < 1 || static_cast<std::size_t>(level) > costs.size()) return 2;
  return costs[static_cast<std::size_t>(level) - 1].CardCost;
}

float EconomyManager::GetExpertUpgradePrice(Rarity rarity, int level) const {
  const auto& costs = state_->economy.ExpertUpgradeCosts;
  // A level outside the list costs 0, so a price of 0 alone does not show that the upgrade exists.
  if (level < 1 || static_cast<std::size_t>(level) > costs.size()) return 0.0f;
  const ExpertUpgradeCost& cost = costs[static_cast<std::size_t>(level) - 1];
  switch (rarity) {
    case Rarity::Common: return cost.CommonPrice;
    case Rarity::Rare: return cost.RarePrice;
    case Rarity::Epic: return cost.EpicPrice;
    case Rarity::Legendary: return cost.LegendaryPrice;
  }
  return 0.0f;
}

// --- Happiness of cruises ---

int EconomyManager::GetHappinessEventsRequirementForCruise(const CruiseData& cruise) const {
  return event_pricing::EventsRequirement(cruise.MinutesDuration);
}

float EconomyManager::GetMaxHappinessCapForCruise(const CruiseData& cruise) const {
  // Stays 0 without a running cruise on the selected ship. Otherwise each expected floor adds 50,
  // so 12 floors give 600; the product is formed in long long to avoid overflow of int.
  float expected = 0.0f;
  if (services_.Progress != nullptr) {
    const auto ship = services_.Progress->GetSelectedShipProgress();
    if (ship != nullptr && ship->CurrentCruiseProgression != nullptr)
      expected = static_cast<float>(static_cast<long long>(ship->CurrentCruiseProgression->ExpectedFloorAtCruiseEnd) * 50);
  }
  const int events = GetHappinessEventsRequirementForCruise(cruise);
  // Dividing by 0.75 makes a5 * events three quarters of this second part.
  return expected + static_cast<float>(a5 * events) / 0.75f;
}

float EconomyManager::GetStartingHappinessForCruise(const CruiseData& cruise) const {
  const float boost = GetBoostableUpgradeTypeForCurrentShip(BoostableUpgradeTypes::HappinessAtStartOfCruise, false);
  // A quarter of the cap, raised by the boost in percent: a cap of 1000 with a boost of 20 gives
  // 1000 * 0.25 * 120 / 100 = 300.
  return GetMaxHappinessCapForCruise(cruise) * 0.25f * (boost + 100.0f) / 100.0f;
}

float EconomyManager::GetHappinessCoinPentalyThresholdForCruise(const CruiseData& cruise) const {
  // A cap of 1000 gives 150. A cap below 400 makes the threshold negative.
  return GetMaxHappinessCapForCruise(cruise) * 0.25f - 100.0f;
}

float EconomyManager::HappinessReducedFromNewFloor() const {
  // The boost is subtracted as points, not as a percentage: a boost of 10 leaves 40.
  return 50.0f - GetBoostableUpgradeTypeForCurrentShip(BoostableUpgradeTypes::HappinessDecreaseFromDecks, false);
}

// --- Event pricing ---

EventPricingStart EconomyManager::PricingStartFor(const CruiseData& cruiseData) const {
  EventPricingStart start;
  start.MinutesDuration = cruiseData.MinutesDuration;
  const auto& progress = services_.Progress;
  // Without progress only the duration is set and the other fields keep their defaults.
  if (progress == nullptr) return start;
  start.Cash = progress->Coins;
  start.DidHappiness = progress->TutorialProgress != nullptr && progress->TutorialProgress->DidHappiness;
  if (const auto ship = progress->GetSelectedShipProgress()) {
    const auto top = ship->GetHighestCommercialFloor();
    start.Level = top != nullptr ? top->Level : 1;
    // The simulation starts no lower than floor index 2, even on a ship with fewer floors, and no
    // higher than the largest index the pricing allows.
    start.Floor = std::clamp(ship->GetHighestCommecrialFloorIndex(), 2, event_pricing::kMaxFloorIndex);
  }
  return start;
}

EventPricingResult EconomyManager::GenerateEventsPricing(const EventPricingStart& start) const {
  // Trimming comes before the formulas exist, because a FastFloor keeps raw pointers to chains
  // while the simulation runs.
  state_->tables->Trim();
  // The ship is read once, so the whole simulation uses the same factors. The formulas point into
  // the State and must not outlive this call or an Init.
  const FastFormulas formulas{state_->tables.get(), GetRoomCategoryEconomy(RoomCategory::Commercial), SelectedShip()};
  return event_pricing::GenerateEventsPricing(formulas, start);
}

std::vector<double> EconomyManager::GenerateEventsPricing(const CruiseData& cruiseData, int& highestFloorExpected) const {
  EventPricingResult result = GenerateEventsPricing(PricingStartFor(cruiseData));
  highestFloorExpected = result.HighestFloorExpected;
  // The explicit move is needed: a member of a local object is not moved automatically on return,
  // and the list would be copied.
  return std::move(result.Prices);
}

std::vector<FloorExpectationData> EconomyManager::CreateExpectationsTable(int level, int floor, float lastOptimalTime,
                                                                          double playerCash) const {
  state_->tables->Trim();
  const FastFormulas formulas{state_->tables.get(), GetRoomCategoryEconomy(RoomCategory::Commercial), SelectedShip()};
  // One FastFloor serves the whole table and so reuses its chains. The last argument is the cost
  // of the next floor: for floor 5 it is the purchase price of floor 6.
  return event_pricing::CreateExpectationsTable(formulas.ForFloor(floor), level, floor, lastOptimalTime, playerCash,
                                                formulas.PurchasePrice(floor + 1));
}

}  // namespace lido
