// Play with the autoplayer as `lido-sim run --autoplay` plays, timed as simulated seconds per wall
// second (the speed-up over real time). Each benchmark prints its figure beside its baseline from
// the same run: fast frames beside fixed 1/60 s frames, a long ship beside a short one, a save beside
// the plain write of its text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/sim/headless_runner.h"
#include "game/progression/player_progress.h"
#include "game/progression/progress_serialization.h"
#include "game/scene/game_scene.h"
#include "sim_device.h"

namespace {

using lido::bench::PlayResult;
using lido::bench::SimDevice;

constexpr double Hour = 3600.0;
constexpr double Day = 24.0 * Hour;
constexpr double Week = 7.0 * Day;

PlayResult PlayOnce(const lido::bench::GamePlan& plan, double seconds, bool fast) {
  SimDevice device(plan);
  return device.Play(seconds, fast);
}

double Speed(const PlayResult& r, double seconds) { return r.wallSeconds > 0.0 ? seconds / r.wallSeconds : 0.0; }

// Fast and fixed frames over the same span of the same game: both speeds, both coin totals, whether
// every level came out the same.
void FastBesideFixed(benchmark::State& state, const lido::bench::GamePlan& plan, double seconds) {
  PlayResult fast, fixed;
  for (auto _ : state) {
    fast = PlayOnce(plan, seconds, true);
    fixed = PlayOnce(plan, seconds, false);
    state.SetIterationTime(fast.wallSeconds);
  }
  state.counters["speedup_fast"] = Speed(fast, seconds);
  state.counters["speedup_fixed"] = Speed(fixed, seconds);
  state.counters["fast_over_fixed"] = fixed.wallSeconds / fast.wallSeconds;
  state.counters["coins_fast"] = fast.coins;
  state.counters["coins_fixed"] = fixed.coins;
  state.counters["coins_diff_pct"] = fixed.coins > 0.0 ? 100.0 * (fast.coins - fixed.coins) / fixed.coins : 0.0;
  state.counters["same_levels"] = fast.levels == fixed.levels ? 1.0 : 0.0;
  state.counters["frames_fast"] = static_cast<double>(fast.frames);
  state.counters["events_fast"] = static_cast<double>(fast.timedEvents);
}

void BM_MidGameHour(benchmark::State& state) { FastBesideFixed(state, lido::bench::MidGame(), Hour); }
void BM_MidGameDay(benchmark::State& state) { FastBesideFixed(state, lido::bench::MidGame(), Day); }
void BM_FullFleetDay(benchmark::State& state) { FastBesideFixed(state, lido::bench::FullFleet(), Day); }

// A week of the full fleet, fast; its baseline is the fast day of the same fleet in the same run.
void BM_FullFleetWeekFast(benchmark::State& state) {
  PlayResult week, day;
  for (auto _ : state) {
    week = PlayOnce(lido::bench::FullFleet(), Week, true);
    day = PlayOnce(lido::bench::FullFleet(), Day, true);
    state.SetIterationTime(week.wallSeconds);
  }
  state.counters["speedup_week"] = Speed(week, Week);
  state.counters["speedup_day"] = Speed(day, Day);
  state.counters["coins_week"] = week.coins;
  state.counters["frames_week"] = static_cast<double>(week.frames);
  state.counters["events_week"] = static_cast<double>(week.timedEvents);
}

// Wall time per timed event (timers fired and timed waits resumed, as the run counts them) of a long
// ship beside a short one, fast, over a day without the autoplayer so both keep their levels.
void BM_CostPerTimedEvent(benchmark::State& state) {
  PlayResult shortShip, longShip;
  for (auto _ : state) {
    {
      SimDevice device(lido::bench::ShipOfFloors(9));
      shortShip = device.Play(Day, true, false);
    }
    {
      SimDevice device(lido::bench::ShipOfFloors(30));
      longShip = device.Play(Day, true, false);
    }
    state.SetIterationTime(longShip.wallSeconds);
  }
  const auto perEvent = [](const PlayResult& r) {
    return r.timedEvents > 0 ? r.wallSeconds * 1e9 / static_cast<double>(r.timedEvents) : 0.0;
  };
  state.counters["ns_per_event_9"] = perEvent(shortShip);
  state.counters["ns_per_event_30"] = perEvent(longShip);
  state.counters["ratio_30_over_9"] = perEvent(shortShip) > 0.0 ? perEvent(longShip) / perEvent(shortShip) : 0.0;
  state.counters["events_9"] = static_cast<double>(shortShip.timedEvents);
  state.counters["events_30"] = static_cast<double>(longShip.timedEvents);
  state.counters["frames_30"] = static_cast<double>(longShip.frames);
}

// One save of the full fleet's progress, written now (the text built, stored and flushed), beside
// writing the same text to the same store; and the text built from nothing, without the memo of the
// floors that did not change.
void BM_SaveFullFleet(benchmark::State& state) {
  SimDevice device(lido::bench::FullFleet());
  device.Play(Hour, true);
  lido::SavedProgress& saved = device.Runner().Scene()->Saved();
  const lido::PlayerProgress& progress = device.Runner().Scene()->Progress();
  auto& store = device.Runner().Store();
  saved.WriteNow();
  const std::string text = store.GetString(lido::PlayerProgress::PrefKey).value_or("");
  using Clock = std::chrono::steady_clock;
  double saveSeconds = 0.0, writeSeconds = 0.0, freshSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    saved.WriteNow();
    const auto t1 = Clock::now();
    store.SetString(lido::PlayerProgress::PrefKey, text);
    store.Flush();
    const auto t2 = Clock::now();
    std::string fresh;
    lido::WriteProgressText(fresh, progress);
    benchmark::DoNotOptimize(fresh);
    const auto t3 = Clock::now();
    saveSeconds += std::chrono::duration<double>(t1 - t0).count();
    writeSeconds += std::chrono::duration<double>(t2 - t1).count();
    freshSeconds += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_us"] = saveSeconds * 1e6 / n;
  state.counters["plain_write_us"] = writeSeconds * 1e6 / n;
  state.counters["fresh_text_us"] = freshSeconds * 1e6 / n;
  state.counters["bytes"] = static_cast<double>(text.size());
}

// What an autosave costs once play has changed the record: 30 s of the full fleet's play, fast and
// untimed, then the save written now; beside it, the same text built from nothing.
void BM_SaveAfterPlay(benchmark::State& state) {
  SimDevice device(lido::bench::FullFleet());
  device.Play(Hour, true);
  lido::SavedProgress& saved = device.Runner().Scene()->Saved();
  const lido::PlayerProgress& progress = device.Runner().Scene()->Progress();
  saved.WriteNow();
  using Clock = std::chrono::steady_clock;
  double saveSeconds = 0.0, freshSeconds = 0.0;
  for (auto _ : state) {
    device.Play(lido::SavedProgress::AutosaveInterval, true, false);
    const auto t0 = Clock::now();
    saved.WriteNow();
    const auto t1 = Clock::now();
    std::string fresh;
    lido::WriteProgressText(fresh, progress);
    benchmark::DoNotOptimize(fresh);
    const auto t2 = Clock::now();
    saveSeconds += std::chrono::duration<double>(t1 - t0).count();
    freshSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_us"] = saveSeconds * 1e6 / n;
  state.counters["fresh_text_us"] = freshSeconds * 1e6 / n;
  state.counters["save_over_fresh"] = freshSeconds > 0.0 ? saveSeconds / freshSeconds : 0.0;
}

}  // namespace

BENCHMARK(BM_MidGameHour)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MidGameDay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullFleetDay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullFleetWeekFast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CostPerTimedEvent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveFullFleet)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAfterPlay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
