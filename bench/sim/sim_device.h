// A device for the play benchmarks: a saved game built to order on an in-memory store, played by the
// autoplayer in one-second turns as `lido-sim run --autoplay` plays, with fast or fixed frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/testing/memory_preference_store.h"

namespace lido::app {
class Autoplayer;
class HeadlessRunner;
class SimInputs;
}  // namespace lido::app

namespace lido::bench {

// One owned ship: its commercial floors' levels, bottom up (a bank and the roof come with it).
struct ShipPlan {
  int id = 0;
  std::vector<int> commercialLevels;
  int bankLevel = 1;
  int elevatorLevel = 1;
  bool emptyFloor = false;  // an empty floor under the roof, for the autoplayer to buy
};

struct GamePlan {
  std::vector<ShipPlan> ships;
  int selectedShip = 0;
  double coins = 0.0;
};

// The mid-game ship: 20 commercial floors at mixed levels, an empty floor to buy.
GamePlan MidGame();
// Every ship of the fleet bought and every floor built; the largest ship selected.
GamePlan FullFleet();
// One ship of `floors` floors in all (bank, commercial floors, roof) at mixed levels.
GamePlan ShipOfFloors(int floors);

struct PlayResult {
  double coins = 0.0;
  std::vector<int> levels;  // every floor of every ship, then each elevator
  std::int64_t frames = 0;
  std::uint64_t timedEvents = 0;
  double wallSeconds = 0.0;
};

class SimDevice {
 public:
  explicit SimDevice(const GamePlan& plan, std::uint64_t seed = 7);
  ~SimDevice();
  SimDevice(const SimDevice&) = delete;
  SimDevice& operator=(const SimDevice&) = delete;

  // Plays `seconds` in one-second turns, the autoplayer acting before each (without it, a turn only
  // sends an idle ship on the longest cruise, so the levels stay as planned); times only the play.
  PlayResult Play(double seconds, bool fast, bool autoplay = true);
  app::HeadlessRunner& Runner() { return *runner_; }

 private:
  platform::MemoryPreferenceStore store_;
  std::unique_ptr<app::HeadlessRunner> runner_;
  std::unique_ptr<app::SimInputs> inputs_;
  std::unique_ptr<app::Autoplayer> autoplayer_;
};

}  // namespace lido::bench
