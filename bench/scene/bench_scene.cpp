// One simulated hour of a mid-game ship without a player: fast frames (the frames in which something
// is due) against every fixed 1/60 s frame.
#include <benchmark/benchmark.h>

#include "mid_game_fixture.h"

namespace {

void PlayHour(benchmark::State& state, bool fast) {
  double coins = 0.0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto device = std::make_unique<lido::bench::MidGameDevice>();
    state.ResumeTiming();
    coins = device->Play(3600.0, fast);
    frames = device->Frames();
    state.PauseTiming();
    device.reset();
    state.ResumeTiming();
  }
  state.counters["coins"] = coins;
  state.counters["frames"] = static_cast<double>(frames);
}

void BM_SceneHourFast(benchmark::State& state) { PlayHour(state, true); }
void BM_SceneHourFixedFrames(benchmark::State& state) { PlayHour(state, false); }

}  // namespace

// The fixed-frame run is the plain reference; both earn the same coins. Fixed frames with nothing due
// cost little, so the gap is the cost of the frames fast-forward leaves out.
BENCHMARK(BM_SceneHourFixedFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SceneHourFast)->Unit(benchmark::kMillisecond)->Iterations(3);
