#include "core/brindle/routine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/brindle/frame_loop.h"
#include "support/test_support.h"

namespace {

using brindle::EndOfFrame;
using brindle::FrameLoop;
using brindle::NextFrame;
using brindle::Routine;
using brindle::RoutineHost;
using brindle::WaitForSeconds;
using brindle::WaitForSecondsRealtime;
using brindle::WaitUntil;

struct Mark {
  std::string what;
  std::int64_t frame;
  double time;
  double real;
};

// Records where in the run each step of a routine happened.
struct Recorder {
  explicit Recorder(FrameLoop& l) : loop(l) {}
  FrameLoop& loop;
  std::vector<Mark> marks;
  void Add(std::string what) { marks.push_back({std::move(what), loop.FrameCount(), loop.Time(), loop.RealtimeSinceStartup()}); }
  const Mark* Find(const std::string& what) const {
    for (auto& m : marks)
      if (m.what == what) return &m;
    return nullptr;
  }
};

Routine WaitScaled(Recorder* r, double seconds, std::string name) {
  co_await WaitForSeconds(seconds);
  r->Add(name);
}

Routine WaitReal(Recorder* r, double seconds, std::string name) {
  co_await WaitForSecondsRealtime(seconds);
  r->Add(name);
}

Routine WaitNextFrame(Recorder* r, std::string name) {
  co_await NextFrame();
  r->Add(name);
}

Routine WaitEnd(Recorder* r, std::string name) {
  co_await EndOfFrame();
  r->Add(name);
}

Routine WaitFlag(Recorder* r, const bool* flag, std::string name) {
  co_await WaitUntil([flag] { return *flag; });
  r->Add(name);
}

// Drives the loop the way a headless runner does: straight to the next due moment.
void RunToIdle(FrameLoop& loop, int maxFrames = 1000) {
  for (int i = 0; i < maxFrames; ++i) {
    auto due = loop.NextDueTime();
    if (!due) return;
    loop.Step(*due - loop.RealtimeSinceStartup());
  }
  FAIL() << "loop did not go idle";
}

TEST(Routine, ScaledWaitFollowsTimeScale) {
  FrameLoop loop;
  Recorder rec(loop);
  RoutineHost host(loop);
  loop.SetTimeScale(0.5);
  host.Start(WaitScaled(&rec, 2.0, "scaled"));
  host.Start(WaitReal(&rec, 2.0, "real"));
  for (int i = 0; i < 16; ++i) loop.Step(0.25);
  ASSERT_NE(rec.Find("scaled"), nullptr);
  EXPECT_DOUBLE_EQ(rec.Find("scaled")->real, 4.0);
  EXPECT_DOUBLE_EQ(rec.Find("scaled")->time, 2.0);
  EXPECT_DOUBLE_EQ(rec.Find("real")->real, 2.0);
  EXPECT_DOUBLE_EQ(loop.DeltaTime(), 0.125);
  EXPECT_DOUBLE_EQ(loop.UnscaledDeltaTime(), 0.25);
}

struct DestructionFlag {
  bool* destroyed;
  ~DestructionFlag() { *destroyed = true; }
};

Routine HoldsGuard(Recorder* r, bool* destroyed) {
  DestructionFlag guard{destroyed};
  co_await WaitForSeconds(1.0);
  r->Add("resumed");
}

TEST(Routine, DestroyedHostNeverResumesAndFreesItsFrames) {
  FrameLoop loop;
  Recorder rec(loop);
  bool destroyed = false;
  auto host = std::make_unique<RoutineHost>(loop);
  host->Start(HoldsGuard(&rec, &destroyed));
  loop.Step(0.5);
  host.reset();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(loop.NextDueTime().has_value());
  for (int i = 0; i < 4; ++i) loop.Step(1.0);
  EXPECT_TRUE(rec.marks.empty());
}

Routine Child(Recorder* r) {
  co_await WaitForSeconds(0.5);
  r->Add("child");
  co_await WaitForSecondsRealtime(0.25);
}

Routine Parent(Recorder* r) {
  co_await Child(r);
  r->Add("parent");
}

TEST(Routine, HeadlessDriverResumesEveryWaitAtItsDueTime) {
  FrameLoop loop;
  Recorder rec(loop);
  RoutineHost host(loop);
  bool acted = false;
  auto update = loop.OnUpdate(
      [&] {
        if (!acted && loop.Time() >= 1.3) {
          acted = true;
          rec.Add("provider");
        }
      },
      [&]() -> std::optional<brindle::DueTime> {
        if (acted) return std::nullopt;
        return brindle::DueTime{1.3, brindle::TimeKind::Scaled};
      });
  loop.SetTimeScale(2.0);
  host.Start(WaitScaled(&rec, 3.0, "scaled3"));
  host.Start(WaitReal(&rec, 0.7, "real0.7"));
  host.Start(WaitScaled(&rec, 0.0, "zero"));
  host.Start(WaitNextFrame(&rec, "next"));
  host.Start(WaitEnd(&rec, "end"));
  host.Start(Parent(&rec));  // child after 0.5 s of game time, parent 0.25 s of real time later
  RunToIdle(loop);

  struct Expect {
    const char* name;
    double real;
  };
  for (auto e : {Expect{"zero", 0.0}, Expect{"next", 0.0}, Expect{"end", 0.0}, Expect{"child", 0.25},
                 Expect{"parent", 0.5}, Expect{"provider", 0.65}, Expect{"real0.7", 0.7}, Expect{"scaled3", 1.5}}) {
    SCOPED_TRACE(e.name);
    auto* m = rec.Find(e.name);
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->real, e.real, 1e-12);
  }
  EXPECT_EQ(rec.Find("zero")->frame, 1);
  EXPECT_EQ(rec.Find("end")->frame, 1);
  EXPECT_NEAR(rec.Find("scaled3")->time, 3.0, 1e-12);
  EXPECT_EQ(loop.FrameCount(), 6);  // one frame per distinct due moment, nothing in between
}

