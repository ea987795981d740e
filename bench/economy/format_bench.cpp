// The amount and duration texts against the printf-based formatting they replaced.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "compare.h"
#include "game/economy/economy_reference.h"
#include "game/economy/economy_utils.h"

namespace {

using lido::EconomyReference;
using lido::EconomyUtils;

// The amounts a fleet shows over a game: every magnitude from coins to far past trillions.
std::vector<double> Amounts() {
  // The fixed seed gives every run the same amounts. Drawing the exponent evenly, not the amount,
  // makes small and huge values equally common: an exponent of 7.5 gives about 31.6 million.
  std::mt19937_64 rng(42);
  std::vector<double> amounts;
  for (int i = 0; i < 4096; ++i)
    amounts.push_back(std::pow(10.0, std::uniform_real_distribution<double>(0.0, 24.0)(rng)));
  return amounts;
}

// The big-number text as it was built before: scale, then a long printf expansion.
std::string PlainBigNumber(double amount) {
  int zeros = 0;
  // Rounds before comparing, so 1000.4 stays unscaled while 1001 becomes 1.001 with 3 zeros.
  // 1234567 takes two passes and ends as 1.234567 with 6 zeros. The amount must be finite, since
  // infinity never shrinks.
  while (std::round(std::fabs(amount)) > 1000.0) {
    amount /= 1000.0;
    zeros += 3;
  }
  // Two decimals only for a scaled amount with a visible fraction: 1.234567 gets them, 1.001 does
  // not. The remainder of a negative amount is negative, so it gets none.
  const int digits = zeros > 0 && std::fmod(amount, 1.0) > static_cast<double>(0.011f) ? 2 : 0;
  return EconomyReference::FormatNumber(amount, digits) + " " + EconomyUtils::ZerosToNumbericLetter(zeros);
}

void BM_BigNumberToString(benchmark::State& state) {
  const std::vector<double> amounts = Amounts();
  lido::bench::CompareWithReference(
      state, static_cast<double>(amounts.size()),
      [&] {
        for (double a : amounts) benchmark::DoNotOptimize(EconomyUtils::BigNumberToString(a, "N0"));
      },
      [&] {
        for (double a : amounts) benchmark::DoNotOptimize(PlainBigNumber(a));
      });
}
BENCHMARK(BM_BigNumberToString)->Unit(benchmark::kMillisecond);

std::string PlainTimeSpan(std::chrono::milliseconds span) {
  // The cast drops the milliseconds, so 999 ms reads as "0s".
  const long long s = std::chrono::duration_cast<std::chrono::seconds>(span).count();
  const long long d = s / 86400, h = s / 3600 % 24, m = s / 60 % 60, sec = s % 60;
  // Shows the largest unit and the one right below it, if that is not zero. 90061 s is 1d 1h 1m 1s
  // and prints "1d 1h"; 3605 s prints just "1h", its 5 seconds dropped.
  if (d > 0) return h > 0 ? fmt::format("{}d {}h", d, h) : fmt::format("{}d", d);
  if (h > 0) return m > 0 ? fmt::format("{}h {}m", h, m) : fmt::format("{}h", h);
  if (m > 0) return sec > 0 ? fmt::format("{}m {}s", m, sec) : fmt::format("{}m", m);
  return fmt::format("{}s", sec);
}

void BM_TimeSpanToString(benchmark::State& state) {
  std::mt19937_64 rng(43);
  std::vector<std::chrono::milliseconds> spans;
  // Even over three days, so about two thirds of the spans take the day branch and only about 57
  // of the 4096 are under an hour.
  for (int i = 0; i < 4096; ++i)
    spans.emplace_back(std::uniform_int_distribution<long long>(0, 3LL * 86400 * 1000)(rng));
  lido::bench::CompareWithReference(
      state, static_cast<double>(spans.size()),
      [&] {
        for (auto s : spans) benchmark::DoNotOptimize(EconomyUtils::TimeSpanToString(s));
      },
      [&] {
        for (auto s : spans) benchmark::DoNotOptimize(PlainTimeSpan(s));
      });
}
BENCHMARK(BM_TimeSpanToString)->Unit(benchmark::kMillisecond);

}  // namespace
