/*
 * Checks a generator that draws a result in proportion to its chance. Entries are held with the
 * largest chance first, and ResultAt turns a number from 0 to 1 into a target on the running sum
 * of chances, which makes draws testable without randomness. Bad input raises exceptions, while
 * removing an unknown result only logs a warning.
 */
#include "game/rewards/weighted_chance_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace lido {
namespace {

using Gen = WeightedChanceGenerator<std::string>;

TEST(WeightedChanceGenerator, DrawsByCumulativeChanceWhateverTheInsertionOrder) {
  brindle::Random random(1);
  const std::vector<std::vector<WeightedChance<std::string>>> orders = {
      {{5, "five"}, {3, "three"}, {2, "two"}},
      {{2, "two"}, {5, "five"}, {3, "three"}},
      {{3, "three"}, {2, "two"}, {5, "five"}},
  };
  struct Case {
    float r;
    const char* expected;
  };
  // The running sums are 5, 8 and 10, and a target equal to a sum belongs to that entry: 0.5 * 10
  // = 5 is still "five", while 0.51 gives 5.1 and so "three".
  const std::vector<Case> cases = {{0.0f, "five"},  {0.25f, "five"}, {0.5f, "five"}, {0.51f, "three"},
                                   {0.8f, "three"}, {0.81f, "two"},  {1.0f, "two"}};
  for (const auto& entries : orders) {
    Gen gen(random, entries);
    EXPECT_EQ(gen.CountChances(), 3);
    EXPECT_FLOAT_EQ(gen.TotalChance(), 10.0f);
    EXPECT_EQ(gen.Chances().front().Result, "five");
    for (const auto& c : cases) EXPECT_EQ(gen.ResultAt(c.r), c.expected) << "r = " << c.r;
  }
}

TEST(WeightedChanceGenerator, MinimumResultSkipsThePartOfTheTotalBelowIt) {
  brindle::Random random(1);
  Gen gen(random, {{5, "five"}, {3, "three"}, {2, "two"}});
  // With r at 0 the target is the minimum itself, and 6 lies between the sums 5 and 8.
  EXPECT_EQ(gen.ResultAt(0.0f, 6.0f), "three");  // target 6
  EXPECT_EQ(gen.ResultAt(0.0f, 50.0f), "two");    // clamped to the total
  EXPECT_EQ(gen.ResultAt(0.0f, -3.0f), "five");   // clamped to 0
  // A target a hair above the last running sum still gives the last entry.
  EXPECT_EQ(gen.ResultAt(1.0000001f), "two");
}

TEST(WeightedChanceGenerator, InvalidChancesAndEmptyGeneratorsFailWithTheirMessages) {
  brindle::Random random(1);
  try {
    WeightedChance<std::string> bad(0.0f, "x");
    FAIL() << "a zero chance was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Weighted chance has to be initialized with positive number! (Got 0)");
  }
  EXPECT_THROW(WeightedChance<std::string>(-1.5f, "x"), std::invalid_argument);
  // NaN makes every ordered comparison false, so a test for "zero or less" alone would let it
  // through.
  EXPECT_THROW(WeightedChance<std::string>(std::numeric_limits<float>::quiet_NaN(), "x"), std::invalid_argument);

  Gen gen(random);
  WeightedChance<std::string> entry(1.0f, "one");
  // Chance can be changed freely after construction, so AddChance has to check it again.
  entry.Chance = -1.0f;  // made invalid after construction
  try {
    gen.AddChance(entry);
    FAIL() << "an invalid entry was added";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Received invalid chance item to add to weighted chance generator.");
  }

  lido::testing::CapturedConsole console;
  EXPECT_THROW(gen.GenerateWeightedResult(), std::logic_error);
  // Asserted before back() is called, which needs at least one line.
  ASSERT_EQ(console.Count('E'), 1u);
  EXPECT_EQ(console.lines.back().text, "Invalid weighted random result. 0 chances");
}

TEST(WeightedChanceGenerator, RemovingTakesTheChanceOffTheTotalAndWarnsWhenMissing) {
  brindle::Random random(1);
  Gen gen(random, {{5, "five"}, {3, "three"}, {2, "two"}});
  gen.RemoveChance("three");
  EXPECT_EQ(gen.CountChances(), 2);
  EXPECT_FLOAT_EQ(gen.TotalChance(), 7.0f);
  // The total is now 7, so 0.71 gives 4.97, within the 5 of "five", and 0.72 gives 5.04, just past
  // it.
  EXPECT_EQ(gen.ResultAt(0.71f), "five");
  EXPECT_EQ(gen.ResultAt(0.72f), "two");

  lido::testing::CapturedConsole console;
  gen.RemoveChance("seven");
  EXPECT_EQ(gen.CountChances(), 2);
  ASSERT_EQ(console.Count('W'), 1u);
  EXPECT_EQ(console.lines.back().text,
            "Attempted to remove weighted chance seven, but couldn't find it in existing weighted chances.");
}

}  // namespace
}  // namespace lido
