#include "app/sim/balance_runner.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include "app/sim/headless_runner.h"
#include "app/sim/sim_inputs.h"
#include "core/brindle/console.h"
#include "game/economy/economy_manager.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/player_progress.h"
#include "game/progression/tutorial_progress.h"
#include "game/scene/game_scene.h"
#include "platform/testing/memory_preference_store.h"

namespace lido::app {

namespace {

// The longest turn of a long run: late purchases wait at most this long, and a month stays quick.
constexpr double LongestTurn = 30.0;

// Listens to the scene of the running process; a new process brings a new scene.
class SceneWatch {
 public:
  explicit SceneWatch(HeadlessRunner& runner) : runner_(runner) {}
  ~SceneWatch() { Detach(); }
  SceneWatch(const SceneWatch&) = delete;
  SceneWatch& operator=(const SceneWatch&) = delete;

  // After every frame: the scene loads inside one, and a cruise that ended while the player was away
  // finishes a frame later.
  void Follow() {
    GameScene* scene = runner_.Scene();
    if (scene == scene_) return;
    Detach();
    scene_ = scene;
    if (scene == nullptr) return;
    gold_ = scene->Progress().GoldChanged.Subscribe(
        [this](double before, double after) {
          if (advancing_ && after > before) delivered_ += after - before;
        },
        "BalanceRunner", "OnGoldChanged");
    finished_ = scene->Events().CruiseFinished.Subscribe(
        [this](const std::shared_ptr<CruiseProgression>& cruise) {
          if (cruise && cruise->HappinessRequirement > 0.0f)
            happiness_ = static_cast<double>(cruise->HappinessGathered) / cruise->HappinessRequirement;
        },
        "BalanceRunner", "OnCruiseFinished");
  }
  // Before the process ends.
  void Detach() {
    gold_.Reset();
    finished_.Reset();
    scene_ = nullptr;
  }

  // Coins that reach the player while time runs, not through a tap: the bank's pay.
  void SetAdvancing(bool advancing) { advancing_ = advancing; }
  double TakeDelivered() { return std::exchange(delivered_, 0.0); }
  double Happiness() const { return happiness_; }

 private:
  HeadlessRunner& runner_;
  GameScene* scene_ = nullptr;
  brindle::Subscription gold_;
  brindle::Subscription finished_;
  bool advancing_ = false;
  double delivered_ = 0.0;
  double happiness_ = -1.0;
};

class RunRecorder {
 public:
  RunRecorder(HeadlessRunner& runner, const Autoplayer& player, SceneWatch& watch, BalanceRun& run, double seconds)
      : runner_(runner), player_(player), watch_(watch), run_(run), grid_(SampleGrid(seconds)) {}

  // Before the player acts: the wait ends when something is affordable, or when the player buys
  // something with coins the turn brought.
  void BeforeTurn() {
    turnOpen_ = runner_.InGame();
    affordable_ = turnOpen_ && player_.SomethingAffordable();
    purchases_ = player_.Purchases();
  }

  // After the player acted at `now` on the timeline, with `active` seconds of play behind it.
  void AfterTurn(double now, double active) {
    if (std::exchange(turnOpen_, false)) waits_.Note(active, affordable_, player_.Purchases() > purchases_);
    if (runner_.InGame()) Observe(now, active);
    Emit(now);
  }

  // The next moment of the grid, infinity past the last.
  double NextSample() const { return next_ < grid_.size() ? grid_[next_] : 1e300; }

  // Grid moments up to `now` that passed while the player was away keep the state last seen.
  void Emit(double now) {
    while (next_ < grid_.size() && grid_[next_] <= now) {
      BalanceSample sample = last_;
      sample.Seconds = grid_[next_++];
      sample.LongestWait = waits_.Longest();
      run_.Samples.push_back(sample);
    }
  }

 private:
  void Reach(const std::string& name, double now) {
    if (reached_.insert(name).second) run_.Milestones.push_back({name, now});
  }

  void Observe(double now, double active) {
    GameScene& scene = *runner_.Scene();
    const PlayerProgress& progress = scene.Progress();
    const EconomyManager& economy = scene.Economy();
    BalanceSample& s = last_;
    s.Coins = progress.Coins;
    s.Gems = progress.Gems;
    s.Level = progress.Level;
    int floors = 0;
    bool placed = false;
    s.Offline8h = 0.0;
    for (const auto& [id, ship] : progress.Ships) {
      if (ship == nullptr) continue;
      for (const auto& [number, floor] : ship->Floors) {
        if (floor == nullptr) continue;
        if (floor->RoomCategory == "Commercial") ++floors;
        if (!floor->ExpertsInRoom.empty()) placed = true;
      }
      s.Offline8h += 8.0 * 3600.0 * economy.GetOfflineShipRevenue(id) / 10.0;
    }
    s.Floors = floors;
    s.Ships = static_cast<double>(progress.Ships.size());
    // The tutorial sails the first cruise: that reaches the first arena too.
    const bool sailed = player_.CruisesStarted() > 0 || progress.TutorialProgress->DidCruiseStart;
    s.Arenas = sailed || progress.HighestArena > 0 ? progress.HighestArena + 1 : 0;
    s.Crates = static_cast<double>(progress.Inventory->Crates.size() + static_cast<std::size_t>(player_.CratesOpened()));
    s.Experts = static_cast<double>(progress.Inventory->Experts.size());
    s.Produced = economy.GetShipRevenue(progress.SelectedShip);
    delivered_ += watch_.TakeDelivered();
    if (next_ < grid_.size() && grid_[next_] <= now) {
      const double span = active - activeAtSample_;
      if (span > 0.0) s.Delivered = delivered_ / span;
      delivered_ = 0.0;
      activeAtSample_ = active;
    }
    s.Happiness = watch_.Happiness();

    if (player_.Purchases() > 0) Reach("first purchase", now);
    for (int n = reachedFloors_ + 1; n <= floors; ++n) Reach("floor " + std::to_string(n), now);
    reachedFloors_ = std::max(reachedFloors_, floors);
    if (s.Crates > 0) Reach("first crate", now);
    if (placed) Reach("first expert placed", now);
    for (int n = 2; n <= static_cast<int>(s.Ships); ++n) Reach("ship " + std::to_string(n), now);
    for (int n = 1; n <= static_cast<int>(s.Arenas); ++n) Reach("arena " + std::to_string(n), now);
    if (firstLevel_ < 0) firstLevel_ = progress.Level;
    for (int n = firstLevel_ + 1; n <= progress.Level; ++n) Reach("level " + std::to_string(n), now);
  }

