// Int sums that stop at the int range instead of overflowing.
#pragma once

#include <limits>

namespace lido {

inline int SaturatingAdd(int a, int b) {
  int out = 0;
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  return out;
}

}  // namespace lido
