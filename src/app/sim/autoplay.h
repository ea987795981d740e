// A simple player for lido-sim run: keeps the ship cruising, buys the empty floor, spends on the cheapest upgrade.
#pragma once

namespace lido::app {

class HeadlessRunner;
class SimInputs;

class Autoplayer {
 public:
  // Upgrades bought in one turn at most, so a huge balance cannot hold a turn for long.
  static constexpr int MaxUpgradesPerTurn = 200;
  static constexpr int MaxCrateTaps = 10000;

  // Its taps go through the inputs, so a recording holds them.
  explicit Autoplayer(SimInputs& inputs);

  // One turn, through the player commands only: accepts the consent popup; skips the tutorial while it
  // is not done (this player follows no guided stage); collects the cruise completion popup; sends an
  // idle selected ship through the map to the lowest island of the first arena it can sail; during a
  // cruise presses the first happiness event the panel takes; buys the empty floor when the coins allow; then buys
  // single levels of the cheapest upgrade while they are affordable.
  void Act();

  int FloorsBought() const { return floorsBought_; }
  int UpgradesBought() const { return upgradesBought_; }
  int CruisesStarted() const { return cruisesStarted_; }
  int EventsPressed() const { return eventsPressed_; }

 private:
  // True while the tutorial leads (its hints are followed instead of playing).
  bool FollowTutorialHints();
  void StartCruiseIfIdle();
  void PressAffordableEvents();
  void BuyFloorIfAffordable();
  void BuyCheapestUpgrades();
  // Opens every crate won, a tap per card, up to its summary and on to the next.
  void OpenCratesCardByCard();

  SimInputs& inputs_;
  HeadlessRunner& runner_;
  int floorsBought_ = 0;
  int upgradesBought_ = 0;
  int cruisesStarted_ = 0;
  int eventsPressed_ = 0;
};

}  // namespace lido::app
