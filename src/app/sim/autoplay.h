// The players of lido-sim: `run --autoplay`'s simple one and the balance runner's strategies, all
// acting through the player commands with one set of steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/brindle/event.h"
#include "game/data/enums.h"

namespace lido {
class CruiseShip;
class EconomyManager;
class GameScene;
class RoomUI;
}  // namespace lido

namespace lido::app {

class HeadlessRunner;
class SimInputs;

// How a player spends. Simple is `run --autoplay`'s player; the others are the balance runner's.
enum class Strategy {
  Simple,   // keeps the ship cruising, buys the empty floor, then the cheapest upgrades
  Greedy,   // spends at once on whatever is cheapest: floor, ship or upgrade
  Saver,    // saves for the next floor or ship before it upgrades
  Cruiser,  // takes the longest cruise it can, presses every event, tends its experts
  Casual,   // plays as greedy, in short sessions between long absences (the balance runner's part)
};

// The strategy of a name ("greedy", "saver", "cruiser", "casual"), none for any other.
std::optional<Strategy> ParseStrategy(std::string_view name);
std::string_view StrategyName(Strategy strategy);

class Autoplayer {
 public:
  // Upgrades bought in one turn at most, so a huge balance cannot hold a turn for long.
  static constexpr int MaxUpgradesPerTurn = 200;
  static constexpr int MaxCrateTaps = 10000;

  // Its taps go through the inputs, so a recording holds them.
  explicit Autoplayer(SimInputs& inputs, Strategy strategy = Strategy::Simple);

  // One turn, through the player commands only; every strategy's turn starts here. First what any
  // player does: accepts the consent popup, skips the tutorial while it is not done (no strategy
  // follows the guided stages yet). Then the strategy's own steps.
  void Act();

  // Whether the coins buy something now: the empty floor, the next ship or an upgrade.
  bool SomethingAffordable() const;

  Strategy Kind() const { return strategy_; }
  int FloorsBought() const { return floorsBought_; }
  int UpgradesBought() const { return upgradesBought_; }
  int ShipsBought() const { return shipsBought_; }
  int CruisesStarted() const { return cruisesStarted_; }
  int EventsPressed() const { return eventsPressed_; }
  int CratesOpened() const { return cratesOpened_; }
  int ExpertsPlaced() const { return expertsPlaced_; }
  int Purchases() const { return floorsBought_ + upgradesBought_ + shipsBought_; }

 private:
  enum class Voyage { Shortest, Longest };
  // What the coins buy next and its price.
  struct Offer {
    enum class What { Floor, Ship, Upgrade } Kind = What::Upgrade;
    double Price = 0.0;
    bool Elevator = false;
    int Floor = 0;
  };

  void SimpleTurn();
  void GreedyTurn();
  void SaverTurn();
  void CruiserTurn();

  // True while the tutorial leads (its hints are followed instead of playing).
  bool FollowTutorialHints();
  // Opens every crate won, a tap per card, up to its summary and on to the next.
  void OpenCratesCardByCard();
  void CollectWaitingCoins();
  void StartCruiseIfIdle(Voyage voyage, bool newestArena);
  void PressAffordableEvents(bool all);
  void BuyFloorIfAffordable();
  bool BuyShipIfAffordable();
  void BuyCheapestUpgrades(double reserve = 0.0);
  void SpendCheapestFirst();
  void TendExperts();
  // What the steps above do once their first question finds something to do: an idle turn asks the
  // questions only, without the set-up of the rest.
  bool FollowHints();
  void OpenCrates();
  void StartCruise(Voyage voyage, bool newestArena);
  void PressEvents(bool all);
  void BuyUpgrades(double reserve);

  // One walk over the rooms: the cheapest upgrade, and whether a floor is being bought (its price is
  // kept in reserve until its sequence is over, so nothing is upgraded meanwhile).
  struct UpgradeScan {
    bool FloorBeingBought = false;
    std::optional<Offer> Cheapest;
    bool EmptyFloor = false;                // the ship has one; the first one's overlay, if it has one
    const RoomUI* EmptyOverlay = nullptr;
  };
  // The last scan while nothing it read can have moved, else a new one.
  const UpgradeScan& ScanUpgrades() const;
  UpgradeScan WalkRooms() const;
  // Whether the last scan still holds: no input since, no floor bought or furnished, no ship
  // selected, the same scene, economy, ship and rooms. Levels move only through inputs.
  bool ScanHolds(const GameScene& scene) const;
  void WatchScene(GameScene& scene) const;
  std::optional<Offer> CheapestUpgrade() const;
  std::optional<Offer> FloorOffer() const;
  std::optional<Offer> ShipOffer() const;

  // A room's upgrade price as last looked up, beside what it was looked up by: a turn that finds the
  // same rooms at the same levels asks the economy nothing.
  struct KnownPrice {
    RoomCategory Category = RoomCategory::Commercial;
    int Floor = 0;
    int Level = 0;
    double Price = 0.0;
  };
  double UpgradePrice(std::size_t slot, RoomCategory category, int floor, int level) const;

  SimInputs& inputs_;
  HeadlessRunner& runner_;
  mutable std::vector<KnownPrice> knownPrices_;       // the ship's rooms in order, the elevator first
  mutable const EconomyManager* pricedBy_ = nullptr;  // the economy they came from
  // The last scan and what it was made by.
  struct ScanMark {
    const GameScene* Scene = nullptr;
    int Launch = -1;
    std::uint64_t Executions = 0;
    const CruiseShip* Ship = nullptr;
    const void* Elevator = nullptr;
    std::size_t Rooms = 0;
  };
  mutable UpgradeScan knownScan_;
  mutable ScanMark scannedBy_;
  mutable bool roomsMoved_ = true;                     // set by the scene's events below
  mutable std::vector<brindle::Subscription> watches_;
  Strategy strategy_;
  int floorsBought_ = 0;
  int upgradesBought_ = 0;
  int shipsBought_ = 0;
  int cruisesStarted_ = 0;
  int eventsPressed_ = 0;
  int cratesOpened_ = 0;
  int expertsPlaced_ = 0;
};

}  // namespace lido::app
