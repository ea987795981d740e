// Times a fast path and its plain reference on the same work within one benchmark, so the
// printed speed-up comes from one run on one machine state.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace lido::bench {

// Each iteration runs `fast` then `plain` once over `items` items; prints both per-item times
// and their ratio (plain / fast) as counters.
template <typename Fast, typename Plain>
void CompareWithReference(benchmark::State& state, double items, Fast fast, Plain plain) {
  using Clock = std::chrono::steady_clock;
  double fastSeconds = 0.0;
  double plainSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    fast();
    const auto t1 = Clock::now();
    plain();
    const auto t2 = Clock::now();
    fastSeconds += std::chrono::duration<double>(t1 - t0).count();
    plainSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double runs = static_cast<double>(state.iterations()) * items;
  state.counters["fast_ns"] = fastSeconds * 1e9 / runs;
  state.counters["reference_ns"] = plainSeconds * 1e9 / runs;
  state.counters["speedup"] = fastSeconds > 0.0 ? plainSeconds / fastSeconds : 0.0;
}

}  // namespace lido::bench
