#include <gtest/gtest.h>

#include <vector>

#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/progression/ship_progress.h"
#include "game/progression/work_progression.h"
#include "mid_game_fixture.h"

namespace lido::testing {
namespace {

// The benchmark's fixture over a shorter span: leaving out the frames in which nothing is due
// earns what fixed 1/60 s frames earn.
TEST(FastForward, AgreesWithFixedFramesOnAMidGameShip) {
  double fast = 0.0;
  double fixed = 0.0;
  {
    bench::MidGameDevice device;
    fast = device.Play(900.0, true);
  }
  {
    bench::MidGameDevice device;
    fixed = device.Play(900.0, false);
  }
  ASSERT_GT(fixed, 0.0);
  EXPECT_NEAR(fast, fixed, fixed * 0.001);
}

// A save 45 s in stores the same progress of every running cycle, fast or fixed (most cycles began
// half a second earlier, so the progress saved is no rounding left at a start).
TEST(FastForward, SavesTheCycleProgressFixedFramesSave) {
  std::vector<float> saved[2];
  for (int fast = 0; fast < 2; ++fast) {
    bench::MidGameDevice device;
    device.Play(45.0, fast == 1);
    PlayerProgress& progress = device.Scene().Progress();
    progress.Save();
    device.Scene().Saved().WritePending();  // what the end of the frame would write
    for (const auto& [floor, record] : progress.GetSelectedShipProgress()->Floors)
      for (const auto& [index, work] : record->WorkProgressions) saved[fast].push_back(work->CycleProgression);
  }
  ASSERT_EQ(saved[0].size(), saved[1].size());
  int running = 0;
  for (std::size_t i = 0; i < saved[0].size(); ++i) {
    EXPECT_NEAR(saved[1][i], saved[0][i], 1e-4f) << "worker " << i;
    running += saved[0][i] > 0.0f;
  }
  EXPECT_GT(running, 0);
}

}  // namespace
}  // namespace lido::testing