  HeadlessRunner& runner_;
  const Autoplayer& player_;
  SceneWatch& watch_;
  BalanceRun& run_;
  std::vector<double> grid_;
  std::size_t next_ = 0;
  BalanceSample last_;
  std::set<std::string> reached_;
  int reachedFloors_ = 0;
  int firstLevel_ = -1;
  WaitMeter waits_;
  bool turnOpen_ = false;
  bool affordable_ = false;
  int purchases_ = 0;
  double delivered_ = 0.0;
  double activeAtSample_ = 0.0;
};

}  // namespace

std::vector<double> SampleGrid(double seconds) {
  std::vector<double> grid;
  const struct {
    double upTo, step;
  } bands[] = {{600.0, 30.0}, {3600.0, 60.0}, {86400.0, 600.0}, {1e300, 3600.0}};
  double t = 0.0;
  for (const auto& band : bands)
    while (t + band.step <= std::min(band.upTo, seconds) + 1e-9) {
      t += band.step;
      grid.push_back(t);
    }
  return grid;
}

BalanceRun PlayBalanceRun(const std::shared_ptr<const MetaModel>& meta, Strategy strategy, std::uint64_t seed,
                          double days) {
  // Thousands of debug lines a run: none of them is the report's.
  brindle::SilentConsole console;
  brindle::Debug::SetConsole(&console);

  BalanceRun run;
  run.Strategy = std::string(StrategyName(strategy));
  run.Seed = seed;
  const double end = days * 86400.0;
  {
    platform::MemoryPreferenceStore store;
    HeadlessRunner runner(meta, store, seed);
    SimInputs inputs(runner);
    Autoplayer player(inputs, strategy);
    SceneWatch watch(runner);
    RunRecorder recorder(runner, player, watch, run, end);
    runner.SetAfterFrame([&watch] { watch.Follow(); });
    runner.Launch();

    // The casual player's absences: its own source, so the game's draws stay the game's.
    std::mt19937_64 absences(seed ^ 0x9e3779b97f4a7c15ULL);
    double sessionEnd = CasualSessionSeconds;
    double now = 0.0;
    double active = 0.0;
    while (now < end) {
      recorder.BeforeTurn();
      player.Act();
      recorder.AfterTurn(now, active);
      const double turn = strategy == Strategy::Casual ? 1.0 : std::clamp(active / 120.0, 1.0, LongestTurn);
      const double step = std::min({turn, end - now, std::max(recorder.NextSample() - now, 1e-3)});
      watch.SetAdvancing(true);
      runner.Advance(step, true);
      watch.SetAdvancing(false);
      now += step;
      active += step;
      if (strategy == Strategy::Casual && now >= sessionEnd && now < end) {
        recorder.AfterTurn(now, active);
        watch.Detach();
        runner.Quit();
        const auto span = CasualAwayMaxSeconds - CasualAwayMinSeconds;
        const double away = CasualAwayMinSeconds + static_cast<double>(absences() % static_cast<std::uint64_t>(span + 1));
        runner.MoveClock(std::min(away, end - now));
        now = std::min(end, now + away);
        recorder.Emit(now);
        runner.Launch();
        sessionEnd = now + CasualSessionSeconds;
      }
    }
    recorder.AfterTurn(now, active);
    watch.Detach();
    runner.SetAfterFrame({});
  }
  brindle::Debug::SetConsole(nullptr);
  return run;
}

std::vector<BalanceRun> PlayBalanceSweep(const std::shared_ptr<const MetaModel>& meta, const BalanceSweep& sweep,
                                         const std::function<void(int, int)>& progress) {
  const int total = static_cast<int>(sweep.Seeds.size());
  std::vector<BalanceRun> runs(sweep.Seeds.size());
  std::atomic<int> nextRun{0};
  std::mutex doneMutex;
  int done = 0;
  const auto work = [&] {
    for (int index = nextRun++; index < total; index = nextRun++) {
      runs[static_cast<std::size_t>(index)] =
          PlayBalanceRun(meta, sweep.Kind, sweep.Seeds[static_cast<std::size_t>(index)], sweep.Days);
      std::lock_guard lock(doneMutex);
      ++done;
      if (progress) progress(done, total);
    }
  };
  const int jobs = std::clamp(sweep.Jobs, 1, std::max(1, total));
  std::vector<std::thread> threads;
  for (int job = 1; job < jobs; ++job) threads.emplace_back(work);
  work();
  for (auto& thread : threads) thread.join();
  return runs;
}

}  // namespace lido::app
