// Multicast callback list with RAII subscriptions and the two invoke styles.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/brindle/console.h"

namespace brindle {

// Leaves the event it was made for when destroyed; move-only.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> leave) : leave_(std::move(leave)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept : leave_(std::exchange(other.leave_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      leave_ = std::exchange(other.leave_, nullptr);
    }
    return *this;
  }
  ~Subscription() { Reset(); }

  void Reset() {
    if (leave_) std::exchange(leave_, nullptr)();
  }
  bool Active() const { return static_cast<bool>(leave_); }

 private:
  std::function<void()> leave_;
};

// The fixed error text of a failing subscriber under InvokeIsolated.
inline std::string SafeInvokeErrorText(const std::string& target, const std::string& method,
                                       const std::string& failure) {
  return "SafeInvokeLogic encountered an exception at '" + target + "." + method + ":\n\n" + failure;
}

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // target/method name the subscriber in the isolated invoke's error line ("Room", "OnUpgrade").
  [[nodiscard]] Subscription Subscribe(Handler handler, std::string target = "<lambda>",
                                       std::string method = "Invoke") {
    auto entry = std::make_shared<Entry>(Entry{std::move(handler), std::move(target), std::move(method), true});
    state_->entries.push_back(entry);
    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<Entry> weakEntry = entry;
    return Subscription([weakState, weakEntry] {
      auto e = weakEntry.lock();
      if (!e || !e->alive) return;
      e->alive = false;
      if (auto s = weakState.lock()) s->Drop(e);
    });
  }

  bool HasSubscribers() const { return SubscriberCount() > 0; }
  std::size_t SubscriberCount() const { return state_->entries.size() - state_->dead; }

  // Drops every subscriber; their Subscriptions become no-ops.
  void Clear() {
    State& s = *state_;
    for (auto& e : s.entries) e->alive = false;
    if (s.raising > 0) {
      s.dead = s.entries.size();
    } else {
      s.entries.clear();
      s.dead = 0;
    }
  }

  // Invoke if present: subscribers in order; a failure propagates to the raiser.
  // Works on the list as it was when the raise began; a subscriber removed meanwhile is skipped.
  void Invoke(Args... args) const {
    if (state_->entries.empty()) return;
    Raise([&](Entry& e) { e.handler(args...); });
  }
  void operator()(Args... args) const { Invoke(args...); }

  // Each subscriber on its own: a failure is written to the console as an error, the rest still run.
  void InvokeIsolated(Args... args) const {
    if (state_->entries.empty()) return;
    Raise([&](Entry& e) {
      try {
        e.handler(args...);
      } catch (const std::exception& ex) {
        Debug::LogError(SafeInvokeErrorText(e.target, e.method, ex.what()));
      } catch (...) {
        Debug::LogError(SafeInvokeErrorText(e.target, e.method, "unknown exception"));
      }
    });
  }

 private:
  struct Entry {
    Handler handler;
    std::string target;
    std::string method;
    bool alive;
  };
  // While a raise walks the list, leaving subscribers are only marked: the list keeps its order and
  // every entry stays where it is (and alive in memory) until the outermost raise is over.
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    std::size_t dead = 0;  // marked entries still in the list
    int raising = 0;

    void Drop(const std::shared_ptr<Entry>& e) {
      if (raising > 0) {
        ++dead;
      } else {
        std::erase(entries, e);
      }
    }
    void Sweep() {
      if (dead == 0) return;
      std::erase_if(entries, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
      dead = 0;
    }
  };

  // Walks the subscribers there were when the raise began, without copying the list: a raise costs
  // no allocation. The state is held so that an event destroyed by a subscriber outlives the walk.
  template <class Call>
  void Raise(Call&& call) const {
    const std::shared_ptr<State> state = state_;
    struct Walk {
      State& s;
      explicit Walk(State& state) : s(state) { ++s.raising; }
      ~Walk() {
        if (--s.raising == 0) s.Sweep();
      }
    } walk(*state);
    const std::size_t count = state->entries.size();
    for (std::size_t i = 0; i < count; ++i) {
      Entry* e = state->entries[i].get();
      if (e->alive) call(*e);
    }
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace brindle
