/*
 * Expands one 64-bit seed into four state words and derives bounded integers and floats from that
 * stream. Value and both Range overloads draw through Below, which may step the generator more
 * than once, so adding or reordering draws shifts the results that follow.
 */
#include "core/brindle/random.h"

#include <algorithm>

namespace brindle {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr std::uint64_t kFloatSteps = 1ULL << 24;  // float has 24 bits of mantissa

}  // namespace

Random::Random(std::uint64_t seed) {
  for (auto& word : state_) word = SplitMix64(seed);
}

std::uint64_t Random::NextUInt64() {
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

std::uint64_t Random::Below(std::uint64_t bound) {
  if (bound == 0) return 0;
  // Reject the top partial block so every residue is equally likely.
  const std::uint64_t limit = -bound % bound;  // == 2^64 mod bound
  // For bound 10 the limit is 6, so draws 0 to 5 are repeated and the remaining values form whole
  // blocks of ten.
  for (;;) {
    const std::uint64_t r = NextUInt64();
    if (r >= limit) return r % bound;
  }
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting: the full int range spans 4294967295, which int cannot hold.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(Below(span)));
}

float Random::Value() {
  // The + 1 lets 2^24 itself be drawn, which gives exactly 1.0.
  return static_cast<float>(Below(kFloatSteps + 1)) / static_cast<float>(kFloatSteps);
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float t = Value();
  const float result = minInclusive + (maxInclusive - minInclusive) * t;
  if (result != result) return result;  // NaN bounds: nothing to clamp to
  // Rounding may step just past a bound.
  const float lo = std::min(minInclusive, maxInclusive);
  const float hi = std::max(minInclusive, maxInclusive);
  return std::clamp(result, lo, hi);
}

}  // namespace brindle
