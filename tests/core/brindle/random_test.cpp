/*
 * Checks that Random repeats its sequence for a given seed and keeps its ranges: integer ranges
 * exclude the maximum, float ranges include both ends. Fixed seeds make every run draw the same
 * numbers.
 */
#include "core/brindle/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

using brindle::Random;

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  std::vector<int> sa, sb, sc;
  for (int i = 0; i < 64; ++i) {
    sa.push_back(a.Range(0, 1000));
    sb.push_back(b.Range(0, 1000));
    sc.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
}

// Replays depend on the generator never changing: pin its first outputs.
TEST(Random, SequenceIsPinned) {
  Random r(0);
  EXPECT_EQ(r.NextUInt64(), 0x99ec5f36cb75f2b4ULL);
  EXPECT_EQ(r.NextUInt64(), 0xbf6e1f784956452aULL);
}

TEST(Random, IntRangeStaysInBoundsAndReachesEveryValue) {
  Random r(7);
  struct Case {
    int min, max;
  };
  for (auto c : {Case{0, 1}, Case{-3, 4}, Case{5, 10}, Case{INT_MIN, INT_MIN + 3}, Case{INT_MAX - 2, INT_MAX}}) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
      int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    // Widened to long long before subtracting so that the count cannot overflow an int. For 5..10
    // it is 5, as 10 itself is excluded.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<long long>(c.max) - c.min)) << c.min << ".." << c.max;
  }
  for (int i = 0; i < 100; ++i) {
    // The width of this range does not fit in an int, so a draw that computed it in int would
    // overflow.
    long long v = r.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(Random, EmptyIntRangeGivesItsMinimum) {
  Random r(1);
  EXPECT_EQ(r.Range(5, 5), 5);
  // Reversed integer bounds count as empty and give the first argument, whereas the float version
  // accepts either order.
  EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(Random, FloatDrawsStayInsideInclusiveBounds) {
  Random r(9);
  for (int i = 0; i < 2000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    float f = r.Range(2.5f, -1.5f);  // either order
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 2.5f);
  }
  EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}

}  // namespace
