// Games in threads of one process share nothing: each ends exactly as it does alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "app/sim/autoplay.h"
#include "app/sim/headless_runner.h"
#include "app/sim/sim_inputs.h"
#include "game/config/config_loader.h"
#include "game/progression/player_progress.h"
#include "platform/testing/memory_preference_store.h"
#include "support/test_support.h"

namespace lido::app {
namespace {

struct Ending {
  std::string state;  // the state a script shows, with the counts the run's summary adds
  std::string saved;  // the stored progress after the quit
  std::vector<std::string> log;
};

struct Game {
  std::uint64_t seed;
  bool fast;
};

// A seeded hour of autoplay on a fresh device, as `lido-sim run --hours 1 --autoplay [--fast]` plays it.
Ending PlayAnHour(const std::shared_ptr<const MetaModel>& meta, Game game) {
  testing::CapturedConsole console;  // this thread's lines only
  platform::MemoryPreferenceStore store;
  HeadlessRunner runner(meta, store, game.seed);
  runner.Launch();
  SimInputs inputs(runner);
  Autoplayer autoplayer(inputs);
  for (int turn = 0; turn < 3600; ++turn) {
    autoplayer.Act();
    runner.Advance(1.0, game.fast);
  }
  Ending ending;
  auto state = StateSnapshot(runner);
  state["cruises_completed"] = runner.CruisesCompleted();
  state["frames"] = runner.FramesStepped();
  state["floors_bought"] = autoplayer.FloorsBought();
  state["upgrades_bought"] = autoplayer.UpgradesBought();
  ending.state = state.dump();
  runner.Quit();
  ending.saved = store.GetString(PlayerProgress::PrefKey).value_or("<none>");
  for (const auto& line : console.lines) ending.log.push_back(std::string(1, line.level) + " " + line.text);
  return ending;
}

TEST(ParallelScenes, TwoGamesInTwoThreadsEndAsTheyDoOneAfterTheOther) {
  const auto loaded = LoadConfiguration({});
  ASSERT_TRUE(loaded.Ok()) << loaded.Error;
  // Fast steps and fixed frames: two different games, each a different load on its thread.
  const Game games[2] = {{7, true}, {8, false}};

  Ending alone[2];
  for (int i = 0; i < 2; ++i) alone[i] = PlayAnHour(loaded.Model, games[i]);
  ASSERT_NE(alone[0].state, alone[1].state) << "the two games should differ";
  ASSERT_GT(alone[0].saved.size(), 100u);

  Ending together[2];
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] { together[i] = PlayAnHour(loaded.Model, games[i]); });
  for (auto& thread : threads) thread.join();

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("game " + std::to_string(i));
    EXPECT_EQ(together[i].state, alone[i].state);
    EXPECT_EQ(together[i].saved, alone[i].saved);
    EXPECT_EQ(together[i].log, alone[i].log);
  }
}

}  // namespace
}  // namespace lido::app
