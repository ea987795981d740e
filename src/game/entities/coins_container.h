// A store of coins on a floor or in the bank, with the row of sacks that shows it.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/math.h"
#include "core/brindle/routine.h"
#include "game/shared/presentation_queue.h"

namespace lido {

// The sacks shown beside a container: only their number is state; the throws and flights are
// presentation events.
class FloorCoinContainerDisplay {
 public:
  static constexpr int DefaultMaxSacks = 20;

  explicit FloorCoinContainerDisplay(int maxSacks = DefaultMaxSacks) : maxSacks_(maxSacks < 0 ? 0 : maxSacks) {}

  // A sack thrown in; beyond MaxSacks the oldest goes back to the pool. Returns whether one went back.
  bool AddSack();
  // Up to `sacks` of the oldest sacks fly to the taker; -1 means all. Returns how many left.
  int RemoveSacks(int sacks);
  // Every sack still shown goes back to the pool.
  void Clear() { sacks_ = 0; }

  int MaxSacks() const { return maxSacks_; }
  int SackCount() const { return sacks_; }

 private:
  int maxSacks_;
  int sacks_ = 0;
};

// One who waits for coins to come in (a bank worker at an empty container).
class ICoinsWaiter {
 public:
  virtual void OnCoinsAdded() = 0;

 protected:
  ~ICoinsWaiter() = default;
};

class CoinsContainer {
 public:
  // owner names the container in presentation events ("Floor 3").
  CoinsContainer(brindle::FrameLoop& frames, PresentationQueue& presentation, bool isBank, brindle::Vec3 position,
                 std::string owner);
  CoinsContainer(const CoinsContainer&) = delete;
  CoinsContainer& operator=(const CoinsContainer&) = delete;

  void Init();
  // Amounts that are not finite numbers are refused with an error line; they would poison the total.
  void AddCoins(double amount);
  // Takes pullAmount (-1: everything; capped at what is there) and returns what was taken.
  // Raised CoinsPulled after every pull, also one of 0 coins.
  double PullCoins(double pullAmount, std::string_view puller = {});
  // Replaces the amount with one restored from a save and shows up to MaxSacks sacks, one every
  // 0.05 s of real time.
  void PreCreateCoins(double amount, int sacks);

  double CurrentAmount() const { return currentAmount_; }
  bool IsBank() const { return isBank_; }
  bool IsInitialized() const { return initialized_; }
  brindle::Vec3 Position() const { return position_; }
  const FloorCoinContainerDisplay& Display() const { return display_; }
  // The amount label hides itself while the container is empty.
  bool LabelShown() const { return currentAmount_ != 0.0; }

  brindle::Event<> CoinsPulled;

  // The waiters are told once, in their order, when coins come in (AddCoins, a restore of a positive
  // amount), and leave the list as they are told. A waiter joins at the end, or with ahead ahead of
  // every waiter that began waiting before `since` (the game time it begins).
  void AddWaiter(ICoinsWaiter* waiter, double since, bool ahead);
  void RemoveWaiter(ICoinsWaiter* waiter);

 private:
  brindle::Routine ShowSacks(int sacks);
  void Present(const char* kind, double value) const;
  [[gnu::cold, gnu::noinline]] void RefuseToAdd() const;
  [[gnu::noinline]] void PresentAdded(bool pooled) const;
  [[gnu::noinline]] void PresentFlown(std::string_view puller, int flown) const;
  [[gnu::noinline]] void TellWaiters();

  PresentationQueue& presentation_;
  bool isBank_;
  brindle::Vec3 position_;
  std::string owner_;
  double currentAmount_ = 0.0;
  bool initialized_ = false;
  FloorCoinContainerDisplay display_;
  struct Waiting {
    ICoinsWaiter* waiter;
    double since;
  };
  std::vector<Waiting> waiters_;
  std::vector<Waiting> telling_;
  brindle::RoutineHandle sackShow_;
  brindle::RoutineHost host_;  // last: its routines go before the state they touch
};

inline bool FloorCoinContainerDisplay::AddSack() {
  ++sacks_;
  if (sacks_ > maxSacks_) {
    sacks_ = maxSacks_;
    return true;
  }
  return false;
}

// In line: every worker's drop comes here; the rare paths stay out of line.
inline void CoinsContainer::AddCoins(double amount) {
  if (!std::isfinite(amount)) [[unlikely]] {
    RefuseToAdd();
    return;
  }
  currentAmount_ += amount;
  const bool pooled = display_.AddSack();
  if (presentation_.Enabled()) PresentAdded(pooled);
  if (!waiters_.empty()) TellWaiters();
}

}  // namespace lido
