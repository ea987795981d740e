// Float-to-integer conversions with a defined result for every input (NaN, infinities, out of range).
#pragma once

#include <cmath>
#include <limits>

namespace lido {

// Truncates toward zero; NaN gives 0, values beyond the int range saturate to its ends.
inline int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Nearest integer, halves to even (independent of the floating-point rounding mode).
inline double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double down = std::floor(value);
  const double diff = value - down;  // exact: value and down share the binade or down is 0
  if (diff < 0.5) return down;
  if (diff > 0.5) return down + 1.0;
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

// Nearest integer, halves to even, then as TruncateToInt.
inline int RoundHalfEvenToInt(double value) { return TruncateToInt(RoundHalfEven(value)); }

}  // namespace lido
