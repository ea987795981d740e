// Every price, revenue, parameter and happiness number of the game, from the configuration and the progress.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "game/data/cruises_meta.h"
#include "game/data/economy_meta.h"
#include "game/data/rooms_meta.h"
#include "game/data/upgrades_meta.h"
#include "game/economy/event_pricing.h"

namespace lido {

struct MetaModel;
class PlayerProgress;
class EconomyTables;

// Results are recomputed from the configuration and the current progress on every call; what
// is kept between calls depends only on the configuration (products of growth factors, floor
// multipliers), and every kept value is exactly the one the step-by-step formula gives.
class EconomyManager {
 public:
  // The happiness one happiness event grants.
  int a5 = 200;

  // The services it reads: the saved progress (selected ship, ships, coins, experts, tutorial),
  // the configuration (ships, experts) and the selected ship's room count (the elevator's trip).
  // Without a progress the first ship is selected and there are no ships; without a room count
  // the selected ship's stored floors are counted.
  struct Services {
    std::shared_ptr<PlayerProgress> Progress;
    std::shared_ptr<const MetaModel> Meta;
    std::function<int()> RoomCount;
  };

  EconomyManager();
  ~EconomyManager();
  EconomyManager(EconomyManager&&) noexcept;
  EconomyManager& operator=(EconomyManager&&) noexcept;

  void SetServices(Services services);

  // Keeps copies of the sets. Throws std::invalid_argument when a category is listed twice.
  void Init(const EconomyMeta& economyMeta, const UpgradesMeta& upgradesMeta, const RoomsMeta& roomsMeta);
  // Init from the model, which also becomes the configuration service.
  void Init(std::shared_ptr<const MetaModel> meta);

  const EconomyMeta& economyMeta() const;
  const UpgradesMeta& upgradesMeta() const;
  const RoomsMeta& roomsMeta() const;
  // The category's economy, or none.
  const RoomCategoryEconomy* GetRoomCategoryEconomy(RoomCategory category) const;

  double GetParameterValue(RoomCategory category, UpgradeTypes type, int roomLevel, int floor) const;
  double GetFloorRevenue(RoomCategory category, int roomLevel, int floor, float incomeMultiplier) const;
  double GetShipRevenue(int shipIndex) const;
  double GetAllShipsRevenue() const;
  double GetOfflineShipRevenue(int shipIndex) const;
  double GetFloorUpgradePrice(RoomCategory category, int floor, int upgdradeLevel) const;
  double GetFloorPurchasePrice(int floor) const;
  double GetByFloorPriceMultiplier(double value, int roomLevel, int floor) const;
  double GetServiceValueMultiplier(int roomFloor) const;
  double GetServiceSpeedMultiplier(int roomFloor) const;
  double ApplyDiscount(double price, float discountPercentage) const;

  // Gems worth a coin price at the fleet's income: from 1 to 100000. Without income (the fleet
  // earns nothing) a positive price costs the most, 100000.
  int GetGemPrice(double coinPrice) const;
  // The gem price for a given fleet income per second (GetGemPrice uses the fleet's own).
  static int GemPriceForRevenue(double coinPrice, double fleetRevenuePerSecond);
  int GetHappinessEventGemPrice(int eventsMade) const;

  float GetExpertBoostParameterByLevel(BoostableUpgradeTypes type, int level, bool isInFavoriteRoom) const;
  float GetBoostableUpgradeTypeForCurrentShip(BoostableUpgradeTypes type, bool isInFavoriteRoom) const;

  int GetUpgradeMilesoneRangeByRoomLevel(RoomCategory category, int roomLevel) const;
  int GetMilestoneIndexOfRoomLevel(RoomCategory category, int roomLevel) const;
  int GetUpgradeMilestoneByMilestoneIndex(RoomCategory category, int milestone) const;

  int GetCollectionRequirement(Rarity rarity, int level) const;
  float GetExpertUpgradePrice(Rarity rarity, int level) const;

  int GetHappinessEventsRequirementForCruise(const CruiseData& cruise) const;
  float GetMaxHappinessCapForCruise(const CruiseData& cruise) const;
  float GetStartingHappinessForCruise(const CruiseData& cruise) const;
  float GetHappinessCoinPentalyThresholdForCruise(const CruiseData& cruise) const;
  float HappinessGeneratedFromEvent() const { return static_cast<float>(a5); }
  float HappinessReducedFromNewFloor() const;
  static double MinutesToSeconds(float minutes) { return static_cast<double>(minutes) * 60.0; }

  // The cruise's event prices on the selected ship's progress (Highest floor expected is set).
  std::vector<double> GenerateEventsPricing(const CruiseData& cruiseData, int& highestFloorExpected) const;
  // The same from explicit starting values.
  EventPricingResult GenerateEventsPricing(const EventPricingStart& start) const;
  // The starting values the progress gives for a cruise.
  EventPricingStart PricingStartFor(const CruiseData& cruiseData) const;

  // The simulation's pieces, on the selected ship.
  std::vector<FloorExpectationData> CreateExpectationsTable(int level, int floor, float lastOptimalTime,
                                                            double playerCash) const;

  int SelectedShip() const;
  int RoomCount() const;

 private:
  struct State;
  double ParameterValue(const RoomCategoryEconomy& e, UpgradeTypes type, int roomLevel, int floor, int ship) const;
  // GetParameterValue for a category's economy (none: the category has none) on a given ship.
  double ParameterOf(const RoomCategoryEconomy* e, RoomCategory category, UpgradeTypes type, int roomLevel, int floor,
                     int ship) const;
  double FloorRevenue(const RoomCategoryEconomy* e, RoomCategory category, int roomLevel, int floor, int ship,
                      float incomeMultiplier) const;
  // FloorRevenue of a commercial floor at full income, remembered.
  double CommercialFloorRevenue(int roomLevel, int floor, int ship) const;

  Services services_;
  std::unique_ptr<State> state_;
};

}  // namespace lido