Routine ZeroWaitsInFrame(Recorder* r) {
  r->Add("start");
  co_await WaitForSeconds(0.0);
  r->Add("after zero");
  co_await WaitForSeconds(0.0);
  r->Add("after second zero");
}

Routine EndOfFrameChain(Recorder* r) {
  co_await NextFrame();
  r->Add("routine");
  co_await EndOfFrame();
  r->Add("end of frame");
  co_await EndOfFrame();
  r->Add("next end of frame");
}

TEST(Routine, WaitsStartedInAFrameNeverResumeInThatFrame) {
  FrameLoop loop;
  Recorder rec(loop);
  RoutineHost host(loop);
  host.Start(ZeroWaitsInFrame(&rec));
  ASSERT_EQ(rec.marks.size(), 1u);  // runs at once up to its first wait
  EXPECT_EQ(rec.marks[0].frame, 0);
  loop.Step(0.0);
  loop.Step(0.0);
  ASSERT_EQ(rec.marks.size(), 3u);
  EXPECT_EQ(rec.Find("after zero")->frame, 1);
  EXPECT_EQ(rec.Find("after second zero")->frame, 2);
}

TEST(Routine, WaitDueExactlyAtTheSteppedTimeResumesInThatFrame) {
  FrameLoop loop;
  Recorder rec(loop);
  RoutineHost host(loop);
  host.Start(WaitScaled(&rec, 1.0, "one"));
  loop.Step(0.5);
  EXPECT_TRUE(rec.marks.empty());
  loop.Step(0.5);
  ASSERT_NE(rec.Find("one"), nullptr);
  EXPECT_EQ(rec.Find("one")->frame, 2);
}

TEST(Routine, FramePhasesRunInOrder) {
  FrameLoop loop;
  Recorder rec(loop);
  RoutineHost host(loop);
  auto update = loop.OnUpdate([&] {
    rec.Add("update");
    if (loop.FrameCount() == 1) loop.DeferDestroy([&] { rec.Add("destroy"); });
  });
  host.Start(EndOfFrameChain(&rec));
  loop.Step(0.1);
  loop.Step(0.1);
  std::vector<std::string> order;
  for (auto& m : rec.marks) order.push_back(m.what + "@" + std::to_string(m.frame));
  EXPECT_EQ(order, (std::vector<std::string>{"update@1", "routine@1", "end of frame@1", "destroy@1", "update@2",
                                             "next end of frame@2"}));
}

