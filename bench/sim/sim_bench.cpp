// Play with the autoplayer as `lido-sim run --autoplay` plays, timed as simulated seconds per wall
// second (the speed-up over real time). Each benchmark prints its figure beside its baseline from
// the same run: fast frames beside fixed 1/60 s frames, a long ship beside a short one, a save beside
// the plain write of its text.
//
// A shared machine's speed moves from one second to the next, so each play benchmark plays its runs
// several times, the two sides taking turns, and prints each speed as the best run (`speedup_*`) and
// the median one (`*_median`). Every run of one side must play the same game (`same_runs`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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

PlayResult PlayOnce(const lido::bench::GamePlan& plan, double seconds, bool fast, bool autoplay = true) {
  SimDevice device(plan);
  return device.Play(seconds, fast, autoplay);
}

constexpr int Runs = 5;      // of each side of an hour or a day
constexpr int WeekRuns = 3;  // of the week and its day, and of each ship of the cost per event

// The wall times of the runs of one side, and whether each run played the game the first one did.
struct SideRuns {
  std::vector<double> walls;
  PlayResult first;
  bool same = true;

  void Add(const PlayResult& r) {
    if (walls.empty())
      first = r;
    else if (r.coins != first.coins || r.levels != first.levels || r.frames != first.frames ||
             r.timedEvents != first.timedEvents)
      same = false;
    walls.push_back(r.wallSeconds);
  }
  double Best() const { return walls.empty() ? 0.0 : *std::min_element(walls.begin(), walls.end()); }
  double Median() const {
    if (walls.empty()) return 0.0;
    std::vector<double> sorted = walls;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};

double SpeedOf(double wallSeconds, double seconds) { return wallSeconds > 0.0 ? seconds / wallSeconds : 0.0; }

// Fast and fixed frames over the same span of the same game, in turns: both speeds, both coin totals,
// whether every level came out the same.
void FastBesideFixed(benchmark::State& state, const lido::bench::GamePlan& plan, double seconds) {
  SideRuns fast, fixed;
  for (auto _ : state) {
    for (int i = 0; i < Runs; ++i) {
      fast.Add(PlayOnce(plan, seconds, true));
      fixed.Add(PlayOnce(plan, seconds, false));
    }
    state.SetIterationTime(fast.Best());
  }
  const PlayResult& f = fast.first;
  const PlayResult& x = fixed.first;
  state.counters["speedup_fast"] = SpeedOf(fast.Best(), seconds);
  state.counters["speedup_fast_median"] = SpeedOf(fast.Median(), seconds);
  state.counters["speedup_fixed"] = SpeedOf(fixed.Best(), seconds);
  state.counters["speedup_fixed_median"] = SpeedOf(fixed.Median(), seconds);
  state.counters["fast_over_fixed"] = fast.Median() > 0.0 ? fixed.Median() / fast.Median() : 0.0;
  state.counters["coins_fast"] = f.coins;
  state.counters["coins_fixed"] = x.coins;
  state.counters["coins_diff_pct"] = x.coins > 0.0 ? 100.0 * (f.coins - x.coins) / x.coins : 0.0;
  state.counters["same_levels"] = f.levels == x.levels ? 1.0 : 0.0;
  state.counters["same_runs"] = fast.same && fixed.same ? 1.0 : 0.0;
  state.counters["frames_fast"] = static_cast<double>(f.frames);
  state.counters["events_fast"] = static_cast<double>(f.timedEvents);
}

void BM_MidGameHour(benchmark::State& state) { FastBesideFixed(state, lido::bench::MidGame(), Hour); }
void BM_MidGameDay(benchmark::State& state) { FastBesideFixed(state, lido::bench::MidGame(), Day); }
void BM_FullFleetDay(benchmark::State& state) { FastBesideFixed(state, lido::bench::FullFleet(), Day); }

// A week of the full fleet, fast; its baseline is the fast day of the same fleet in the same run.
void BM_FullFleetWeekFast(benchmark::State& state) {
  SideRuns week, day;
  for (auto _ : state) {
    for (int i = 0; i < WeekRuns; ++i) {
      week.Add(PlayOnce(lido::bench::FullFleet(), Week, true));
      day.Add(PlayOnce(lido::bench::FullFleet(), Day, true));
    }
    state.SetIterationTime(week.Best());
  }
  state.counters["speedup_week"] = SpeedOf(week.Best(), Week);
  state.counters["speedup_week_median"] = SpeedOf(week.Median(), Week);
  state.counters["speedup_day"] = SpeedOf(day.Best(), Day);
  state.counters["speedup_day_median"] = SpeedOf(day.Median(), Day);
  state.counters["same_runs"] = week.same && day.same ? 1.0 : 0.0;
  state.counters["coins_week"] = week.first.coins;
  state.counters["frames_week"] = static_cast<double>(week.first.frames);
  state.counters["events_week"] = static_cast<double>(week.first.timedEvents);
}

// Wall time per timed event (timers fired and timed waits resumed, as the run counts them) of a long
// ship beside a short one, fast, over a day without the autoplayer so both keep their levels.
void BM_CostPerTimedEvent(benchmark::State& state) {
  SideRuns shortShip, longShip;
  const auto play = [](int floors) { return PlayOnce(lido::bench::ShipOfFloors(floors), Day, true, false); };
  for (auto _ : state) {
    for (int i = 0; i < WeekRuns; ++i) {
      shortShip.Add(play(9));
      longShip.Add(play(30));
    }
    state.SetIterationTime(longShip.Best());
  }
  const auto perEvent = [](const SideRuns& r, double wallSeconds) {
    return r.first.timedEvents > 0 ? wallSeconds * 1e9 / static_cast<double>(r.first.timedEvents) : 0.0;
  };
  const double short9 = perEvent(shortShip, shortShip.Best()), long30 = perEvent(longShip, longShip.Best());
  const double short9Median = perEvent(shortShip, shortShip.Median());
  const double long30Median = perEvent(longShip, longShip.Median());
  state.counters["ns_per_event_9"] = short9;
  state.counters["ns_per_event_30"] = long30;
  state.counters["ratio_30_over_9"] = short9 > 0.0 ? long30 / short9 : 0.0;
  state.counters["ratio_30_over_9_median"] = short9Median > 0.0 ? long30Median / short9Median : 0.0;
  state.counters["same_runs"] = shortShip.same && longShip.same ? 1.0 : 0.0;
  state.counters["events_9"] = static_cast<double>(shortShip.first.timedEvents);
  state.counters["events_30"] = static_cast<double>(longShip.first.timedEvents);
  state.counters["frames_30"] = static_cast<double>(longShip.first.frames);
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
