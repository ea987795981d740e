#include "core/brindle/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "support/test_support.h"

namespace {

using brindle::Event;
using brindle::Subscription;

TEST(Event, RaiseWithoutSubscribersDoesNothing) {
  lido::testing::CapturedConsole console;
  Event<int> e;
  e.Invoke(1);
  e.InvokeIsolated(1);
  EXPECT_TRUE(console.lines.empty());
}

TEST(Event, IsolatedInvokeReportsOneFailureAndRunsTheOthers) {
  lido::testing::CapturedConsole console;
  Event<int> e;
  int sum = 0;
  auto a = e.Subscribe([&](int v) { sum += v; });
  auto b = e.Subscribe([](int) { throw std::runtime_error("boom"); }, "Room", "OnUpgrade");
  auto c = e.Subscribe([&](int v) { sum += 10 * v; });
  e.InvokeIsolated(2);
  EXPECT_EQ(sum, 22);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].level, 'E');
  EXPECT_EQ(console.lines[0].text, "SafeInvokeLogic encountered an exception at 'Room.OnUpgrade:\n\nboom");
}

TEST(Event, PlainInvokePropagatesAndStops) {
  Event<> e;
  int after = 0;
  auto a = e.Subscribe([] { throw std::runtime_error("x"); });
  auto b = e.Subscribe([&] { ++after; });
  EXPECT_THROW(e.Invoke(), std::runtime_error);
  EXPECT_EQ(after, 0);
}

TEST(Event, RaiseUsesTheListAsItWasWhenItBegan) {
  Event<> e;
  std::vector<int> calls;
  std::optional<Subscription> added;
  Subscription second;
  auto first = e.Subscribe([&] {
    calls.push_back(1);
    added = e.Subscribe([&] { calls.push_back(3); });  // joins for the next raise only
    second.Reset();                                     // leaves before being called
  });
  second = e.Subscribe([&] { calls.push_back(2); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1}));
  calls.clear();
  first.Reset();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST(Event, SubscriptionOutlivingEventAndMovesAreSafe) {
  Subscription s;
  {
    Event<> e;
    int n = 0;
    s = e.Subscribe([&] { ++n; });
    Subscription moved = std::move(s);
    EXPECT_FALSE(s.Active());
    e.Invoke();
    EXPECT_EQ(n, 1);
    s = std::move(moved);
  }
  s.Reset();  // event already gone
  SUCCEED();
}

// Leaving, clearing, raising again and even destroying the event from inside a raise: the walk
// keeps to the list it began with, and the list is whole again once the outermost raise is over.
TEST(Event, ChangesMadeDuringARaiseSettleAfterIt) {
  Event<> e;
  std::vector<int> calls;
  Subscription self, other, nested;
  bool again = true;
  self = e.Subscribe([&] {
    calls.push_back(1);
    self.Reset();  // its own handler stays whole while it runs
    if (again) {
      again = false;
      e.Invoke();  // a nested raise of the same event
    }
  });
  other = e.Subscribe([&] { calls.push_back(2); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(e.SubscriberCount(), 1u);

  calls.clear();
  auto clearing = e.Subscribe([&] {
    calls.push_back(3);
    e.Clear();
    nested = e.Subscribe([&] { calls.push_back(4); });
  });
  e.Invoke();  // other runs, then clearing; the one it adds waits for the next raise
  EXPECT_EQ(calls, (std::vector<int>{2, 3}));
  EXPECT_EQ(e.SubscriberCount(), 1u);
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{4}));

  // A throw leaves the list as usable as before.
  auto thrower = e.Subscribe([] { throw std::runtime_error("x"); });
  EXPECT_THROW(e.Invoke(), std::runtime_error);
  thrower.Reset();
  EXPECT_EQ(e.SubscriberCount(), 1u);

  auto owned = std::make_unique<Event<>>();
  int ran = 0;
  auto gone = owned->Subscribe([&] { owned.reset(); });
  auto after = owned->Subscribe([&] { ++ran; });
  owned->Invoke();
  EXPECT_EQ(ran, 1) << "the raise that destroyed its event still ends its walk";
}

}  // namespace