Routine Throws(Recorder* r) {
  co_await NextFrame();
  r->Add("before throw");
  throw std::runtime_error("cable snapped");
}

Routine CatchesChildFailure(Recorder* r) {
  try {
    co_await Throws(r);
  } catch (const std::runtime_error& e) {
    r->Add(std::string("caught ") + e.what());
  }
}

TEST(Routine, ThrowingRoutineIsLoggedAndTheLoopGoesOn) {
  lido::testing::CapturedConsole console;
  FrameLoop loop;
  Recorder rec(loop);
  RoutineHost host(loop);
  auto failing = host.Start(Throws(&rec));
  host.Start(WaitScaled(&rec, 1.0, "other"));
  loop.Step(0.5);
  EXPECT_FALSE(failing.IsRunning());
  ASSERT_EQ(console.Count('E'), 1u);
  EXPECT_NE(console.lines[0].text.find("cable snapped"), std::string::npos);
  loop.Step(0.5);
  EXPECT_NE(rec.Find("other"), nullptr);
  EXPECT_EQ(host.RunningCount(), 0u);
}

TEST(Routine, NestedFailureReachesTheAwaitingRoutine) {
  lido::testing::CapturedConsole console;
  FrameLoop loop;
  Recorder rec(loop);
  RoutineHost host(loop);
  host.Start(CatchesChildFailure(&rec));
  loop.Step(0.1);
  EXPECT_NE(rec.Find("caught cable snapped"), nullptr);
  EXPECT_TRUE(console.lines.empty());
}

struct Owner {
  explicit Owner(FrameLoop& loop, Recorder* r) : routines(loop), rec(r) {}
  RoutineHost routines;
  Recorder* rec;
  Routine StopsItself() {
    co_await NextFrame();
    routines.StopAll();  // ends this very routine while it runs
    rec->Add("after stop");
    co_await NextFrame();
    rec->Add("never");
  }
};

TEST(Routine, StoppingTheRunningRoutineEndsItAtItsNextWait) {
  FrameLoop loop;
  Recorder rec(loop);
  Owner owner(loop, &rec);
  auto handle = owner.routines.Start(owner.StopsItself());
  loop.Step(0.1);
  loop.Step(0.1);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_NE(rec.Find("after stop"), nullptr);
  EXPECT_EQ(rec.Find("never"), nullptr);
}

TEST(Routine, StopEndsOneRoutineOnly) {
  FrameLoop loop;
  Recorder rec(loop);
  RoutineHost host(loop);
  auto a = host.Start(WaitScaled(&rec, 1.0, "a"));
  host.Start(WaitScaled(&rec, 1.0, "b"));
  host.Stop(a);
  loop.Step(1.0);
  EXPECT_EQ(rec.Find("a"), nullptr);
  EXPECT_NE(rec.Find("b"), nullptr);
}

TEST(FrameLoop, NextDueTime) {
  FrameLoop loop;
  Recorder rec(loop);
  RoutineHost host(loop);
  EXPECT_FALSE(loop.NextDueTime().has_value());
  loop.Step(1.0);
  host.Start(WaitScaled(&rec, 4.0, "scaled"));
  host.Start(WaitReal(&rec, 5.0, "real"));
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 5.0);
  loop.SetTimeScale(0.0);  // scaled waits never come due while time stands still
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 6.0);
  loop.SetTimeScale(8.0);
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 1.5);
  auto update = loop.OnUpdate([] {}, [] { return std::optional<brindle::DueTime>({1.25, brindle::TimeKind::Realtime}); });
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 1.25);
  auto past = loop.OnUpdate([] {}, [] { return std::optional<brindle::DueTime>({0.5, brindle::TimeKind::Realtime}); });
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 1.0);  // never earlier than now
  past.Reset();
  bool flag = false;
  host.Start(WaitFlag(&rec, &flag, "flag"));
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 1.25);  // a condition that does not hold is not due
  flag = true;
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 1.0);  // one that holds is due now
}

