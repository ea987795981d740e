/*
 * Checks the banner for short notices: its text and colour, its timed hide and the celebration
 * that goes with one type. The prompter is built directly on a frame loop, events and a
 * presentation queue, without a game scene. Time passes only when a test steps the loop, so each
 * check can sit just before or just after a due moment.
 */
#include "game/ui/message_prompter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "core/brindle/frame_loop.h"
#include "game/shared/game_events.h"
#include "game/shared/presentation_queue.h"
#include "support/test_support.h"

namespace lido {
namespace {

class PrompterTest : public ::testing::Test {
 protected:
  PrompterTest() {
    prompter = std::make_unique<MessagePrompter>(frames, events, presentation);
  }
  void Advance(double seconds, double step = 0.1) {
    // The margin keeps rounding in the running sum from adding a step. The last step isn't
    // shortened: 0.25 s in steps of 0.1 runs three full ones.
    for (double t = 0; t < seconds - 1e-9; t += step) frames.Step(step);
  }

  brindle::FrameLoop frames;
  GameEvents events;
  PresentationQueue presentation;
  // Declared last, so it is destroyed before the loop, events and queue it was given.
  std::unique_ptr<MessagePrompter> prompter;
};

TEST_F(PrompterTest, EveryTypeShowsItsDefaultTextAndColour) {
  struct Case {
    PrompterType type;
    const char* text;
    bool good;
  };
  const std::vector<Case> cases = {
      {PrompterType::NoCoins, "not enough coins", false},
      {PrompterType::NoGems, "not enough gems", false},
      {PrompterType::NoSlots, "no slot available", false},
      {PrompterType::NoVideos, "no videos available", false},
      {PrompterType::NoInternet, "No internet connection", false},
      {PrompterType::LargerShip, "Requires a larger ship", false},
      {PrompterType::NoCards, "Not enough cards collected", false},
      {PrompterType::NoExpertPoints, "Not enough experts' juice", false},
      {PrompterType::MaxFloorReached, "Cruise ship completed!", true},
      {PrompterType::NoCrates, "No crates to open", false},
  };
  std::vector<PrompterType> raised;
  auto sub = events.MessageShown.Subscribe([&](PrompterType t) { raised.push_back(t); });
  for (const auto& c : cases) {
    // No frame runs between the cases, so each notice replaces one that is still showing.
    prompter->ShowMessage(c.type, 2.6f);
    EXPECT_TRUE(prompter->IsShown());
    EXPECT_EQ(prompter->ShownText(), c.text);
    EXPECT_EQ(prompter->ShownColor(), c.good ? prompter->GoodColor : prompter->BadColor) << c.text;
    EXPECT_EQ(raised.back(), c.type);
  }
  // Exactly one event per call, also when a notice replaces another.
  EXPECT_EQ(raised.size(), cases.size());
}

TEST_F(PrompterTest, TypeOutsideTheListShowsEmptyBannerInBadColour) {
  // A value outside the enum must still show the banner and fall back to an empty text.
  prompter->ShowMessage(static_cast<PrompterType>(42), 2.6f);
  EXPECT_TRUE(prompter->IsShown());
  EXPECT_EQ(prompter->ShownText(), "");
  EXPECT_EQ(prompter->ShownColor(), prompter->BadColor);
}

TEST_F(PrompterTest, SecondNoticeReplacesFirstAndGetsItsFullDuration) {
  prompter->ShowMessage(PrompterType::NoCoins, 2.6f);
  Advance(1.0);
  prompter->ShowMessage(PrompterType::NoGems, 2.6f);
  EXPECT_EQ(prompter->ShownText(), "not enough gems");
  Advance(2.0);  // the first notice's hide would have been due at 2.6 s
  EXPECT_TRUE(prompter->IsShown());
  // Now 3.7 s in all, just past the second notice's end at 1.0 + 2.6 = 3.6 s.
  Advance(0.7);
  EXPECT_FALSE(prompter->IsShown());
  EXPECT_FALSE(prompter->HidePending());
}

TEST_F(PrompterTest, HideRunsInRealTimeWhateverTheTimeScale) {
  // A scale of zero stops game time altogether, so a hide counted in game time would never come.
  frames.SetTimeScale(0.0);
  prompter->ShowMessage(PrompterType::NoCoins, 2.6f);
  Advance(2.7);
  EXPECT_FALSE(prompter->IsShown());
}

TEST_F(PrompterTest, OnlyTheFinishedShipNoticeCelebratesAfterItsDelay) {
  prompter->ShowMessage(PrompterType::NoCoins, 2.6f);
  Advance(1.0);
  EXPECT_EQ(prompter->CelebrationsPlayed(), 0);
  prompter->ShowMessage(PrompterType::MaxFloorReached, MessagePrompter::MaxFloorReachedDuration);
  // The celebration is due between 0.2 and 0.3 s after the notice, so one check falls on either
  // side.
  Advance(0.2);
  EXPECT_EQ(prompter->CelebrationsPlayed(), 0);
  Advance(0.1);
  EXPECT_EQ(prompter->CelebrationsPlayed(), 1);
  // This makes 4.9 s since the notice and the step after it 5.1 s, so the hide has to fall between
  // them.
  Advance(4.6);
  EXPECT_TRUE(prompter->IsShown());
  Advance(0.2);
  EXPECT_FALSE(prompter->IsShown());
}

TEST_F(PrompterTest, NegativeOrNaNDurationHidesOnNextFrame) {
  lido::testing::CapturedConsole console;
  // Neither value is a usable delay: NaN compares false with everything, and a negative one lies
  // in the past. A single short frame must be enough to hide the banner.
  for (float d : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    prompter->ShowMessage(PrompterType::NoCoins, d);
    frames.Step(0.016);
    EXPECT_FALSE(prompter->IsShown());
  }
}

}  // namespace
}  // namespace lido
