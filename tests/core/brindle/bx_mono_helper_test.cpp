/*
 * Checks the one helper that belongs to a frame loop and turns the loop's frame, pause, quit and
 * scene notices into events. The tests step the loop by hand and record what subscribers hear.
 * They also cover how a helper ends: cleaned up, replaced through Setup, or gone together with its
 * loop.
 */
#include "core/brindle/bx_mono_helper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/brindle/frame_loop.h"
#include "core/brindle/routine.h"

namespace {

using brindle::BxMonoHelper;
using brindle::FrameLoop;

class BxMonoHelperTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so loop is still alive when its helper goes.
  ~BxMonoHelperTest() override { BxMonoHelper::DestroyHelper(loop); }
  FrameLoop loop;
};

TEST_F(BxMonoHelperTest, FirstReadCreatesOneHelperThatSurvivesASceneChange) {
  EXPECT_FALSE(BxMonoHelper::HasHelper(loop));
  BxMonoHelper& helper = BxMonoHelper::Helper(loop);
  EXPECT_EQ(&BxMonoHelper::Helper(loop), &helper);
  EXPECT_EQ(&BxMonoHelper::Setup(loop), &helper);
  EXPECT_EQ(helper.Name(), "Brindle Mono Helper");
  int loaded = 0;
  auto sub = helper.LevelWasLoaded.Subscribe([&] { ++loaded; });
  loop.NotifyActiveSceneChanged(1, {1});
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(&BxMonoHelper::Helper(loop), &helper);
}

TEST_F(BxMonoHelperTest, ForwardsFramePauseAndQuit) {
  auto& helper = BxMonoHelper::Helper(loop);
  std::vector<std::string> heard;
  // The count is read inside the handler, so "frame 1" shows that the loop raises it before the
  // event fires.
  auto a = helper.OnUpdateFrame.Subscribe([&] { heard.push_back("frame " + std::to_string(loop.FrameCount())); });
  auto b = helper.ApplicationPause.Subscribe([&](bool paused) { heard.push_back(paused ? "pause" : "resume"); });
  auto c = helper.ApplicationQuit.Subscribe([&] { heard.push_back("quit"); });
  loop.Step(0.1);
  loop.NotifyApplicationPause(true);
  loop.NotifyApplicationPause(false);
  loop.Step(0.1);
  loop.NotifyApplicationQuit();
  EXPECT_EQ(heard, (std::vector<std::string>{"frame 1", "pause", "resume", "frame 2", "quit"}));
}

// The flag points at a local of the test and is written only if the routine is resumed after its
// wait.
brindle::Routine SetAfterAFrame(bool* flag) {
  co_await brindle::NextFrame();
  *flag = true;
}

TEST_F(BxMonoHelperTest, CleanUpDropsSubscribersAndStopsRoutines) {
  auto& helper = BxMonoHelper::Helper(loop);
  int calls = 0;
  bool resumed = false;
  auto a = helper.OnUpdateFrame.Subscribe([&] { ++calls; });
  auto b = helper.Destroyed.Subscribe([&] { ++calls; });
  helper.Routines().Start(SetAfterAFrame(&resumed));
  // Comes before the step and the destroy, so a subscriber or routine that was left behind would
  // still get its chance to show up in calls or resumed.
  helper.CleanUp();
  loop.Step(0.1);
  BxMonoHelper::DestroyHelper(loop);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(resumed);
}

TEST_F(BxMonoHelperTest, SetupAdoptsAGivenHelperAndDestroysThePrevious) {
  auto& old = BxMonoHelper::Helper(loop);
  int destroyed = 0;
  auto sub = old.Destroyed.Subscribe([&] { ++destroyed; });
  auto given = std::make_unique<BxMonoHelper>(loop);
  // Taken before the move empties given, to compare with what Setup returns.
  BxMonoHelper* raw = given.get();
  EXPECT_EQ(&BxMonoHelper::Setup(loop, std::move(given)), raw);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(&BxMonoHelper::Helper(loop), raw);
}

TEST_F(BxMonoHelperTest, EachLoopHasItsOwnHelperWhichEndsWithIt) {
  int destroyed = 0;
  // Declared outside the block so that it outlives the other loop; the Destroyed event raised as
  // that loop ends is still heard.
  brindle::Subscription sub;
  {
    FrameLoop other;
    BxMonoHelper& theirs = BxMonoHelper::Helper(other);
    EXPECT_NE(&theirs, &BxMonoHelper::Helper(loop));
    sub = theirs.Destroyed.Subscribe([&] { ++destroyed; });
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(BxMonoHelper::HasHelper(loop));
}

}  // namespace