TEST(Timer, FiresInTheFirstFrameThatReachesItsDueTime) {
  lido::testing::CapturedConsole console;
  FrameLoop loop;
  loop.SetTimeScale(2.0);
  std::vector<std::int64_t> fired;
  brindle::Timer timer(loop, [&] { fired.push_back(loop.FrameCount()); });
  timer.ArmIn(1.0);  // game time: half a second of real time
  EXPECT_TRUE(timer.Armed());
  EXPECT_DOUBLE_EQ(timer.Due(), 1.0);
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 0.5);
  loop.Step(0.25);
  EXPECT_TRUE(fired.empty());
  loop.Step(0.25);  // reaches it exactly
  EXPECT_EQ(fired, std::vector<std::int64_t>{2});
  EXPECT_FALSE(timer.Armed());
  EXPECT_FALSE(loop.NextDueTime().has_value());

  brindle::Timer real(loop, [&] { fired.push_back(-loop.FrameCount()); }, "real", brindle::TimeKind::Realtime);
  real.ArmIn(1.0);
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 1.5);  // real time, whatever the scale
  timer.ArmIn(0.0);                            // due now: the next frame, never this one
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 0.5);
  loop.Step(0.0);
  EXPECT_EQ(fired.back(), 3);
  real.ArmIn(3.0);  // arming again replaces the earlier due time
  timer.ArmIn(std::nan(""));
  timer.Disarm();
  loop.Step(2.0);
  EXPECT_EQ(fired.size(), 2u);
  loop.Step(1.0);
  EXPECT_EQ(fired.back(), -5);
  EXPECT_EQ(fired.size(), 3u);
  EXPECT_EQ(console.Count('E'), 1u);  // the NaN arming
}

TEST(Timer, RunsAmongRoutinesInTheOrderTheyWereArmedOrStarted) {
  FrameLoop loop;
  RoutineHost host(loop);
  Recorder rec(loop);
  brindle::Timer late(loop, [&] { rec.Add("late timer"); });
  brindle::Timer early(loop, [&] { rec.Add("early timer"); });
  host.Start(WaitScaled(&rec, 1.0, "first routine"));
  late.ArmIn(1.0);
  host.Start(WaitScaled(&rec, 0.5, "second routine"));
  early.ArmIn(0.25);
  loop.Step(1.0);
  std::vector<std::string> order;
  for (const Mark& m : rec.marks) order.push_back(m.what);
  EXPECT_EQ(order, (std::vector<std::string>{"first routine", "late timer", "second routine", "early timer"}));
}

TEST(Timer, ArmedAgainKeepingOrderActsWhereItsFirstArmingPlacedIt) {
  FrameLoop loop;
  RoutineHost host(loop);
  Recorder rec(loop);
  brindle::Timer chain(loop, [&] { rec.Add("chain"); });
  brindle::Timer other(loop, [&] { rec.Add("other"); });
  chain.ArmIn(1.0);
  host.Start(WaitScaled(&rec, 2.0, "routine"));
  loop.Step(1.0);
  other.ArmIn(1.0);
  chain.ArmInKeepingOrder(1.0);  // after the routine's start and the other's arming, yet before both
  // Taken out and put back by an earlier step of the frame it was due in: not due in that frame.
  brindle::Timer moved(loop, [&] { rec.Add("moved"); });
  brindle::Timer mover(loop, [&] {
    moved.Disarm();
    moved.ArmInKeepingOrder(0.5);
  });
  mover.ArmIn(1.0);
  moved.ArmIn(1.0);
  loop.Step(1.0);
  loop.Step(0.5);
  std::vector<std::string> order;
  for (const Mark& m : rec.marks) order.push_back(m.what);
  EXPECT_EQ(order, (std::vector<std::string>{"chain", "chain", "routine", "other", "moved"}));
  EXPECT_EQ(rec.marks.back().frame, 3);
}

