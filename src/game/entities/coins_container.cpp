#include "game/entities/coins_container.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/brindle/console.h"
#include "game/shared/presentation_queue.h"

namespace lido {

int FloorCoinContainerDisplay::RemoveSacks(int sacks) {
  const int removed = sacks == -1 ? sacks_ : std::clamp(sacks, 0, sacks_);
  sacks_ -= removed;
  return removed;
}

CoinsContainer::CoinsContainer(brindle::FrameLoop& frames, PresentationQueue& presentation, bool isBank,
                               brindle::Vec3 position, std::string owner)
    : presentation_(presentation),
      isBank_(isBank),
      position_(position),
      owner_(std::move(owner)),
      host_(frames) {}

void CoinsContainer::Init() { initialized_ = true; }

// Out of line: a drop that nobody draws then sets up no texts, not even the stack room for them.
void CoinsContainer::RefuseToAdd() const {
  brindle::Debug::LogError("CoinsContainer " + owner_ + ": refused to add a non-finite amount of coins");
}

void CoinsContainer::PresentAdded(bool pooled) const {
  if (pooled) Present("coin_sack_pooled", 1);
  Present("coin_sack_added", currentAmount_);
}

double CoinsContainer::PullCoins(double pullAmount, std::string_view puller) {
  double pull = pullAmount;
  if (pull == -1.0 || std::isnan(pull)) {
    pull = currentAmount_;
  } else if (pull < 0.0) {
    // Any other negative request would add coins out of nowhere.
    pull = 0.0;
  }
  if (currentAmount_ < pull) pull = currentAmount_;
  currentAmount_ -= pull;
  const int flown = display_.RemoveSacks(currentAmount_ > 0.0 ? 1 : -1);
  // Headless with nobody listening, the event's texts are not even built.
  if (flown > 0 && (presentation_.Enabled() || presentation_.Pushed.HasSubscribers())) PresentFlown(puller, flown);
  CoinsPulled.Invoke();
  return pull;
}

// Out of line: a pull that nobody draws then sets up no texts.
void CoinsContainer::PresentFlown(std::string_view puller, int flown) const {
  presentation_.Push({"coin_sacks_fly", puller.empty() ? owner_ : std::string(puller), static_cast<double>(flown)});
}

void CoinsContainer::PreCreateCoins(double amount, int sacks) {
  if (!std::isfinite(amount)) {
    brindle::Debug::LogError("CoinsContainer " + owner_ + ": refused to restore a non-finite amount of coins");
    amount = 0.0;
  }
  host_.Stop(sackShow_);
  sackShow_ = host_.Start(ShowSacks(std::min(std::max(sacks, 0), display_.MaxSacks())));
  currentAmount_ = amount;
  if (amount > 0.0) TellWaiters();
}

void CoinsContainer::AddWaiter(ICoinsWaiter* waiter, double since, bool ahead) {
  RemoveWaiter(waiter);
  auto at = waiters_.end();
  if (ahead) at = std::find_if(waiters_.begin(), waiters_.end(), [since](const Waiting& w) { return w.since < since; });
  waiters_.insert(at, {waiter, since});
}

void CoinsContainer::RemoveWaiter(ICoinsWaiter* waiter) {
  std::erase_if(waiters_, [waiter](const Waiting& w) { return w.waiter == waiter; });
  for (Waiting& w : telling_)
    if (w.waiter == waiter) w.waiter = nullptr;
}

void CoinsContainer::TellWaiters() {
  if (waiters_.empty() || !telling_.empty()) return;
  // Those that wait again while being told join the new list.
  telling_.swap(waiters_);
  for (std::size_t i = 0; i < telling_.size(); ++i)
    if (ICoinsWaiter* waiter = std::exchange(telling_[i].waiter, nullptr)) waiter->OnCoinsAdded();
  telling_.clear();
}

brindle::Routine CoinsContainer::ShowSacks(int sacks) {
  for (int i = 0; i < sacks; ++i) {
    if (display_.AddSack()) Present("coin_sack_pooled", 1);
    Present("coin_sack_added", currentAmount_);
    co_await brindle::WaitForSecondsRealtime(0.05);
  }
}

void CoinsContainer::Present(const char* kind, double value) const {
  // Headless, nobody drains the queue: the event's texts are not even built.
  if (presentation_.Enabled()) presentation_.Push({kind, owner_, value});
}

}  // namespace lido
