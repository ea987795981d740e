// The seeded random source: one per game scene, injected wherever a draw is made.
#pragma once

#include <array>
#include <cstdint>

namespace brindle {

// xoshiro256** seeded through splitmix64, with its own draws (no standard distributions), so a seed
// gives the same sequence on every compiler and standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed);

  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform in [minInclusive, maxInclusive], both ends reachable; the bounds may come in either order.
  float Range(float minInclusive, float maxInclusive);
  // Uniform in [0, 1], both ends reachable.
  float Value();

  std::uint64_t NextUInt64();
  // Uniform in [0, bound); 0 when bound is 0. Unbiased (rejection).
  std::uint64_t Below(std::uint64_t bound);

  // The generator's words, for a state hash.
  const std::array<std::uint64_t, 4>& State() const { return state_; }

 private:
  std::array<std::uint64_t, 4> state_;
};

}  // namespace brindle
