/*
 * Checks how a coin container limits what is pulled from it, shows its amount as a capped number
 * of sacks, restores a saved amount and refuses values that are not finite. Coins go in through
 * adding or restoring and come out through pulls, which also notify listeners. The loop and the
 * queue are declared before the container, because it is built from them and must be destroyed
 * before them.
 */
#include <gtest/gtest.h>

#include "core/brindle/frame_loop.h"
#include "game/entities/coins_container.h"
#include "game/shared/presentation_queue.h"
#include "support/test_support.h"

namespace lido::testing {
namespace {

struct ContainerFixture : ::testing::Test {
  brindle::FrameLoop frames;
  PresentationQueue presentation;
  CoinsContainer container{frames, presentation, false, {}, "Floor 2"};
};

TEST_F(ContainerFixture, PullsAreCappedAtWhatIsThere) {
  struct Case {
    double held, pull, taken, left;
  };
  // A pull of -1 takes everything, as in 250 and -1 giving 250. Another negative value, such as
  // -3, takes nothing.
  const Case cases[] = {{250, -1, 250, 0}, {100, 40, 40, 60}, {40, 100, 40, 0}, {0, 10, 0, 0}, {50, -3, 0, 50}};
  for (const auto& c : cases) {
    CoinsContainer box(frames, presentation, false, {}, "box");
    box.AddCoins(c.held);
    int pulled = 0;
    auto sub = box.CoinsPulled.Subscribe([&] { ++pulled; });
    EXPECT_EQ(box.PullCoins(c.pull), c.taken) << c.held << " pull " << c.pull;
    EXPECT_EQ(box.CurrentAmount(), c.left);
    EXPECT_EQ(pulled, 1) << "every pull is announced, also one of nothing";
  }
}

TEST_F(ContainerFixture, SacksAreCappedAndLeaveOneByOne) {
  for (int i = 0; i < 25; ++i) container.AddCoins(10);
  // The 25 drops make 250 coins, but the display stops at 20 sacks while the amount goes on
  // growing.
  EXPECT_EQ(container.Display().SackCount(), 20);
  container.PullCoins(10);
  EXPECT_EQ(container.Display().SackCount(), 19) << "a pull that leaves coins takes one sack";
  container.PullCoins(-1);
  EXPECT_EQ(container.Display().SackCount(), 0);
  EXPECT_FALSE(container.LabelShown());
}

TEST_F(ContainerFixture, RestoredCoinsReplaceTheAmountAndShowSacksOverRealTime) {
  container.AddCoins(5);
  container.PreCreateCoins(1e6, 50);
  EXPECT_EQ(container.CurrentAmount(), 1e6);
  frames.SetTimeScale(0.0);  // real time drives the sacks
  // These 40 steps of 0.05 s make 2 s of real time.
  for (int i = 0; i < 40; ++i) frames.Step(0.05);
  EXPECT_EQ(container.Display().SackCount(), 20);
}

TEST_F(ContainerFixture, RefusesAmountsThatAreNotNumbers) {
  CapturedConsole console;
  container.AddCoins(std::numeric_limits<double>::quiet_NaN());
  container.AddCoins(std::numeric_limits<double>::infinity());
  EXPECT_EQ(container.CurrentAmount(), 0.0);
  EXPECT_EQ(console.Count('E'), 2u);
}

}  // namespace
}  // namespace lido::testing
