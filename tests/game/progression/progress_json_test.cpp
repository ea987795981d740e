/*
 * Pins the exact text the saved-progress JSON code gives to numbers and to whole trees. Tables of
 * doubles and floats run each value through both the call that returns a text and the one that
 * appends it, so the two cannot drift apart. A seeded random run then checks that the texts parse
 * back to the value they came from. The last tests cover values that have no JSON form and the
 * compact and indented layouts.
 */
#include "game/progression/progress_json.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace lido {
namespace {

TEST(ProgressJsonNumbers, DoublesInTheirStoredForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {100.0, "100.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-150.0, "-150.0"},
      {0.1, "0.1"},
      {1.5e12, "1500000000000.0"},
      {123456789.125, "123456789.125"},
      {-0.5, "-0.5"},
      {0.00001, "0.00001"},
      {0.0000099999, "0.0000099999"},
      {1e15 + 0.5, "1000000000000000.5"},
      {9007199254740991.0, "9007199254740991.0"},
      {9007199254740992.0, "9007199254740992.0"},
      {9007199254740994.0, "9007199254740994.0"},
      {1.2345678901234566e17, "123456789012345660.0"},
      {1e20, "100000000000000000000.0"},
      {1e21, "1e+21"},
      {1.234e25, "1.234e+25"},
      {0.000001, "0.000001"},
      {1e-7, "1e-7"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      // nlohmann's own writer gives 17 digits for this one; 16 read back.
      {-3.556169393814842e-26, "-3.556169393814842e-26"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressJson::FormatNumber(c.value), c.text) << c.text;
    // A buffer that already holds text shows that appending leaves what is there alone.
    std::string appended = "[1,";
    ProgressJson::AppendNumber(appended, c.value);
    EXPECT_EQ(appended, std::string("[1,") + c.text);
  }
}

// Plain widening would expose the float's error: 0.1f as a double prints as 0.10000000149011612.
// FloatAsStoredDouble has to give the double whose shortest text is the float's own, here 0.1.
TEST(ProgressJsonNumbers, FloatsKeepTheirOwnShortestDigits) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"}, {1.0f, "1.0"}, {12.75f, "12.75"}, {0.3f, "0.3"}, {8.341629e19f, "83416290000000000000.0"},
      {3.4028235e38f, "3.4028235e+38"}, {-0.0f, "-0.0"}, {-2.5f, "-2.5"}, {0.00001f, "0.00001"},
      {9.99999e-6f, "0.00000999999"}, {0.123456f, "0.123456"}, {16777215.0f, "16777215.0"},
      {16777216.0f, "16777216.0"}, {16777218.0f, "16777218.0"}, {1.2345679e17f, "123456790000000000.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressJson::FormatNumber(ProgressJson::FloatAsStoredDouble(c.value)), c.text) << c.text;
    std::string appended;
    ProgressJson::AppendFloat(appended, c.value);
    EXPECT_EQ(appended, c.text);
  }
}

// Every printed number must read back to the very same value, and be no longer than the shortest digits.
TEST(ProgressJsonNumbers, RandomValuesReadBackExactly) {
  // The fixed seed draws the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    // Random bit patterns, unlike a uniform range, reach the whole span of exponents as well as
    // the subnormals.
    const std::uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // NaN and the infinities have no text. Skipping here also drops the float half of this round.
    if (!std::isfinite(d)) continue;
    const std::string text = ProgressJson::FormatNumber(d);
    ASSERT_EQ(ProgressJsonValue::parse(text).get<double>(), d) << text;

    float f;
    const auto fbits = static_cast<std::uint32_t>(bits);
    std::memcpy(&f, &fbits, sizeof f);
    if (!std::isfinite(f)) continue;
    const std::string ftext = ProgressJson::FormatNumber(ProgressJson::FloatAsStoredDouble(f));
    std::string appended;
    ProgressJson::AppendFloat(appended, f);
    ASSERT_EQ(appended, ftext);
    ASSERT_EQ(static_cast<float>(ProgressJsonValue::parse(ftext).get<double>()), f) << ftext;
    char shortest[64];
    // Without a precision, to_chars gives the shortest digits that read back. It writes no
    // terminating null, so the returned pointer marks the end.
    const auto end = std::to_chars(shortest, shortest + sizeof shortest, f, std::chars_format::scientific).ptr;
    const std::string sci(shortest, end);
    // Reduces both notations to their significant digits: "83416290000000000000.0" and
    // "8.341629e+19" both become "8341629".
    const auto digitsOf = [](const std::string& s) {
      std::string digits;
      for (char c : s) {
        if (c == 'e') break;
        if (c >= '0' && c <= '9') digits += c;
      }
      // For a zero nothing is found, and erasing up to npos empties the string, so zero compares
      // as empty on both sides.
      digits.erase(0, digits.find_first_not_of('0'));
      while (!digits.empty() && digits.back() == '0') digits.pop_back();
      return digits;
    };
    ASSERT_EQ(digitsOf(ftext), digitsOf(sci)) << ftext << " vs " << sci;
  }
}

TEST(ProgressJsonNumbers, NonFiniteNumbersAreRefused) {
  EXPECT_THROW(ProgressJson::FormatNumber(std::nan("")), std::domain_error);
  EXPECT_THROW(ProgressJson::FormatNumber(std::numeric_limits<double>::infinity()), std::domain_error);
  std::string out;
  EXPECT_THROW(ProgressJson::AppendFloat(out, std::numeric_limits<float>::quiet_NaN()), std::domain_error);
  EXPECT_THROW(ProgressJson::AppendFloat(out, -std::numeric_limits<float>::infinity()), std::domain_error);
  // The refusal has to come before anything is appended, or half a number would stay in the
  // buffer.
  EXPECT_EQ(out, "");
}

// Members come out in the order they were added, b before a, and the int 1 gets no ".0" while the
// double 2.0 keeps it. An empty object stays "{}" even when indented.
TEST(ProgressJsonDump, CompactAndIndentedForms) {
  ProgressJsonValue j = ProgressJsonValue::object();
  j["b"] = 2.0;
  j["a"] = ProgressJsonValue::array({1, "x\"y"});
  j["e"] = ProgressJsonValue::object();
  j["n"] = nullptr;
  EXPECT_EQ(ProgressJson::Dump(j), R"({"b":2.0,"a":[1,"x\"y"],"e":{},"n":null})");
  EXPECT_EQ(ProgressJson::Dump(j, 2), "{\n  \"b\": 2.0,\n  \"a\": [\n    1,\n    \"x\\\"y\"\n  ],\n  \"e\": {},\n"
                                      "  \"n\": null\n}");
}

}  // namespace
}  // namespace lido