TEST(Timer, EndsWithItsOwnerEvenInsideAFrame) {
  FrameLoop loop;
  lido::testing::CapturedConsole console;
  int calls = 0;
  auto victim = std::make_unique<brindle::Timer>(loop, [&] { ++calls; });
  std::unique_ptr<brindle::Timer> self;
  // Due in the same frame: the first destroys the second and then itself.
  brindle::Timer killer(loop, [&] {
    victim.reset();
    self.reset();
  });
  self = std::make_unique<brindle::Timer>(loop, [&] { ++calls; });
  killer.ArmIn(1.0);
  victim->ArmIn(1.0);
  self->ArmIn(1.0);
  // A new timer may take a freed slot: the old arming never fires it.
  loop.Step(1.0);
  brindle::Timer reused(loop, [&] { calls += 100; });
  loop.Step(1.0);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(loop.NextDueTime().has_value());

  // Re-arming from its own callback keeps it going; a failure is reported and the loop goes on.
  int ticks = 0;
  brindle::Timer tick(loop, [&] {
    if (++ticks == 2) throw std::runtime_error("broken tick");
    tick.ArmIn(1.0);
  }, "Tick");
  tick.ArmIn(1.0);
  for (int i = 0; i < 4; ++i) loop.Step(1.0);
  EXPECT_EQ(ticks, 2);
  ASSERT_EQ(console.Count('E'), 1u);
  EXPECT_EQ(console.lines[0].text, "Timer 'Tick' failed: broken tick");
  brindle::Timer moved = std::move(tick);
  moved.ArmIn(0.5);
  loop.Step(0.5);
  EXPECT_EQ(ticks, 3);
}

// Many timers and timed waits at scattered due times, some armed again or disarmed: stepping to
// each NextDueTime reaches them one at a time, earliest first, each exactly at its due time.
TEST(Timer, ManyTimersAndWaitsAreReachedEarliestFirst) {
  FrameLoop loop;
  loop.SetHeadless(true);
  RoutineHost host(loop);
  constexpr int Count = 300;
  std::vector<double> reached;
  std::vector<std::unique_ptr<brindle::Timer>> timers;
  std::vector<double> expected;
  auto due = [](int i) { return 1.0 + static_cast<double>((i * 7919) % 1009) / 8.0 + i * 1e-4; };
  auto wait = [&](double seconds) -> Routine {
    co_await WaitForSeconds(seconds);
    reached.push_back(loop.Time());
  };
  for (int i = 0; i < Count; ++i) {
    if (i % 3 == 0) {
      host.Start(wait(due(i)));
      expected.push_back(due(i));
      continue;
    }
    timers.push_back(std::make_unique<brindle::Timer>(loop, [&] { reached.push_back(loop.Time()); }));
    timers.back()->ArmIn(due(i) + 50.0);
    if (i % 5 == 0) {
      timers.back()->Disarm();
      continue;
    }
    timers.back()->ArmIn(due(i));  // the earlier arming goes stale
    expected.push_back(due(i));
  }
  std::sort(expected.begin(), expected.end());
  for (int frames = 0; frames < 2 * Count; ++frames) {
    const auto next = loop.NextDueTime();
    if (!next) break;
    loop.Step(*next - loop.RealtimeSinceStartup());
  }
  ASSERT_EQ(reached.size(), expected.size());
  for (std::size_t k = 0; k < reached.size(); ++k) EXPECT_NEAR(reached[k], expected[k], 1e-9) << k;
  EXPECT_EQ(loop.TimedEventsRun(), expected.size());
}

