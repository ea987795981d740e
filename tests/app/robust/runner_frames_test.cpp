// The runner's frame count and after-frame call span every process of the device.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/sim/headless_runner.h"
#include "game/config/config_loader.h"
#include "platform/testing/memory_preference_store.h"

namespace lido::app {
namespace {

TEST(RunnerFrames, CountAndCallAfterEveryFrameAcrossRelaunchesAndQuits) {
  const auto loaded = LoadConfiguration({});
  ASSERT_TRUE(loaded.Ok()) << loaded.Error;
  platform::MemoryPreferenceStore store;
  HeadlessRunner runner(loaded.Model, store, 1);
  std::int64_t calls = 0, seen = -1;
  // Set before any process exists, so every driver the runner makes must get it.
  runner.SetAfterFrame([&] {
    ++calls;
    seen = runner.FramesStepped();
  });
  runner.Launch();
  runner.Advance(0.5, false);
  EXPECT_EQ(runner.FramesStepped(), 30);
  EXPECT_EQ(calls, 30);
  EXPECT_EQ(seen, 30) << "the count has moved on when the call comes";

  runner.Relaunch();
  EXPECT_EQ(runner.FramesStepped(), 30) << "a new process keeps the device's count";
  runner.Step(0.1);
  runner.Quit();
  EXPECT_EQ(runner.FramesStepped(), 31);
  EXPECT_EQ(seen, 31);

  runner.SetAfterFrame({});
  runner.Relaunch();
  runner.Advance(1.0, true);
  EXPECT_GT(runner.FramesStepped(), 31);
  EXPECT_EQ(calls, 31) << "a call taken away is not made by a later process";
}

}  // namespace
}  // namespace lido::app
