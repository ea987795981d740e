#include "game/economy/economy_utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/economy/economy_reference.h"

namespace lido {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

struct BigNumberCase {
  double amount;
  const char* text;
};

TEST(BigNumberToString, ScalesToThreeDigitsWithSuffix) {
  const BigNumberCase cases[] = {
      {950, "950 "},
      {1000, "1,000 "},       // exactly 1000 is not scaled
      {1000.4, "1,000 "},
      {1000.5, "1 K"},        // 1.0005: fraction below the threshold
      {1005, "1 K"},
      {1010, "1 K"},          // 1.01 is not above 0.011
      {1011, "1.01 K"},       // 1.011 is
      {1234, "1.23 K"},
      {999999, "1.00 M"},     // 999.999 K would show four digits
      {1000001, "1 M"},
      {1000499, "1 M"},
      {1000400000, "1 B"},
      {2500000, "2.50 M"},
      {7e9, "7 B"},
      {3e12, "3 T"},
      {4.5e15, "4.50 aa"},
      {0, "0 "},
      {12.5, "13 "},          // N0 midpoints go away from zero
      {-12.5, "-13 "},
      {-2500, "-3 K"},        // a negative fraction never asks for decimals
  };
  for (const auto& c : cases) EXPECT_EQ(EconomyUtils::BigNumberToString(c.amount, "N0"), c.text) << c.amount;
}

// Around each suffix's thousand: never four integer digits before a suffix.
TEST(BigNumberToString, ThousandOfASuffixMovesToTheNext) {
  const std::pair<const char*, const char*> suffixes[] = {{"K", "M"}, {"M", "B"}, {"B", "T"}, {"T", "aa"}, {"aa", "ab"}};
  const std::pair<double, std::string> below[] = {{999.994, "999.99 "}, {999.995, "1.00 "}, {999.999, "1.00 "},
                                                  {1000, "1 "},        {1000.4, "1 "},      {1000.5, "1 "}};
  double unit = 1e3;
  for (const auto& [suffix, next] : suffixes) {
    for (const auto& [mantissa, text] : below) {
      // Built as the digits times a power of ten, as an amount that reads so would be.
      const double amount = std::round(mantissa * 1000.0) * (unit / 1000.0);
      const std::string expected = text + (text.starts_with("999") ? suffix : next);
      EXPECT_EQ(EconomyUtils::BigNumberToString(amount, "N0"), expected) << amount;
    }
    unit *= 1000.0;
  }
}

// The text must be the exactly rounded decimal of the double: compared with a long printf
// expansion over random magnitudes, exact midpoints and their neighbours.
TEST(BigNumberToString, FormatNumberMatchesThePrintfExpansion) {
  std::mt19937_64 rng(7);
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 0.375, 1000.0, 1e15 + 0.5, 9007199254740993.0,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
  for (int i = 0; i < 4000; ++i) {
    const double magnitude = std::ldexp(1.0, std::uniform_int_distribution<int>(-12, 60)(rng));
    const double v = std::uniform_real_distribution<double>(0.0, magnitude)(rng);
    // Multiples of 1/8, 1/16, ... are midpoints of one, two and three decimals.
    const double midpoint = std::ldexp(static_cast<double>(rng() % 100000), -std::uniform_int_distribution<int>(1, 6)(rng));
    for (double x : {v, midpoint, std::nextafter(midpoint, 0.0), std::nextafter(midpoint, 1e9)})
      values.push_back(i % 2 == 0 ? x : -x);
  }
  for (double v : values)
    for (int digits : {0, 1, 2, 3, 15})
      ASSERT_EQ(EconomyUtils::FormatNumber(v, digits), EconomyReference::FormatNumber(v, digits)) << v << " " << digits;
}

TEST(BigNumberToString, TwoDecimalsRoundMidpointsAwayFromZero) {
  EXPECT_EQ(EconomyUtils::FormatNumber(1.125, 2), "1.13");   // exact midpoint
  EXPECT_EQ(EconomyUtils::FormatNumber(-1.125, 2), "-1.13");
  EXPECT_EQ(EconomyUtils::FormatNumber(1.005, 2), "1.00");   // the double is just below 1.005
  EXPECT_EQ(EconomyUtils::FormatNumber(999.995, 2), "1,000.00");
  EXPECT_EQ(EconomyUtils::FormatNumber(1234567.0, 0), "1,234,567");
  EXPECT_EQ(EconomyUtils::FormatNumber(-0.001, 2), "0.00");
}

TEST(BigNumberToString, NonFiniteAmountsDoNotHang) {
  EXPECT_EQ(EconomyUtils::BigNumberToString(std::numeric_limits<double>::infinity()), "\xE2\x88\x9E ");
  EXPECT_EQ(EconomyUtils::BigNumberToString(std::numeric_limits<double>::quiet_NaN()), "NaN ");
  // The largest amounts scale past the last suffix and show none.
  EXPECT_EQ(EconomyUtils::BigNumberToString(1.5e300), "1.50 ");
}

TEST(ZerosToNumbericLetter, SuffixTable) {
  const std::pair<int, const char*> cases[] = {
      {0, ""},    {3, "K"},    {6, "M"},    {9, "B"},    {12, "T"},    {15, "aa"},  {39, "ai"},
      {84, "ax"}, {90, "az"},  {93, "ba"},  {114, "bh"}, {168, "bz"},  {171, ""},   {16, ""},
      {-3, ""},   {1, ""},
  };
  for (const auto& [zeros, suffix] : cases) EXPECT_EQ(EconomyUtils::ZerosToNumbericLetter(zeros), suffix) << zeros;
}

TEST(TimeSpanToString, TwoLargestUnits) {
  const std::pair<milliseconds, const char*> cases[] = {
      {days(2) + hours(5) + minutes(30), "2d 5h"},
      {hours(3), "3h"},
      {seconds(90), "1m 30s"},
      {milliseconds(0), "0s"},
      {days(1) + minutes(30), "1d"},
      {hours(1) + seconds(59), "1h"},
      {minutes(5), "5m"},
      {milliseconds(59999), "59s"},
      {days(12) + hours(23), "12d 23h"},
      {seconds(-90), "0s"},
  };
  for (const auto& [span, text] : cases) EXPECT_EQ(EconomyUtils::TimeSpanToString(span), text) << text;
}

}  // namespace
}  // namespace lido