// Timers sharing one slot of the calendar ahead, filed out of order: the earliest is known without a
// walk through the slot, and stays right as the earliest of them go stale or fire one by one.
TEST(Timer, EarliestOfASlotAheadStaysRightAsItsTimersGo) {
  FrameLoop loop;
  std::vector<double> fired;
  std::vector<std::unique_ptr<brindle::Timer>> timers;
  const std::vector<double> dues = {2.012, 2.003, 2.010, 2.003, 2.001};  // all in [2, 2 + 1/64)
  for (double due : dues) {
    timers.push_back(std::make_unique<brindle::Timer>(loop, [&fired, &loop] { fired.push_back(loop.Time()); }));
    timers.back()->ArmIn(due);
  }
  brindle::Timer first(loop, [] {});
  first.ArmIn(1.0);
  loop.Step(1.0);  // takes `first`, looks ahead at the shared slot
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 2.001);
  timers[4]->Disarm();
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 2.003);
  timers[1]->Disarm();
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 2.003);  // the other one due then
  loop.Step(*loop.NextDueTime() - loop.RealtimeSinceStartup());
  timers[1]->ArmIn(0.004);  // back into the same slot, behind the ones kept
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), loop.Time() + 0.004);
  while (const auto next = loop.NextDueTime()) loop.Step(*next - loop.RealtimeSinceStartup());
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_DOUBLE_EQ(fired[0], 2.003);
  EXPECT_DOUBLE_EQ(fired[1], 2.007);
  EXPECT_DOUBLE_EQ(fired[2], 2.010);
  EXPECT_DOUBLE_EQ(fired[3], 2.012);
}

TEST(FrameLoop, RoutinesResumeInStartOrderWhateverTheirDueTimes) {
  FrameLoop loop;
  Recorder rec(loop);
  RoutineHost host(loop);
  bool flag = true;
  host.Start(WaitScaled(&rec, 0.3, "first"));
  host.Start(WaitFlag(&rec, &flag, "second"));
  host.Start(WaitReal(&rec, 0.1, "third"));
  host.Start(WaitNextFrame(&rec, "fourth"));
  host.Start(WaitScaled(&rec, 0.2, "fifth"));
  loop.Step(0.5);
  std::vector<std::string> order;
  for (auto& m : rec.marks) order.push_back(m.what);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third", "fourth", "fifth"}));
}

TEST(FrameLoop, RejectsBadInput) {
  FrameLoop loop;
  for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(loop.Step(bad), std::invalid_argument);
    EXPECT_THROW(loop.SetTimeScale(bad), std::invalid_argument);
  }
  EXPECT_EQ(loop.FrameCount(), 0);
}

TEST(FrameLoop, FailingUpdateIsLoggedAndStaysSubscribed) {
  lido::testing::CapturedConsole console;
  FrameLoop loop;
  int calls = 0;
  auto failing = loop.OnUpdate([&] {
    ++calls;
    throw std::runtime_error("bad update");
  }, {}, "Crane.Update");
  loop.Step(0.1);
  loop.Step(0.1);
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(console.Count('E'), 2u);
  EXPECT_NE(console.lines[0].text.find("Crane.Update"), std::string::npos);
}

// Updates that come and go inside the update phase, and one that only tells a due time: a removed
// one is never called again (nor asked for its due time), one added in the phase starts next frame.
TEST(FrameLoop, UpdatesJoinAndLeaveAtTheEdgeOfTheUpdatePhase) {
  FrameLoop loop;
  std::vector<std::string> calls;
  brindle::Subscription later, added, deadline;
  bool asked = false;
  auto first = loop.OnUpdate([&] {
    calls.push_back("first " + std::to_string(loop.FrameCount()));
    if (loop.FrameCount() == 1) {
      later.Reset();
      deadline.Reset();
      added = loop.OnUpdate([&] { calls.push_back("added " + std::to_string(loop.FrameCount())); });
    }
  });
  later = loop.OnUpdate([&] { calls.push_back("later " + std::to_string(loop.FrameCount())); });
  deadline = loop.OnUpdate({}, [&] {
    asked = true;
    return std::optional<brindle::DueTime>({0.75, brindle::TimeKind::Realtime});
  });
  EXPECT_DOUBLE_EQ(*loop.NextDueTime(), 0.75);
  loop.Step(0.5);
  EXPECT_FALSE(loop.NextDueTime().has_value());
  loop.Step(0.5);
  asked = false;
  EXPECT_FALSE(loop.NextDueTime().has_value());
  EXPECT_FALSE(asked);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "added 2"}));
}
}  // namespace

