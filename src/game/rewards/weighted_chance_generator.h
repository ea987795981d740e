// Weighted random choice over entries with positive weights, heaviest entry first.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/brindle/console.h"
#include "core/brindle/random.h"

namespace lido {

namespace detail {
inline std::string ChanceText(float chance) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, chance);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("?");
}

template <typename T>
std::string ResultText(const T& result) {
  if constexpr (requires(std::ostream& os, const T& r) { os << r; }) {
    std::ostringstream out;
    out << result;
    return out.str();
  } else {
    return "<item>";
  }
}
}  // namespace detail

template <typename T>
class WeightedChance {
 public:
  // A weight that is not a positive finite number could never be drawn sensibly.
  WeightedChance(float chance, T result) : Chance(chance), Result(std::move(result)) {
    if (!(chance > 0.0f) || !std::isfinite(chance))
      throw std::invalid_argument("Weighted chance has to be initialized with positive number! (Got " +
                                  detail::ChanceText(chance) + ")");
  }

  // Sorts the larger chance first.
  int CompareTo(const WeightedChance& other) const {
    return other.Chance < Chance ? -1 : (Chance < other.Chance ? 1 : 0);
  }

  float Chance;
  T Result;
};

template <typename T>
class WeightedChanceGenerator {
 public:
  explicit WeightedChanceGenerator(brindle::Random& random) : random_(&random) {}
  WeightedChanceGenerator(brindle::Random& random, std::size_t capacity) : random_(&random) {
    chances_.reserve(capacity);
  }
  WeightedChanceGenerator(brindle::Random& random, const std::vector<WeightedChance<T>>& entries)
      : random_(&random) {
    chances_.reserve(entries.size());
    for (const auto& e : entries) AddChance(e);
  }

  void AddChance(WeightedChance<T> entry) {
    if (!(entry.Chance > 0.0f) || !std::isfinite(entry.Chance))
      throw std::invalid_argument("Received invalid chance item to add to weighted chance generator.");
    chances_.push_back(std::move(entry));
    // Stable, so equal chances keep their insertion order and a seed replays the same draws.
    std::stable_sort(chances_.begin(), chances_.end(),
                     [](const WeightedChance<T>& a, const WeightedChance<T>& b) { return a.CompareTo(b) < 0; });
    RecomputeTotal();
  }

  void RemoveChance(const T& result) {
    auto it = std::find_if(chances_.begin(), chances_.end(),
                           [&](const WeightedChance<T>& c) { return c.Result == result; });
    if (it == chances_.end()) {
      brindle::Debug::LogWarning("Attempted to remove weighted chance " + detail::ResultText(result) +
                                 ", but couldn't find it in existing weighted chances.");
      return;
    }
    chances_.erase(it);
    RecomputeTotal();
  }

  int CountChances() const { return static_cast<int>(chances_.size()); }
  float TotalChance() const { return total_; }
  const std::vector<WeightedChance<T>>& Chances() const { return chances_; }

  // Draws r uniformly in [0, 1] and picks by it; minimumResult skips the first part of the total.
  const T& GenerateWeightedResult(float minimumResult = 0.0f) {
    RequireEntries();
    return ResultAt(random_->Value(), minimumResult);
  }

  // The entry a draw of r in [0, 1] picks.
  const T& ResultAt(float r, float minimumResult = 0.0f) const {
    RequireEntries();
    float m = std::isnan(minimumResult) ? 0.0f : std::clamp(minimumResult, 0.0f, total_);
    const float target = m + r * (total_ - m);
    float sum = 0.0f;
    for (const auto& c : chances_) {
      sum += c.Chance;
      if (sum >= target) return c.Result;
    }
    // Rounding can leave the target a hair above the last running sum.
    return chances_.back().Result;
  }

 private:
  void RecomputeTotal() {
    // Summed in list order, as the running sums of a draw are, so the last sum equals the total.
    total_ = 0.0f;
    for (const auto& c : chances_) total_ += c.Chance;
  }
  void RequireEntries() const {
    if (!chances_.empty()) return;
    brindle::Debug::LogError("Invalid weighted random result. " + std::to_string(chances_.size()) + " chances");
    throw std::logic_error("Invalid weighted random result.");
  }

  brindle::Random* random_;
  std::vector<WeightedChance<T>> chances_;
  float total_ = 0.0f;
};

}  // namespace lido
