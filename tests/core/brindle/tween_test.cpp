#include <gtest/gtest.h>

#include <cmath>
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
  for (int i = 0; i < static_cast<int>(Ease::punch); ++i) {
    const auto f = TweenEases::GetEasingFunction(static_cast<Ease>(i));
    ASSERT_NE(f, nullptr) << i;
    // The exponential family only approaches its ends (2^-10 short of them).
    const bool expo = i >= static_cast<int>(Ease::easeInExpo) && i <= static_cast<int>(Ease::easeInOutExpo);
    const float tolerance = expo ? 1e-2f : 1e-4f;
    EXPECT_NEAR(f(2, 12, 0), 2, tolerance) << i;
    EXPECT_NEAR(f(2, 12, 1), 12, tolerance) << i;
  }
  EXPECT_EQ(TweenEases::GetEasingFunction(Ease::punch), nullptr);
  EXPECT_EQ(static_cast<int>(Ease::linear), 21);
  EXPECT_EQ(static_cast<int>(Ease::punch), 32);
}

TEST(TweenEases, InStartsSlowOutStartsFastInOutMeetsHalfway) {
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
  EXPECT_FLOAT_EQ(TweenEases::clerp(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(TweenEases::clerp(10, 350, 0.5f), 0);
  EXPECT_FLOAT_EQ(TweenEases::clerp(0, 90, 0.5f), 45);
  EXPECT_NEAR(TweenEases::easeInBack(0, 1, 0.5f), -0.0876975f, 1e-6f);
  EXPECT_NEAR(TweenEases::easeInOutBack(0, 1, 0.25f), 0.5f * 0.25f * (3.5949095f * 0.5f - 2.5949095f), 1e-6f);
  EXPECT_NEAR(TweenEases::easeOutBounce(0, 1, 1 / 2.75f), 1.0f, 1e-6f);
  EXPECT_NEAR(TweenEases::easeOutBounce(0, 1, 1.5f / 2.75f), 0.75f, 1e-6f);  // tops of the bounces
  EXPECT_NEAR(TweenEases::easeOutBounce(0, 1, 2.25f / 2.75f), 0.9375f, 1e-6f);
  EXPECT_NEAR(TweenEases::easeOutBounce(0, 1, 2.625f / 2.75f), 0.984375f, 1e-6f);
  EXPECT_NEAR(TweenEases::easeInExpo(0, 1, 0.5f), std::pow(2.0f, -5.0f), 1e-7f);
  EXPECT_NEAR(TweenEases::spring(0, 1, 0.5f),
              (0.5f + std::sin(0.5f * 3.14159265f * (0.2f + 2.5f * 0.125f)) * std::pow(0.5f, 2.2f)) * 1.6f, 1e-5f);
  EXPECT_EQ(TweenEases::spring(0, 1, 2), 1.0f);  // clamped
  EXPECT_EQ(TweenEases::punch(3, 0), 0.0f);
  EXPECT_EQ(TweenEases::punch(3, 1), 0.0f);
  EXPECT_NEAR(TweenEases::punch(1, 0.1f), 0.5f * std::sin(0.1f * 2 * 3.14159265f / 0.3f), 1e-6f);
}

class TweenTest : public ::testing::Test {
 protected:
  // Steps frames of `frame` seconds until the host has nothing left running (or a limit is hit).
  int RunOut(double frame) {
    int frames = 0;
    while (host.RunningCount() > 0 && frames < 10000) {
      loop.Step(frame);
      ++frames;
    }
    return frames;
  }

  lido::testing::CapturedConsole console;
  brindle::FrameLoop loop;
  brindle::RoutineHost host{loop};
};

TEST_F(TweenTest, FloatTweenReportsStartFirstAndExactlyTheEndLast) {
  std::vector<float> seen;
  host.Start(FastTween::Tween(0.0f, 10.0f, 1.0f, false, [&](float v) { seen.push_back(v); }, Ease::linear));
  ASSERT_EQ(seen.size(), 1u);  // the first report comes at once
  RunOut(1.0 / 30);
  ASSERT_GE(seen.size(), 30u);
  EXPECT_EQ(seen.front(), 0.0f);
  EXPECT_EQ(seen.back(), 10.0f);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_LE(seen[i], 10.0f);
    EXPECT_GT(seen[i], seen[i - 1]);
  }
}

TEST_F(TweenTest, ScaledOrRealFrameTime) {
  struct Case {
    bool ignoreTimeScale;
    double timeScale;
    int frames;  // frames of 0.1 s until the tween ends
  };
  for (const Case& c : {Case{false, 1, 11}, Case{false, 0.5, 21}, Case{true, 0.5, 11}, Case{true, 0, 11}}) {
    loop.SetTimeScale(c.timeScale);
    int reports = 0;
    host.Start(FastTween::Tween(0.0f, 1.0f, 1.0f, c.ignoreTimeScale, [&](float) { ++reports; }));
    EXPECT_NEAR(RunOut(0.1), c.frames, 1) << c.ignoreTimeScale << " " << c.timeScale;
  }
}

TEST_F(TweenTest, WholeNumbersReportEachValueOnce) {
  std::vector<int> ints;
  std::vector<std::int64_t> longs;
  host.Start(FastTween::Tween(0, 3, 1.0f, false, [&](int v) { ints.push_back(v); }));
  host.Start(FastTween::Tween(std::int64_t{10}, std::int64_t{7}, 1.0f, false,
                              [&](std::int64_t v) { longs.push_back(v); }));
  RunOut(0.05);
  EXPECT_EQ(ints, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(longs, (std::vector<std::int64_t>{10, 9, 8, 7}));
}

TEST_F(TweenTest, RefusedTweens) {
  int reports = 0;
  host.Start(FastTween::Tween(0.0f, 1.0f, std::numeric_limits<float>::infinity(), false, [&](float) { ++reports; }));
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].level, 'W');
  EXPECT_EQ(console.lines[0].text, "Attempted to tween with positive infinity time!");

  host.Start(FastTween::Tween(0.0f, 1.0f, 1.0f, false, [&](float) { ++reports; }, Ease::punch));
  EXPECT_EQ(console.Count('E'), 1u);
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
  const brindle::Quaternion quarter{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
  host.Start(FastTween::Tween(brindle::Vec3{0, 0, 0}, brindle::Vec3{2, 4, -6}, 1.0f, false,
                              [&](brindle::Vec3 v) { points.push_back(v); }));
  host.Start(FastTween::Tween(brindle::Quaternion::Identity(), quarter, 1.0f, false,
                              [&](brindle::Quaternion q) { turns.push_back(q); }));
  host.Start(FastTween::FadeUiImage(&image, 1.0f, 0.0f, 0.5f, true));
  loop.Step(0.25);
  alphas.push_back(image.color.a);
  RunOut(0.25);

  EXPECT_EQ(points.front(), (brindle::Vec3{0, 0, 0}));
  EXPECT_EQ(points[1], (brindle::Vec3{0.5f, 1, -1.5f}));
  EXPECT_EQ(points.back(), (brindle::Vec3{2, 4, -6}));
  for (const auto& q : turns) EXPECT_NEAR(brindle::Quaternion::Dot(q, q), 1.0f, 1e-5f);
  EXPECT_NEAR(turns.back().z, quarter.z, 1e-6f);
  EXPECT_NEAR(alphas[0], 0.5f, 1e-6f);
  EXPECT_EQ(image.color, (brindle::Color{0.2f, 0.4f, 0.6f, 0.0f}));
}

TEST_F(TweenTest, HeadlessTweenWaitsOutItsTimeInOneDueTime) {
  loop.SetHeadless(true);
  brindle::FrameLoop shown;  // another process's loop, with a front-end
  brindle::RoutineHost shownHost{shown};
  std::vector<float> seen, seenShown;
  host.Start(FastTween::Tween(0.0f, 10.0f, 2.0f, false, [&](float v) { seen.push_back(v); }));
  shownHost.Start(FastTween::Tween(0.0f, 10.0f, 2.0f, false, [&](float v) { seenShown.push_back(v); }));
  ASSERT_TRUE(loop.NextDueTime());
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 2.0);
  loop.Step(*loop.NextDueTime() - loop.RealtimeSinceStartup());
  shown.Step(1.0);
  EXPECT_EQ(seen, (std::vector<float>{0.0f, 10.0f}));
  EXPECT_EQ(host.RunningCount(), 0u);
  EXPECT_EQ(seenShown, (std::vector<float>{0.0f, 5.0f}));
}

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
  EXPECT_FALSE(done);
  RunOut(0.1);
  EXPECT_TRUE(done);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0.0f);
  EXPECT_EQ(seen.back(), 1.0f);
  EXPECT_NEAR(seen[1], 1.0f / 3, 1e-6f);
}

}  // namespace