namespace {

// A routine that starts others on its own host, each with a pending wait, then waits itself.
Routine Starter(RoutineHost* host, int* started, int depth) {
  co_await WaitForSeconds(0.1);
  for (int i = 0; i < 3; ++i) {
    ++*started;
    if (depth > 0) host->Start(Starter(host, started, depth - 1));
  }
  co_await WaitForSeconds(30.0);
}

// Routines started from inside a routine of the same host are owned like the rest: ending the
// host mid-wait, or inside a frame, frees them all and nothing resumes afterwards.
TEST(Routine, RoutinesStartedFromARoutineOfTheSameHostEndWithTheHost) {
  for (int endAt = 0; endAt < 3; ++endAt) {
    FrameLoop loop;
    int started = 0;
    auto host = std::make_unique<RoutineHost>(loop);
    host->Start(Starter(host.get(), &started, 2));
    for (int i = 0; i < 3; ++i) loop.Step(0.2);  // each generation waits 0.1 s before starting the next
    EXPECT_EQ(started, 3 + 9 + 27) << "end at " << endAt;
    if (endAt == 1) loop.Step(30.0);  // the first ones have finished
    if (endAt == 2) {
      // Ended from inside a routine of its own.
      RoutineHost other(loop);
      other.Start([](std::unique_ptr<RoutineHost>* owned) -> Routine {
        co_await NextFrame();
        owned->reset();
      }(&host));
      loop.Step(0.1);
      EXPECT_EQ(host, nullptr);
    }
    host.reset();
    for (int i = 0; i < 3; ++i) loop.Step(20.0);
    EXPECT_FALSE(loop.NextDueTime().has_value());
  }
}

}  // namespace

