// Event pricing and upgrade prices through the growth tables, against the plain step-by-step
// formulas, on the built-in configuration. "Warm" reuses one economy (as the game does); "Cold"
// builds a new one, tables included, every time.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "core/brindle/console.h"
#include "game/config/config_loader.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_reference.h"
#include "game/progression/player_progress.h"

namespace {

using namespace lido;

// The simulation writes a debug line per floor; the benchmarks measure the arithmetic.
using brindle::SilentConsole;

// The player, configuration and economy that one benchmark prices against. Progress and
// configuration stay the same for its whole life, while Reset replaces the economy.
struct World {
  explicit World(int topLevel) {
    // Static, because the debug output keeps using this console after the World that set it is
    // gone.
    static SilentConsole silent;
    brindle::Debug::SetConsole(&silent);
    const ConfigLoadResult loaded = LoadConfiguration({});
    if (!loaded.Ok()) throw std::runtime_error(loaded.Error);
    meta = loaded.Model;
    // A bank, commercial floors up to the top one, the empty floor and the roof.
    const int commercialFloors = topLevel > 1 ? 8 : 1;
    auto ship = progress->CreateNewShipProgress(0);
    auto add = [&ship](int number, const char* category, int level) {
      auto floor = std::make_shared<FloorProgression>();
      floor->RoomCategory = category;
      floor->Level = level;
      ship->Floors[number] = floor;
    };
    add(1, "Bank", 1);
    // Only the last commercial floor gets topLevel. With 1000, floors 2 to 8 are at level 200 and
    // floor 9 at 1000; with 1, floor 2 is the only one and is at level 1.
    for (int i = 0; i < commercialFloors; ++i) add(2 + i, "Commercial", i + 1 == commercialFloors ? topLevel : 200);
    // These numbers follow on from the commercial floors: 10 and 11 on the large ship, 3 and 4 on
    // the fresh one.
    add(2 + commercialFloors, "Empty", 1);
    add(3 + commercialFloors, "Happiness", 1);
    progress->TutorialProgress->DidHappiness = true;
    cruise.MinutesDuration = 60;
    Reset();
  }
  // Drops the old economy with everything it has computed and connects a new one to the same
  // progress and configuration. A pricing start taken earlier therefore still describes the same
  // ship.
  void Reset() {
    economy = std::make_unique<EconomyManager>();
    economy->Init(meta);
    // The callback answers 10 for either ship size, so that input does not vary between the
    // benchmarks.
    economy->SetServices({progress, meta, [] { return 10; }});
  }

  std::shared_ptr<const MetaModel> meta;
  std::shared_ptr<PlayerProgress> progress = std::make_shared<PlayerProgress>();
  std::unique_ptr<EconomyManager> economy;
  CruiseData cruise;
};

// The start is worked out before the loop, so only the pricing is timed. Whatever the economy
// keeps from the first pass serves the later ones.
void PricingWarm(benchmark::State& state, int topLevel) {
  World world(topLevel);
  const EventPricingStart start = world.economy->PricingStartFor(world.cruise);
  for (auto _ : state) benchmark::DoNotOptimize(world.economy->GenerateEventsPricing(start));
}

void PricingCold(benchmark::State& state, int topLevel) {
  World world(topLevel);
  const EventPricingStart start = world.economy->PricingStartFor(world.cruise);
  for (auto _ : state) {
    // Reset is inside the timed loop on purpose: building the economy is part of the cost being
    // measured.
    world.Reset();
    benchmark::DoNotOptimize(world.economy->GenerateEventsPricing(start));
  }
}

void PricingReference(benchmark::State& state, int topLevel) {
  World world(topLevel);
  const EventPricingStart start = world.economy->PricingStartFor(world.cruise);
  // The reference is given the address of the ship configuration, so the world has to outlive it;
  // being declared first, it does.
  const EconomyReference plain(world.meta->EconomyMeta, &world.meta->ShipsMeta);
  for (auto _ : state) benchmark::DoNotOptimize(plain.GenerateEventsPricing(start, 0));
}

void BM_PricingLevel1000_Warm(benchmark::State& s) { PricingWarm(s, 1000); }
void BM_PricingLevel1000_Cold(benchmark::State& s) { PricingCold(s, 1000); }
void BM_PricingLevel1000_Reference(benchmark::State& s) { PricingReference(s, 1000); }
void BM_PricingFreshShip_Warm(benchmark::State& s) { PricingWarm(s, 1); }
void BM_PricingFreshShip_Cold(benchmark::State& s) { PricingCold(s, 1); }
void BM_PricingFreshShip_Reference(benchmark::State& s) { PricingReference(s, 1); }
BENCHMARK(BM_PricingLevel1000_Warm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PricingLevel1000_Cold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PricingLevel1000_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PricingFreshShip_Warm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PricingFreshShip_Cold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PricingFreshShip_Reference)->Unit(benchmark::kMicrosecond);

// Floor and level are passed as arguments, so the fresh one-floor ship is enough to ask for level
// 5000 on floors it does not have.
void BM_UpgradePriceLevel5000_Warm(benchmark::State& state) {
  World world(1);
  int floor = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.economy->GetFloorUpgradePrice(RoomCategory::Commercial, floor, 5000));
    // Cycles through floors 2 to 9 and back to 2, so the figure averages eight floors instead of
    // repeating one query.
    floor = floor == 9 ? 2 : floor + 1;
  }
}
void BM_UpgradePriceLevel5000_Reference(benchmark::State& state) {
  World world(1);
  const EconomyReference plain(world.meta->EconomyMeta, &world.meta->ShipsMeta);
  int floor = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plain.GetFloorUpgradePrice(RoomCategory::Commercial, floor, 5000));
    // The same cycle as in the warm benchmark, so both sides answer the same mix of queries.
    floor = floor == 9 ? 2 : floor + 1;
  }
}
BENCHMARK(BM_UpgradePriceLevel5000_Warm)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_UpgradePriceLevel5000_Reference)->Unit(benchmark::kNanosecond);

}  // namespace
