// A ship of four commercial floors on a cruise: an hour of game time stepped straight to each due
// time, against the plain reference of stepping every 1/60 s.
#include <benchmark/benchmark.h>

#include "structures/ship_fixture.h"

namespace {

using lido::testing::ShipFixture;

void Prepare(ShipFixture& f) {
  f.progress->TutorialProgress->DidBasicLoop = true;
  f.SaveShip({"Cafe", "Shop", "Spa", "Cafe"});
  f.Start();
  f.StartCruise();
}

void BM_HourSteppedToDueTimes(benchmark::State& state) {
  for (auto _ : state) {
    ShipFixture f;
    Prepare(f);
    const auto frames = f.frames.FrameCount();
    f.RunFor(3600.0);
    state.counters["frames"] = static_cast<double>(f.frames.FrameCount() - frames);
    benchmark::DoNotOptimize(f.progress->Coins);
  }
}
BENCHMARK(BM_HourSteppedToDueTimes)->Unit(benchmark::kMillisecond);

void BM_HourAtSixtyFrames(benchmark::State& state) {
  for (auto _ : state) {
    ShipFixture f;
    Prepare(f);
    for (int i = 0; i < 3600 * 60; ++i) {
      f.clock.AdvanceSeconds(1.0 / 60.0);
      f.frames.Step(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(f.progress->Coins);
  }
}
BENCHMARK(BM_HourAtSixtyFrames)->Unit(benchmark::kMillisecond);

}  // namespace
