/*
 * Tests sound playback with its mute button, the scale-in animation, the progress bar, and the
 * curve along which items travel. The sound tests share a fixture whose player reports through a
 * presentation queue, so a test can compare what was returned with what was queued. Animations are
 * driven by stepping the frame loop by hand. The curve tests are plain arithmetic on control
 * points and need no frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/brindle/frame_loop.h"
#include "core/brindle/random.h"
#include "game/shared/presentation_queue.h"
#include "game/ui/appearance_effects.h"
#include "game/ui/atob_curve.h"
#include "game/ui/sound_player.h"
#include "platform/testing/memory_preference_store.h"

namespace lido {
namespace {

// The player is built from the frame loop, queue and random source, so those must stay declared
// before it. The fixed seed gives the same draws on each run.
class SoundTest : public ::testing::Test {
 protected:
  // The tests read played sounds and volume changes back from the queue, so it is switched on
  // before any of them runs.
  SoundTest() { presentation.SetEnabled(true); }

  brindle::FrameLoop frames;
  PresentationQueue presentation;
  brindle::Random random{7};
  SoundPlayer sounds{frames, presentation, random};
  platform::MemoryPreferenceStore store;
};

TEST_F(SoundTest, EachChannelPicksItsSourceAndPitch) {
  struct Case {
    SoundChannel channel;
    std::string sourcePrefix;
    float low;
    float high;
  };
  // The weapons prefix ends in a space because something must follow it in the source name. The
  // cast value 9 checks the fallback: a channel without a rule of its own uses the UI source at
  // pitch 1.
  const std::vector<Case> cases = {
      {SoundChannel::Weapons, "Weapons ", 0.85f, 1.15f}, {SoundChannel::Coins, "Coins", 0.9f, 1.2f},
      {SoundChannel::Monsters, "Monsters", 0.9f, 1.2f},  {SoundChannel::UI, "UI", 1.0f, 1.0f},
      {static_cast<SoundChannel>(9), "UI", 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourcePrefix);
    // The pitch is drawn at random, so one sound could land inside the range by luck.
    for (int i = 0; i < 20; ++i) {
      const auto played = sounds.PlaySoundByType(SoundType::Coin, c.channel);
      ASSERT_TRUE(played.has_value());
      // Searching backwards from position 0 can match only at the start, so 0 means that the
      // source begins with the prefix.
      EXPECT_EQ(played->Source.rfind(c.sourcePrefix, 0), 0u) << played->Source;
      EXPECT_GE(played->Pitch, c.low);
      EXPECT_LE(played->Pitch, c.high);
      // Draining empties the queue, so each round must find exactly its own event.
      const auto events = presentation.Drain();
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].Kind, "sound");
      EXPECT_EQ(events[0].Target, played->Source + ":Coin");
      EXPECT_FLOAT_EQ(static_cast<float>(events[0].Value), played->Pitch);
    }
  }
}

TEST_F(SoundTest, ClipsAreDrawnFromTheFirstSetOfTheType) {
  SoundLibrary library{{{SoundType::Click, {"a", "b"}}, {SoundType::Click, {"never"}}, {SoundType::Merge, {}}}};
  SoundPlayer player(frames, presentation, random, library);
  std::vector<std::string> clips;
  // Enough draws for both clips of the first set to turn up, and for the second set to show itself
  // if it were ever used.
  for (int i = 0; i < 40; ++i) clips.push_back(player.PlaySoundByType(SoundType::Click, SoundChannel::UI)->Clip);
  EXPECT_NE(std::find(clips.begin(), clips.end(), "a"), clips.end());
  EXPECT_NE(std::find(clips.begin(), clips.end(), "b"), clips.end());
  EXPECT_EQ(std::find(clips.begin(), clips.end(), "never"), clips.end());
  EXPECT_FALSE(player.PlaySoundByType(SoundType::Merge, SoundChannel::UI)) << "a set without clips";
  EXPECT_FALSE(player.PlaySoundByType(SoundType::Explosion, SoundChannel::UI)) << "no set";
}

// The second explosion comes 0.02 s after the first and is dropped; the third comes at 0.031 s and
// plays. It is only 0.011 s after the dropped one, so a dropped sound does not restart the wait,
// and it is not counted as played either.
TEST_F(SoundTest, AnExplosionRightAfterAnotherIsDropped) {
  ASSERT_TRUE(sounds.PlaySoundByType(SoundType::Explosion, SoundChannel::Explosions));
  frames.Step(0.02);
  EXPECT_FALSE(sounds.PlaySoundByType(SoundType::Explosion, SoundChannel::Explosions));
  frames.Step(0.011);
  const auto later = sounds.PlaySoundByType(SoundType::Explosion, SoundChannel::Explosions);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->Pitch, 1.0f);
  EXPECT_EQ(sounds.PlayedCount(), 2);
}

// The stored value is 1 for sound and 0 for silence; the button writes it back at start.
TEST_F(SoundTest, MuteIsReadAppliedAndFlippedByATap) {
  struct Case {
    const char* name;
    std::optional<int> stored;
    float volume;
    int icon;
    int afterTap;
  };
  const std::vector<Case> cases = {
      {"Absent", std::nullopt, 1.0f, 1, 0},
      {"Silent", 0, 0.0f, 0, 1},
      {"On", 1, 1.0f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty store; otherwise the "Absent" case could find a value left by
    // another.
    store.DeleteAll();
    if (c.stored) store.SetInt(SoundsButton::MuteKey, *c.stored);
    SoundsButton button(store, sounds);
    button.Start();
    EXPECT_EQ(sounds.GlobalVolume(), c.volume);
    EXPECT_EQ(button.IconSprite(), c.icon);
    EXPECT_EQ(store.GetInt(SoundsButton::MuteKey), c.stored.value_or(1));
    button.Tap();
    EXPECT_EQ(store.GetInt(SoundsButton::MuteKey), c.afterTap);
    EXPECT_EQ(sounds.GlobalVolume(), static_cast<float>(c.afterTap));
    EXPECT_EQ(button.IconSprite(), c.afterTap);
    const auto events = presentation.Drain();
    ASSERT_FALSE(events.empty());
    // Only the last event is compared, since starting the button may have queued a volume of its
    // own before the tap.
    EXPECT_EQ(events.back().Kind, "volume");
    EXPECT_EQ(events.back().Value, c.afterTap);
  }
}

TEST(ScaleAppearanceTest, GrowsFromZeroUnlessHiddenAndStaggersItsSubObjects) {
  brindle::FrameLoop frames;
  ScaleAppearance hidden(frames);
  // A scale of zero set before enabling marks the object as hidden, and enabling must not animate
  // it into view.
  hidden.SetScale(0.0f);
  hidden.OnEnable();
  EXPECT_EQ(hidden.Scale(), 0.0f);
  EXPECT_FALSE(hidden.IsAnimating());

  ScaleAppearance shown(frames, 4);
  shown.OnEnable();
  EXPECT_EQ(shown.Scale(), 0.0f);
  EXPECT_EQ(shown.SubScales(), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
  float highest = 0.0f;
  // Holds the first frame in which each sub-object is larger than zero, with -1 for not yet seen.
  std::vector<int> started(4, -1);
  for (int frame = 1; frame <= 60; ++frame) {
    frames.Step(1.0 / 60.0);
    highest = std::max(highest, shown.Scale());
    for (std::size_t i = 0; i < 4; ++i)
      if (started[i] < 0 && shown.SubScales()[i] > 0.0f) started[i] = frame;
  }
  // The peak must be tracked during the run, because the final scale is exactly 1 and no longer
  // shows the overshoot.
  EXPECT_GT(highest, 1.0f) << "ease out-back overshoots";
  EXPECT_EQ(shown.Scale(), 1.0f);
  // One sub-object every 0.5 / 4 s: about 7.5 frames apart.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_NEAR(started[i] - started[i - 1], 7.5, 1.0) << i;
  // Only the first sub-object is checked at full size, as the later ones start up to 0.375 s
  // behind it.
  EXPECT_EQ(shown.SubScales()[0], 1.0f);

  ProgressBarStretch bar;
  bar.Start(200.0f);
  EXPECT_EQ(bar.Width(), 0.0f);
  // A quarter of the full width of 200 given at the start is 50; until a fill is set the width is
  // 0.
  bar.SetFill(0.25f);
  EXPECT_EQ(bar.Width(), 50.0f);
}

TEST(AtoBCurveTest, TheSegmentRunsFromAToBThroughTheTangents) {
  const BezierSegment s = CalculateSegment({{0, 0, 0}, std::nullopt}, {{4, 0, 0}, brindle::Vec3{4, -2, 0}});
  EXPECT_EQ(s.A.Tangent, (brindle::Vec3{0, 1, 0})) << "one unit up without a tangent";
  EXPECT_EQ(s.EvaluatePosition(0.0f), (brindle::Vec3{0, 0, 0}));
  EXPECT_EQ(s.EvaluatePosition(1.0f), (brindle::Vec3{4, 0, 0}));
  // Cubic: 3(1-t)^2 t P1 + 3(1-t) t^2 P2 + t^3 P3 at t = 0.5.
  const brindle::Vec3 mid = s.EvaluatePosition(0.5f);
  // At t = 0.5 the weights are 0.375, 0.375 and 0.125, and A adds nothing because it is the
  // origin. That gives x = 2 and y = -0.375.
  EXPECT_FLOAT_EQ(mid.x, 0.375f * 4 + 0.125f * 4);
  EXPECT_FLOAT_EQ(mid.y, 0.375f * 1 + 0.375f * -2);

  // A straight segment along +x looks back along -x: forward of the rotation is (-1, 0, 0).
  const BezierSegment line = CalculateSegment({{0, 0, 0}, brindle::Vec3{1, 0, 0}}, {{3, 0, 0}, brindle::Vec3{2, 0, 0}});
  // The control points lie evenly at 0, 1, 2 and 3, so x is simply 3t, and t = 1.2 gives 3.6,
  // beyond B.
  EXPECT_FLOAT_EQ(line.EvaluatePosition(1.2f).x, 3.6f) << "t is not clamped";
  const brindle::Quaternion q = line.EvaluateRotation(0.5f);
  // The x component of the forward axis (0, 0, 1) after rotation by q.
  const float forwardX = 2.0f * (q.x * q.z + q.w * q.y);
  EXPECT_NEAR(forwardX, -1.0f, 1e-5);

  MotionData motion;
  const ItemDraw draw{0.5f, 3.0f, 10.0f, 10.0f};
  const ItemPose start = EvaluateItem(motion, draw, line, 0.0f, false);
  // Reversed travel begins at B, so at time 0 the item is at x = 3 with scale 1, where the forward
  // one is at 0 with scale 3.
  const ItemPose reversed = EvaluateItem(motion, draw, line, 0.0f, true);
  EXPECT_EQ(start.Position, (brindle::Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(start.Scale, 3.0f);
  EXPECT_EQ(reversed.Position, (brindle::Vec3{3, 0, 0}));
  EXPECT_FLOAT_EQ(reversed.Scale, 1.0f);
  EXPECT_EQ(start.SideOffset, 0.0f);
}

}  // namespace
}  // namespace lido
