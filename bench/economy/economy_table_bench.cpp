// The per-level economy table (what `lido-sim economy` prints) through the growth tables,
// against the plain step-by-step formulas, and its cost per level at 200,000 and 1,000,000 levels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "compare.h"
#include "game/config/config_loader.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_reference.h"
#include "game/progression/player_progress.h"

namespace {

using namespace lido;

constexpr UpgradeTypes kColumns[] = {UpgradeTypes::CoinsPerCycle, UpgradeTypes::ServiceSpeed,
                                     UpgradeTypes::WorkerSpeed,   UpgradeTypes::LoadCapacity,
                                     UpgradeTypes::TotalCapacity, UpgradeTypes::Workers,
                                     UpgradeTypes::HappinessPerMinute, UpgradeTypes::Generic};
constexpr RoomCategory kCategories[] = {RoomCategory::Commercial, RoomCategory::Elevator};
constexpr int kFloor = 5;
constexpr int kRooms = 3;

std::shared_ptr<const MetaModel> Meta() {
  static const std::shared_ptr<const MetaModel> meta = [] {
    const ConfigLoadResult loaded = LoadConfiguration({});
    if (!loaded.Ok()) throw std::runtime_error(loaded.Error);
    return loaded.Model;
  }();
  return meta;
}

// Every column of levels 1 .. last for both categories, from a new economy as one command run has.
double TableRows(int last) {
  const auto meta = Meta();
  EconomyManager economy;
  economy.Init(meta);
  economy.SetServices({std::make_shared<PlayerProgress>(), meta, [] { return kRooms; }});
  double sum = 0.0;
  for (int level = 1; level <= last; ++level)
    for (RoomCategory category : kCategories) {
      for (UpgradeTypes type : kColumns) sum += economy.GetParameterValue(category, type, level, kFloor);
      sum += economy.GetFloorUpgradePrice(category, kFloor, level);
      sum += economy.GetFloorRevenue(category, level, kFloor, 1.0f);
    }
  return sum;
}

double PlainRows(int last) {
  const auto meta = Meta();
  const EconomyReference plain(meta->EconomyMeta, &meta->ShipsMeta);
  double sum = 0.0;
  for (int level = 1; level <= last; ++level)
    for (RoomCategory category : kCategories) {
      for (UpgradeTypes type : kColumns) sum += plain.GetParameterValue(category, type, level, kFloor, 0);
      sum += plain.GetFloorUpgradePrice(category, kFloor, level);
      sum += plain.GetFloorRevenue(category, level, kFloor, 1.0f, 0, kRooms);
    }
  return sum;
}

// The plain formulas cost a level's worth of steps per cell, so they are compared on a short table.
void BM_EconomyTable2000Levels(benchmark::State& state) {
  lido::bench::CompareWithReference(
      state, 2000.0, [] { benchmark::DoNotOptimize(TableRows(2000)); },
      [] { benchmark::DoNotOptimize(PlainRows(2000)); });
}
BENCHMARK(BM_EconomyTable2000Levels)->Unit(benchmark::kMillisecond);

// Linear growth: the cost per level of a million levels over that of 200,000 (about 1).
void BM_EconomyTableGrowth(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double small = 0.0;
  double large = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(TableRows(200000));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(TableRows(1000000));
    const auto t2 = Clock::now();
    small += std::chrono::duration<double>(t1 - t0).count();
    large += std::chrono::duration<double>(t2 - t1).count();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["s_200k"] = small / runs;
  state.counters["s_1m"] = large / runs;
  state.counters["per_level_growth"] = (large / 1000000.0) / (small / 200000.0);
}
BENCHMARK(BM_EconomyTableGrowth)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
