/*
 * Checks the easing curves as plain functions, then the tweens that play them over time. The curve
 * tests call TweenEases directly or through GetEasingFunction, with a start, an end and a progress
 * from 0 to 1. The tween tests start routines on a RoutineHost, move a FrameLoop by hand with
 * Step, and compare what the callbacks received. Time passes for a tween only through those steps,
 * so the results don't depend on the machine's speed. Starting a tween already delivers its first
 * report, before a frame is stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "core/brindle/animation_utils.h"
#include "core/brindle/fast_tween.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/routine.h"
#include "core/brindle/tween_eases.h"
#include "support/test_support.h"

namespace {

using brindle::FastTween;
using brindle::TweenEases;
using Ease = TweenEases::EaseType;

TEST(TweenEases, EveryEaseRunsFromStartToEnd) {
  // The loop stops before punch because GetEasingFunction has no function for it and returns null,
  // as checked after the loop.
  for (int i = 0; i < static_cast<int>(Ease::punch); ++i) {
    const auto f = TweenEases::GetEasingFunction(static_cast<Ease>(i));
    ASSERT_NE(f, nullptr) << i;
    // The exponential family only approaches its ends (2^-10 short of them).
    const bool expo = i >= static_cast<int>(Ease::easeInExpo) && i <= static_cast<int>(Ease::easeInOutExpo);
    // The span here is 10, so a curve that is 2^-10 short misses its end by 10 / 1024 = 0.0098,
    // just inside 1e-2. A wider span would need a wider tolerance.
    const float tolerance = expo ? 1e-2f : 1e-4f;
    EXPECT_NEAR(f(2, 12, 0), 2, tolerance) << i;
    EXPECT_NEAR(f(2, 12, 1), 12, tolerance) << i;
  }
  EXPECT_EQ(TweenEases::GetEasingFunction(Ease::punch), nullptr);
  // Pins the numeric values. Inserting or reordering an ease shifts them and fails here, which
  // matters wherever an ease is held as a number.
  EXPECT_EQ(static_cast<int>(Ease::linear), 21);
  EXPECT_EQ(static_cast<int>(Ease::punch), 32);
}

TEST(TweenEases, InStartsSlowOutStartsFastInOutMeetsHalfway) {
  // The column order matters: the loop below reads index 0 as in, 1 as out and 2 as in-out.
  const Ease families[][3] = {
      {Ease::easeInQuad, Ease::easeOutQuad, Ease::easeInOutQuad},
      {Ease::easeInCubic, Ease::easeOutCubic, Ease::easeInOutCubic},
      {Ease::easeInQuart, Ease::easeOutQuart, Ease::easeInOutQuart},
      {Ease::easeInQuint, Ease::easeOutQuint, Ease::easeInOutQuint},
      {Ease::easeInSine, Ease::easeOutSine, Ease::easeInOutSine},
      {Ease::easeInExpo, Ease::easeOutExpo, Ease::easeInOutExpo},
      {Ease::easeInCirc, Ease::easeOutCirc, Ease::easeInOutCirc},
      {Ease::easeInBounce, Ease::easeOutBounce, Ease::easeInOutBounce},
      {Ease::easeInBack, Ease::easeOutBack, Ease::easeInOutBack},
      {Ease::easeInElastic, Ease::easeOutElastic, Ease::easeInOutElastic},
  };
  for (const auto& family : families) {
    SCOPED_TRACE(static_cast<int>(family[0]));
    const auto in = TweenEases::GetEasingFunction(family[0]);
    const auto out = TweenEases::GetEasingFunction(family[1]);
    const auto inOut = TweenEases::GetEasingFunction(family[2]);
    // A quarter of the way through, an in curve must lag behind linear and an out curve must lead
    // it. Quad gives 0.0625 and 0.4375.
    EXPECT_LT(in(0, 1, 0.25f), 0.25f);
    EXPECT_GT(out(0, 1, 0.25f), 0.25f);
    EXPECT_NEAR(inOut(0, 1, 0.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(in(0, 1, 0.3f), 1 - out(0, 1, 0.7f), 1e-5f);  // in is out mirrored
  }
}

TEST(TweenEases, KnownValues) {
  EXPECT_EQ(TweenEases::easeOutElastic(0, 1, 1), 1.0f);
  EXPECT_EQ(TweenEases::easeInElastic(0, 1, 0), 0.0f);
  EXPECT_EQ(TweenEases::easeInOutElastic(3, 7, 1), 7.0f);
  // clerp treats its ends as degrees and takes the shorter way round. From 350 to 10 that is +20
  // rather than -340, so halfway is 360, not wrapped back to 0. From 10 to 350 it is -20, which
  // gives 0.
  EXPECT_FLOAT_EQ(TweenEases::clerp(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(TweenEases::clerp(10, 350, 0.5f), 0);
  EXPECT_FLOAT_EQ(TweenEases::clerp(0, 90, 0.5f), 45);
  // With the overshoot constant 1.70158 this is 0.25 * (2.70158 * 0.5 - 1.70158), below zero
  // because the curve first backs away from its start.
  EXPECT_NEAR(TweenEases::easeInBack(0, 1, 0.5f), -0.0876975f, 1e-6f);
  // The in-out form scales the overshoot by 1.525: 1.70158 * 1.525 = 2.5949095. Progress 0.25 is
  // doubled to 0.5 inside the first half, and the result is halved.
  EXPECT_NEAR(TweenEases::easeInOutBack(0, 1, 0.25f), 0.5f * 0.25f * (3.5949095f * 0.5f - 2.5949095f), 1e-6f);
  // The first contact with the end value: 7.5625 * (1 / 2.75)^2 is 1. The later points sit between
  // contacts, short of the end by 1/4, 1/16 and 1/64.
  EXPECT_NEAR(TweenEases::easeOutBounce(0, 1, 1 / 2.75f), 1.0f, 1e-6f);
  EXPECT_NEAR(TweenEases::easeOutBounce(0, 1, 1.5f / 2.75f), 0.75f, 1e-6f);  // tops of the bounces
  EXPECT_NEAR(TweenEases::easeOutBounce(0, 1, 2.25f / 2.75f), 0.9375f, 1e-6f);
  EXPECT_NEAR(TweenEases::easeOutBounce(0, 1, 2.625f / 2.75f), 0.984375f, 1e-6f);
  EXPECT_NEAR(TweenEases::easeInExpo(0, 1, 0.5f), std::pow(2.0f, -5.0f), 1e-7f);
  // The closing factor 1.6 is 1 + 1.2 * (1 - 0.5), and 0.125 is 0.5 cubed.
  EXPECT_NEAR(TweenEases::spring(0, 1, 0.5f),
              (0.5f + std::sin(0.5f * 3.14159265f * (0.2f + 2.5f * 0.125f)) * std::pow(0.5f, 2.2f)) * 1.6f, 1e-5f);
  EXPECT_EQ(TweenEases::spring(0, 1, 2), 1.0f);  // clamped
  // punch takes an amplitude and a progress instead of two ends, and swings around zero, so it is
  // zero at both ends whatever the amplitude of 3.
  EXPECT_EQ(TweenEases::punch(3, 0), 0.0f);
  EXPECT_EQ(TweenEases::punch(3, 1), 0.0f);
  // The decay 2^(-10 * 0.1) gives the 0.5, and the sine has a period of 0.3. At 0.1 that is a
  // third of a turn, so the result is about 0.433.
  EXPECT_NEAR(TweenEases::punch(1, 0.1f), 0.5f * std::sin(0.1f * 2 * 3.14159265f / 0.3f), 1e-6f);
}

// Every ease at fixed points from 2 to 6, against values worked out from the curves' own
// formulas (not read back from this code), so a curve swapped for a neighbour or a changed
// constant (an in-out elastic period of 0.45, a quint for a quart) fails.
TEST(TweenEases, EveryEaseMatchesItsReferenceValues) {
  // Apart from 0.5 the points come in mirrored pairs, 0.1 with 0.9 and 0.35 with 0.65. In each
  // row, values[i] belongs to kPoints[i], so the two arrays must keep the same order.
  constexpr float kPoints[] = {0.1f, 0.35f, 0.5f, 0.65f, 0.9f};
  struct Row {
    Ease ease;
    float values[5];
  };
  // A value is 2 + 4 * curve(t). For easeInQuad at 0.35 that is 2 + 4 * 0.1225 = 2.49. At 0.5,
  // quart gives 2.25 and quint 2.125, far enough apart for the tolerance of 2e-5 to tell them from
  // each other.
  const Row rows[] = {
      {Ease::easeInQuad, {2.0400000f, 2.4900000f, 3.0000000f, 3.6900000f, 5.2400000f}},
      {Ease::easeOutQuad, {2.7600000f, 4.3100000f, 5.0000000f, 5.5100000f, 5.9600000f}},
      {Ease::easeInOutQuad, {2.0800000f, 2.9800000f, 4.0000000f, 5.0200000f, 5.9200000f}},
      {Ease::easeInCubic, {2.0040000f, 2.1715000f, 2.5000000f, 3.0985000f, 4.9160000f}},
      {Ease::easeOutCubic, {3.0840000f, 4.9015000f, 5.5000000f, 5.8285000f, 5.9960000f}},
      {Ease::easeInOutCubic, {2.0160000f, 2.6860000f, 4.0000000f, 5.3140000f, 5.9840000f}},
      {Ease::easeInQuart, {2.0004000f, 2.0600250f, 2.2500000f, 2.7140250f, 4.6244000f}},
      {Ease::easeOutQuart, {3.3756000f, 5.2859750f, 5.7500000f, 5.9399750f, 5.9996000f}},
      {Ease::easeInOutQuart, {2.0032000f, 2.4802000f, 4.0000000f, 5.5198000f, 5.9968000f}},
      {Ease::easeInQuint, {2.0000400f, 2.0210088f, 2.1250000f, 2.4641163f, 4.3619600f}},
      {Ease::easeOutQuint, {3.6380400f, 5.5358837f, 5.8750000f, 5.9789912f, 5.9999600f}},
      {Ease::easeInOutQuint, {2.0006400f, 2.3361400f, 4.0000000f, 5.6638600f, 5.9993600f}},
      {Ease::easeInSine, {2.0492466f, 2.5894393f, 3.1715729f, 3.9100057f, 5.3742621f}},
      {Ease::easeOutSine, {2.6257379f, 4.0899943f, 4.8284271f, 5.4105607f, 5.9507534f}},
      {Ease::easeInOutSine, {2.0978870f, 3.0920190f, 4.0000000f, 4.9079810f, 5.9021130f}},
      {Ease::easeInExpo, {2.0078125f, 2.0441942f, 2.1250000f, 2.3535534f, 4.0000000f}},
      {Ease::easeOutExpo, {4.0000000f, 5.6464466f, 5.8750000f, 5.9558058f, 5.9921875f}},
      {Ease::easeInOutExpo, {2.0078125f, 2.2500000f, 4.0000000f, 5.7500000f, 5.9921875f}},
      {Ease::easeInCirc, {2.0200503f, 2.2530012f, 2.5358984f, 2.9602632f, 4.2564404f}},
      {Ease::easeOutCirc, {3.7435596f, 5.0397368f, 5.4641016f, 5.7469988f, 5.9799497f}},
      {Ease::easeInOutCirc, {2.0404082f, 2.5717143f, 4.0000000f, 5.4282857f, 5.9595918f}},
      {Ease::linear, {2.4000000f, 3.4000000f, 4.0000000f, 4.6000000f, 5.6000000f}},
      {Ease::spring, {3.2515066f, 5.4065789f, 6.2040632f, 6.2399127f, 6.0168726f}},
      {Ease::easeInBounce, {2.0475000f, 2.6693750f, 2.9375000f, 2.2943750f, 5.6975000f}},
      {Ease::easeOutBounce, {2.3025000f, 5.7056250f, 5.0625000f, 5.3306250f, 5.9525000f}},
      {Ease::easeInOutBounce, {2.1200000f, 2.6387500f, 4.0000000f, 5.3612500f, 5.8800000f}},
      {Ease::easeInBack, {1.9427431f, 1.6295468f, 1.6492100f, 2.0920154f, 4.3646881f}},
      {Ease::easeOutBack, {3.6353119f, 5.9079846f, 6.3507900f, 6.3704532f, 6.0572569f}},
      {Ease::easeInOutBack, {1.8499258f, 1.9230966f, 4.0000000f, 6.0769034f, 6.1500742f}},
      {Ease::easeInElastic, {2.0078125f, 2.0220971f, 1.9375000f, 2.1767767f, 1.0000000f}},
      {Ease::easeOutElastic, {7.0000000f, 5.8232233f, 6.0625000f, 5.9779029f, 5.9921875f}},
      {Ease::easeInOutElastic, {1.9960938f, 2.2500000f, 4.0000000f, 5.7500000f, 6.0039062f}},
  };
  // Ties the number of rows to the value of punch, so raising that value without adding a row
  // stops the build.
  static_assert(std::size(rows) == static_cast<std::size_t>(Ease::punch));
  for (const Row& row : rows) {
    const auto f = TweenEases::GetEasingFunction(row.ease);
    ASSERT_NE(f, nullptr);
    for (std::size_t i = 0; i < std::size(kPoints); ++i) {
      SCOPED_TRACE(::testing::Message() << "ease " << static_cast<int>(row.ease) << " at " << kPoints[i]);
      EXPECT_NEAR(f(2, 6, kPoints[i]), row.values[i], 2e-5f);
      // Going down gives 6 - 4 * curve(t) and going up gives 2 + 4 * curve(t), so the two add up
      // to 8.
      EXPECT_NEAR(f(6, 2, kPoints[i]), 8 - row.values[i], 2e-5f);  // the same curve the other way
    }
  }
  // punch is checked apart from the table because its signature differs. The first value is 3 *
  // 0.5 * sin(120 degrees) = 1.299.
  const float punch[] = {1.2990381f, 0.2296397f, -0.0811899f, 0.0287050f, -0.0000000f};
  for (std::size_t i = 0; i < std::size(kPoints); ++i) EXPECT_NEAR(TweenEases::punch(3, kPoints[i]), punch[i], 2e-5f);
}

// Shared setup for the tween tests: a console that captures log lines, a loop stepped by hand and
// a host that runs the routines on it.
class TweenTest : public ::testing::Test {
 protected:
  // Steps frames of `frame` seconds until the host has nothing left running (or a limit is hit).
  int RunOut(double frame) {
    int frames = 0;
    // The limit keeps a tween that doesn't end from hanging the test run; the caller's own
    // expectations then fail instead.
    while (host.RunningCount() > 0 && frames < 10000) {
      loop.Step(frame);
      ++frames;
    }
    return frames;
  }

  lido::testing::CapturedConsole console;
  brindle::FrameLoop loop;
  // Built from loop, so it must stay declared below it. Members are destroyed in reverse order,
  // which also takes the host down before its loop.
  brindle::RoutineHost host{loop};
};

TEST_F(TweenTest, FloatTweenReportsStartFirstAndExactlyTheEndLast) {
  std::vector<float> seen;
  host.Start(FastTween::Tween(0.0f, 10.0f, 1.0f, false, [&](float v) { seen.push_back(v); }, Ease::linear));
  ASSERT_EQ(seen.size(), 1u);  // the first report comes at once
  RunOut(1.0 / 30);
  // Adding 1/30 thirty times may land just short of 1 or on it, so the exact number of reports is
  // left open.
  ASSERT_GE(seen.size(), 30u);
  EXPECT_EQ(seen.front(), 0.0f);
  EXPECT_EQ(seen.back(), 10.0f);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_LE(seen[i], 10.0f);
    // Strictly rising values also rule out a repeated report, such as the end being delivered
    // twice.
    EXPECT_GT(seen[i], seen[i - 1]);
  }
}

TEST_F(TweenTest, ScaledOrRealFrameTime) {
  struct Case {
    bool ignoreTimeScale;
    double timeScale;
    int frames;  // frames of 0.1 s until the tween ends
  };
  // A 1 s tween needs about ten frames of 0.1 s. At half speed it needs about twenty, unless it
  // ignores the time scale. The case with scale 0 ends only because it runs on real time.
  for (const Case& c : {Case{false, 1, 11}, Case{false, 0.5, 21}, Case{true, 0.5, 11}, Case{true, 0, 11}}) {
    loop.SetTimeScale(c.timeScale);
    int reports = 0;
    host.Start(FastTween::Tween(0.0f, 1.0f, 1.0f, c.ignoreTimeScale, [&](float) { ++reports; }));
    // The slack of one frame absorbs rounding in the summed 0.1 s steps. RunOut empties the host,
    // so the next case counts its own tween alone.
    EXPECT_NEAR(RunOut(0.1), c.frames, 1) << c.ignoreTimeScale << " " << c.timeScale;
  }
}

TEST_F(TweenTest, WholeNumbersReportEachValueOnce) {
  std::vector<int> ints;
  std::vector<std::int64_t> longs;
  host.Start(FastTween::Tween(0, 3, 1.0f, false, [&](int v) { ints.push_back(v); }));
  host.Start(FastTween::Tween(std::int64_t{10}, std::int64_t{7}, 1.0f, false,
                              [&](std::int64_t v) { longs.push_back(v); }));
  // Steps of 0.05 s give about twenty frames for four values, so frames whose rounded value hasn't
  // changed must stay silent. The second tween shows the same when counting down.
  RunOut(0.05);
  EXPECT_EQ(ints, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(longs, (std::vector<std::int64_t>{10, 9, 8, 7}));
}

TEST_F(TweenTest, RefusedTweens) {
  int reports = 0;
  // An endless duration is turned down with a warning, and the callback isn't called even for the
  // start value.
  host.Start(FastTween::Tween(0.0f, 1.0f, std::numeric_limits<float>::infinity(), false, [&](float) { ++reports; }));
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].level, 'W');
  EXPECT_EQ(console.lines[0].text, "Attempted to tween with positive infinity time!");

  // punch has no easing function to look up, so the tween logs an error and ends without a report.
  host.Start(FastTween::Tween(0.0f, 1.0f, 1.0f, false, [&](float) { ++reports; }, Ease::punch));
  EXPECT_EQ(console.Count('E'), 1u);
  // A Vec3 tween with zero duration ends without reporting, unlike the float tween further down.
  host.Start(FastTween::Tween(brindle::Vec3{}, brindle::Vec3{1, 1, 1}, 0.0f, false, [&](brindle::Vec3) { ++reports; }));
  EXPECT_EQ(host.RunningCount(), 0u);
  EXPECT_EQ(reports, 0);

  // A float tween with no time still lands on its end.
  float last = -1;
  host.Start(FastTween::Tween(0.0f, 4.0f, 0.0f, false, [&](float v) { last = v; }));
  EXPECT_EQ(last, 4.0f);
}

TEST_F(TweenTest, ValueTypesInterpolateBetweenTheirEnds) {
  std::vector<brindle::Vec3> points;
  std::vector<brindle::Quaternion> turns;
  brindle::UiImageState image{{0.2f, 0.4f, 0.6f, 1.0f}};
  std::vector<float> alphas;
  // The squares add up to 0.5 + 0.5 = 1, so both ends of the turn have unit length.
  const brindle::Quaternion quarter{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
  host.Start(FastTween::Tween(brindle::Vec3{0, 0, 0}, brindle::Vec3{2, 4, -6}, 1.0f, false,
                              [&](brindle::Vec3 v) { points.push_back(v); }));
  host.Start(FastTween::Tween(brindle::Quaternion::Identity(), quarter, 1.0f, false,
                              [&](brindle::Quaternion q) { turns.push_back(q); }));
  host.Start(FastTween::FadeUiImage(&image, 1.0f, 0.0f, 0.5f, true));
  // One quarter-second step is halfway through the 0.5 s fade and a quarter through the 1 s
  // tweens. The alpha has to be read here, since RunOut carries the fade to its end.
  loop.Step(0.25);
  alphas.push_back(image.color.a);
  RunOut(0.25);

  EXPECT_EQ(points.front(), (brindle::Vec3{0, 0, 0}));
  EXPECT_EQ(points[1], (brindle::Vec3{0.5f, 1, -1.5f}));
  EXPECT_EQ(points.back(), (brindle::Vec3{2, 4, -6}));
  // Blending the components without normalising would shorten the result: halfway through this
  // turn the squared length would be about 0.85.
  for (const auto& q : turns) EXPECT_NEAR(brindle::Quaternion::Dot(q, q), 1.0f, 1e-5f);
  EXPECT_NEAR(turns.back().z, quarter.z, 1e-6f);
  EXPECT_NEAR(alphas[0], 0.5f, 1e-6f);
  // The fade must change alpha alone and leave the other channels exactly as they were.
  EXPECT_EQ(image.color, (brindle::Color{0.2f, 0.4f, 0.6f, 0.0f}));
}

TEST_F(TweenTest, HeadlessTweenWaitsOutItsTimeInOneDueTime) {
  // With nobody watching, a tween reports its start and its end and sleeps in between, so the loop
  // has one due time to wait for instead of a run of frames.
  loop.SetHeadless(true);
  brindle::FrameLoop shown;  // another process's loop, with a front-end
  brindle::RoutineHost shownHost{shown};
  std::vector<float> seen, seenShown;
  host.Start(FastTween::Tween(0.0f, 10.0f, 2.0f, false, [&](float v) { seen.push_back(v); }));
  shownHost.Start(FastTween::Tween(0.0f, 10.0f, 2.0f, false, [&](float v) { seenShown.push_back(v); }));
  ASSERT_TRUE(loop.NextDueTime());
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 2.0);
  // NextDueTime is a point in time while Step takes a length, hence the subtraction.
  loop.Step(*loop.NextDueTime() - loop.RealtimeSinceStartup());
  shown.Step(1.0);
  EXPECT_EQ(seen, (std::vector<float>{0.0f, 10.0f}));
  EXPECT_EQ(host.RunningCount(), 0u);
  // The loop that isn't headless reports along the way: 1 s of 2 s is half of 10.
  EXPECT_EQ(seenShown, (std::vector<float>{0.0f, 5.0f}));
}

// Takes pointers because the routine outlives this call; the caller's vector and flag must exist
// until it has finished. The flag is set from the finish callback and again after the wait.
brindle::Routine AwaitProgress(std::vector<float>* seen, bool* after) {
  co_await brindle::AnimationUtils::EvalueteValue(
      0.3f, [seen](float p) { seen->push_back(p); }, [after] { *after = true; });
  *after = true;
}

TEST_F(TweenTest, EvalueteValueReportsZeroToOneAndEndsTheRoutine) {
  std::vector<float> seen;
  bool done = false;
  host.Start(AwaitProgress(&seen, &done));
  loop.Step(0.1);
  loop.Step(0.1);
  // Two steps make 0.2 s of 0.3 s, so neither the callback nor the code after co_await may have
  // run yet.
  EXPECT_FALSE(done);
  RunOut(0.1);
  EXPECT_TRUE(done);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0.0f);
  EXPECT_EQ(seen.back(), 1.0f);
  // The first frame's progress is 0.1 / 0.3.
  EXPECT_NEAR(seen[1], 1.0f / 3, 1e-6f);
}

}  // namespace
