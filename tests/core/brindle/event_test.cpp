#include "core/brindle/event.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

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

}  // namespace