namespace {

// A model of the timers' rule, checked frame by frame against the loop: a frame fires the timers
// armed before it whose due time it reaches, in arming order; one disarmed or armed again by an
// earlier callback of the frame waits for its new arming. Due times run from a frame ahead to
// minutes ahead (beyond the loop's near slots), on both clocks, through changes of time scale,
// fixed and jumping frames.
TEST(Timer, FollowsItsRuleThroughNearAndFarDueTimesAndScaleChanges) {
  lido::testing::CapturedConsole console;
  FrameLoop loop;
  std::uint32_t rng = 12345;
  auto next = [&rng](std::uint32_t n) {
    rng = rng * 1664525u + 1013904223u;
    return (rng >> 8) % n;
  };
  auto delay = [&]() -> double {
    switch (next(6)) {
      case 0: return 0.0;
      case 1: return static_cast<double>(next(4)) / 60.0;          // within a few frames
      case 2: return static_cast<double>(next(1000)) / 997.0;      // within a second, off the frame grid
      case 3: return static_cast<double>(next(300)) * 0.25;        // up to 75 s: some past the near slots
      case 4: return 60.0 + static_cast<double>(next(2000));       // far ahead
      default: return static_cast<double>(next(5));                // whole seconds: many due together
    }
  };
  struct Model {
    bool armed = false;
    double due = 0.0;
    std::uint64_t order = 0;
    std::int64_t armFrame = 0;
  };
  constexpr int Count = 64;
  std::vector<Model> model(Count);
  std::vector<std::unique_ptr<brindle::Timer>> timers;
  std::uint64_t orders = 0;
  struct Expected {
    int id;
    std::uint64_t order;
  };
  std::vector<Expected> due;  // this frame's, in arming order
  std::size_t nextDue = 0;
  int fired = 0, faults = 0;
  auto kindOf = [](int id) { return id % 8 == 7 ? brindle::TimeKind::Realtime : brindle::TimeKind::Scaled; };
  auto clockOf = [&](int id) { return kindOf(id) == brindle::TimeKind::Scaled ? loop.Time() : loop.RealtimeSinceStartup(); };
  auto arm = [&](int id, double seconds) {
    timers[id]->ArmIn(seconds);
    model[id] = {true, clockOf(id) + seconds, ++orders, loop.FrameCount()};
  };
  auto disarm = [&](int id) {
    timers[id]->Disarm();
    model[id].armed = false;
  };
  for (int id = 0; id < Count; ++id) {
    timers.push_back(std::make_unique<brindle::Timer>(loop, [&, id] {
      ++fired;
      // Skip those an earlier callback of this frame disarmed or armed again.
      while (nextDue < due.size() && (!model[due[nextDue].id].armed || model[due[nextDue].id].order != due[nextDue].order))
        ++nextDue;
      if (nextDue == due.size() || due[nextDue].id != id) {
        ++faults;
        ADD_FAILURE() << "timer " << id << " fired out of turn in frame " << loop.FrameCount();
      } else {
        ++nextDue;
      }
      model[id].armed = false;
      if (next(4) != 0) arm(id, delay());  // armed again from its own callback
      const int other = static_cast<int>(next(Count));
      if (next(3) == 0 && other != id) {
        if (next(2) == 0) disarm(other); else arm(other, delay());  // changes one due later in this frame
      }
    }, "T" + std::to_string(id), kindOf(id)));
  }
  for (int id = 0; id < Count; ++id) arm(id, delay());

  for (int frame = 0; frame < 6000 && faults == 0; ++frame) {
    switch (next(40)) {
      case 0: loop.SetTimeScale(0.0); break;
      case 1: loop.SetTimeScale(3.0); break;
      case 2: loop.SetTimeScale(0.5); break;
      case 3: loop.SetTimeScale(1.0); break;
      default: break;
    }
    if (next(10) == 0) arm(static_cast<int>(next(Count)), delay());  // between frames, sometimes twice
    if (next(30) == 0) disarm(static_cast<int>(next(Count)));
    double step = 1.0 / 60.0;
    if (const int pick = static_cast<int>(next(10)); pick < 5) {
      const auto at = loop.NextDueTime();
      step = at ? *at - loop.RealtimeSinceStartup() : 1.0;
    } else if (pick == 5) {
      step = 0.0;
    } else if (pick == 6) {
      step = 400.0;  // past every near slot
    }
    // What the frame will reach, computed as the loop computes its clocks.
    const double time = loop.Time() + step * loop.TimeScale();
    const double real = loop.RealtimeSinceStartup() + step;
    due.clear();
    nextDue = 0;
    for (int id = 0; id < Count; ++id) {
      const Model& m = model[id];
      const double now = kindOf(id) == brindle::TimeKind::Scaled ? time : real;
      if (m.armed && m.armFrame <= loop.FrameCount() && now >= m.due - 1e-9 * std::max(1.0, std::abs(m.due)))
        due.push_back({id, m.order});
    }
    std::sort(due.begin(), due.end(), [](const Expected& a, const Expected& b) { return a.order < b.order; });
    loop.Step(step);
    for (; nextDue < due.size(); ++nextDue) {
      const Model& m = model[due[nextDue].id];
      EXPECT_FALSE(m.armed && m.order == due[nextDue].order)
          << "timer " << due[nextDue].id << " did not fire in frame " << loop.FrameCount();
    }
    // The next due time is the earliest armed one.
    std::optional<double> earliest;
    for (int id = 0; id < Count; ++id) {
      if (!model[id].armed) continue;
      std::optional<double> at;
      if (kindOf(id) == brindle::TimeKind::Realtime)
        at = std::max(loop.RealtimeSinceStartup(), model[id].due);
      else if (loop.TimeScale() > 0.0)
        at = loop.RealtimeSinceStartup() + std::max(0.0, model[id].due - loop.Time()) / loop.TimeScale();
      if (at && (!earliest || *at < *earliest)) earliest = at;
    }
    ASSERT_EQ(loop.NextDueTime(), earliest) << "after frame " << loop.FrameCount();
  }
  EXPECT_EQ(faults, 0);
  EXPECT_GT(fired, 3000);
  EXPECT_EQ(loop.TimedEventsRun(), static_cast<std::uint64_t>(fired));
}

}  // namespace
