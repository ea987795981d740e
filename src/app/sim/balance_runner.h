// The balance runner: seeded new players, each on its own device, played for days by a strategy and
// measured on a fixed grid of simulated time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/sim/autoplay.h"

namespace lido {
struct MetaModel;
}

namespace lido::app {

// The state of one run at one moment of its timeline (simulated seconds since the first launch,
// time away included).
struct BalanceSample {
  double Seconds = 0.0;
  double Coins = 0.0;
  double Gems = 0.0;
  double Level = 0.0;
  double Floors = 0.0;   // commercial floors over the fleet
  double Ships = 0.0;
  double Arenas = 0.0;   // arenas sailed
  double Crates = 0.0;   // crates received so far
  double Experts = 0.0;  // experts owned
  double Produced = 0.0;   // coins a second the selected ship's floors make
  double Delivered = 0.0;  // coins a second the bank paid out since the last sample, over active play
  double Offline8h = 0.0;  // coins eight hours away pay with every ship at sea
  double Happiness = -1.0; // share of the requirement the last finished cruise reached; -1 before one
  double LongestWait = 0.0;  // longest stretch of active play so far with nothing affordable
};

struct BalanceMilestone {
  std::string Name;  // "first purchase", "floor 3", "first crate", "first expert placed", "ship 2", ...
  double Seconds = 0.0;
};

struct BalanceRun {
  std::string Strategy;
  std::uint64_t Seed = 0;
  std::vector<BalanceSample> Samples;
  std::vector<BalanceMilestone> Milestones;  // in the order reached
};

// The longest stretch of active play with nothing affordable: each turn says how much play lies
// behind it, whether the coins bought something before the player acted, and whether the player
// bought something in it (with coins it won in the turn: a crate's prize, a cruise's reward). Time
// away is no play.
class WaitMeter {
 public:
  // A wait lasts from one turn that could buy something to the next; turns a player spends on at
  // once measure no more than their own length.
  void Note(double activeSeconds, bool affordable, bool bought = false) {
    longest_ = std::max(longest_, activeSeconds - lastAffordable_);
    if (affordable || bought) lastAffordable_ = activeSeconds;
  }
  double Longest() const { return longest_; }

 private:
  double lastAffordable_ = 0.0;
  double longest_ = 0.0;
};

// What a balance sweep plays.
struct BalanceSweep {
  Strategy Kind = Strategy::Greedy;
  double Days = 28.0;
  std::vector<std::uint64_t> Seeds;
  int Jobs = 1;
};

// The moments every run is measured at (turns land on them, so a sample is the state of its moment): each 30 s to 10 minutes, each minute to an hour, each
// 10 minutes to a day, then hourly, up to `seconds`.
std::vector<double> SampleGrid(double seconds);

// Minutes of play of a casual session, and the span of an absence between two (drawn from the seed).
inline constexpr double CasualSessionSeconds = 600.0;
inline constexpr double CasualAwayMinSeconds = 2.0 * 3600.0;
inline constexpr double CasualAwayMaxSeconds = 4.0 * 3600.0;

// One new player on a fresh device: same configuration, strategy, seed and span, same run.
BalanceRun PlayBalanceRun(const std::shared_ptr<const MetaModel>& meta, Strategy strategy, std::uint64_t seed,
                          double days);

// Every seed of the sweep on `Jobs` threads; the runs come back in the order of the seeds.
// `progress` is told each finished run (done, total), from the thread that finished it, one at a time.
std::vector<BalanceRun> PlayBalanceSweep(const std::shared_ptr<const MetaModel>& meta, const BalanceSweep& sweep,
                                         const std::function<void(int, int)>& progress = {});

}  // namespace lido::app
