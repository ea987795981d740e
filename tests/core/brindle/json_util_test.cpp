/*
 * Checks the JSON helper and the date text that records use inside JSON. Small records with their
 * own to_json and from_json are written and read back, while oversized, deeply nested or
 * duplicated input must be refused with an exact message. Deserialize turns a failure into an
 * empty result and an error line on the console, whereas ParseBounded and PopulateObject throw to
 * the caller. The last tests fix the date text's form, its range and what its parser refuses.
 */
#include "core/brindle/json_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/brindle/date_time_text.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono;
using brindle::DateTime;
using brindle::DateTimeText;
using brindle::JsonUtil;

// A local day plus durations, with no time zone applied. The year may be 0 or negative, which the
// edge cases further down use.
DateTime At(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms) {
  return local_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

TEST(JsonUtil, IsValidJson) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Blanks around the text are fine, but it must be a single object or array: a bare 42 or a
  // quoted string is refused, although JSON itself allows both.
  for (const Case& c : {Case{"  {}  ", true}, Case{"{", false}, Case{"[1,2", false}, Case{"[1,2]", true},
                        Case{"\n{\"a\":[1]}\t", true}, Case{"", false}, Case{"   ", false}, Case{"42", false},
                        Case{"\"{}\"", false}, Case{"{]", false}, Case{"{} {}", false}, Case{"[}", false}}) {
    EXPECT_EQ(JsonUtil::IsValidJson(c.text), c.valid) << "'" << c.text << "'";
  }
}

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// What a refusal says, or "" when the text is accepted.
std::string Refusal(const std::string& text, brindle::JsonLimits limits = {}) {
  // Only a limit error becomes text. A syntax error passes through and fails the test that called,
  // so it cannot be mistaken for acceptance.
  try {
    JsonUtil::ParseBounded(text, limits);
    return "";
  } catch (const brindle::JsonLimitError& e) {
    return e.what();
  }
}

TEST(JsonUtil, ParseBoundedRefusesDeepNestingBeforeBuildingATree) {
  EXPECT_EQ(Refusal(Nested(64)), "");
  // Bytes count from 1, so the 65th bracket is at byte 65. In the check after this one, 21 bytes
  // come before the array and their open brace is already one level, so the 64th bracket is the
  // first too deep: 21 + 64 = 85.
  EXPECT_EQ(Refusal(Nested(65)), "nesting deeper than 64 levels at byte 65");
  // A hostile text hidden in a member that no reader would ask for.
  EXPECT_EQ(Refusal(R"({"Coins":1,"Ignored":)" + Nested(70000) + "}"), "nesting deeper than 64 levels at byte 85");
  // Brackets in strings, also after an escaped quote, do not nest.
  EXPECT_EQ(Refusal(R"({"a":"\")" + std::string(100, '[') + R"("})"), "");
  // The two backslashes are one escaped backslash, so the quote after the brackets really closes
  // the string and the array in "b" is read as an array.
  EXPECT_EQ(JsonUtil::ParseBounded(R"({"a":"\\[[[[","b":[]})").at("a"), "\\[[[[");
}

TEST(JsonUtil, ParseBoundedRefusesDuplicateMembersNamingWhere) {
  EXPECT_EQ(Refusal(R"({"Coins":1,"Coins":2})"), "duplicate member 'Coins'");
  // Places in arrays count from 0, so the third element of b is 2. The "d" array between the two
  // "c" members shows that names already seen are remembered across a nested value.
  EXPECT_EQ(Refusal(R"({"a":{"b":[0,{"c":1},{"c":1,"d":[],"c":2}]}})"), "a.b.2: duplicate member 'c'");
  brindle::JsonLimits brackets;
  brackets.BracketIndices = true;
  EXPECT_EQ(Refusal(R"({"a":[[{"x":1}],[{"x":1,"x":2}]]})", brackets), "a[1][0]: duplicate member 'x'");
  // The same name in sibling objects, or as a value, is no duplicate.
  EXPECT_EQ(Refusal(R"([{"x":1},{"x":{"x":"x"}}])"), "");
}

TEST(JsonUtil, ParseBoundedRefusesTextsBeyondTheSizeLimit) {
  brindle::JsonLimits small;
  small.MaxBytes = 8;
  EXPECT_EQ(Refusal("[1,2,3]", small), "");
  EXPECT_EQ(Refusal("[1,2,3,4]", small), "a text of 9 bytes is beyond the limit of 8 bytes");
  // Syntax errors stay the library's, so callers tell them apart.
  EXPECT_THROW(JsonUtil::ParseBounded("[1,"), nlohmann::json::parse_error);
}

// Member order is the record's own, not alphabetical.
struct Stamp {
  std::string zone = "b";
  double amount = 1;
  DateTime when = At(2023, 1, 2, 3, 4, 5, 6);
};
void to_json(nlohmann::ordered_json& j, const Stamp& s) {
  j = nlohmann::ordered_json{{"zone", s.zone}, {"amount", s.amount}, {"when", s.when}};
}
void from_json(const nlohmann::ordered_json& j, Stamp& s) {
  // at() throws when the member is missing, which is how an incomplete text becomes a failed read.
  j.at("zone").get_to(s.zone);
  j.at("amount").get_to(s.amount);
  j.at("when").get_to(s.when);
}

// Records that only know the sorted form still work.
struct Plain {
  int b = 1;
  int a = 2;
};
// nlohmann::json keeps its members sorted by name, so "a" is written before "b" whatever the order
// here.
void to_json(nlohmann::json& j, const Plain& p) { j = nlohmann::json{{"b", p.b}, {"a", p.a}}; }
void from_json(const nlohmann::json& j, Plain& p) {
  j.at("b").get_to(p.b);
  j.at("a").get_to(p.a);
}

TEST(JsonUtil, SerializeIsCompactAndKeepsTheRecordsOrder) {
  // A whole double is written with ".0", so it reads back as a floating-point number and not an
  // integer.
  EXPECT_EQ(JsonUtil::Serialize(Stamp{}), R"({"zone":"b","amount":1.0,"when":"2023-01-02T03:04:05.006Z"})");
  EXPECT_EQ(JsonUtil::Serialize(Plain{}), R"({"a":2,"b":1})");
  EXPECT_EQ(JsonUtil::Serialize(std::vector<double>{0.1, 2}), "[0.1,2.0]");
}

TEST(JsonUtil, DeserializeRoundTripsAndReportsFailures) {
  lido::testing::CapturedConsole console;
  auto stamp = JsonUtil::Deserialize<Stamp>(R"({"zone":"q","amount":2.5,"when":"2024-02-29T23:59:59.999Z"})");
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->when, At(2024, 2, 29, 23, 59, 59, 999));
  EXPECT_EQ(JsonUtil::Deserialize<Plain>(R"({"a":5,"b":6})")->a, 5);
  // The text null gives an empty result but no error line, unlike the bad texts below.
  EXPECT_FALSE(JsonUtil::Deserialize<Stamp>("null"));
  EXPECT_TRUE(console.lines.empty());

  // Broken syntax, a missing member, a date that does not parse, and an array where an object is
  // needed.
  for (const char* bad : {"{", R"({"zone":"q"})", R"({"zone":"q","amount":1,"when":"yesterday"})", "[1]"}) {
    console.lines.clear();
    EXPECT_FALSE(JsonUtil::Deserialize<Stamp>(bad)) << bad;
    ASSERT_EQ(console.Count('E'), 1u) << bad;
    // rfind from position 0 tests for a prefix: the line starts with the refused text and a blank
    // line, and the reason that follows is left open.
    EXPECT_EQ(console.lines[0].text.rfind(std::string(bad) + "\n\n", 0), 0u) << console.lines[0].text;
  }
  // A huge refused text is quoted by its start only, never cut inside a character.
  console.lines.clear();
  // The opening up to the value's quote is 9 bytes and 230 letters make 239, so the two-byte é
  // fills bytes 240 and 241. A cut one byte later than 239 would split it.
  const std::string huge = "{\"zone\":\"" + std::string(230, 'q') + "\u00e9" + std::string(140000, 'q');
  EXPECT_FALSE(JsonUtil::Deserialize<Stamp>(huge));
  ASSERT_EQ(console.Count('E'), 1u);
  EXPECT_EQ(console.lines[0].text.rfind(huge.substr(0, 239) + "\u2026 (" + std::to_string(huge.size()) + " bytes)\n\n", 0),
            0u);
  EXPECT_LT(console.lines[0].text.size(), 1000u);
}

TEST(JsonUtil, PopulateObjectLeavesFailuresToTheCaller) {
  Plain p;
  JsonUtil::PopulateObject(R"({"a":7,"b":8})", p);
  EXPECT_EQ(p.a, 7);
  EXPECT_THROW(JsonUtil::PopulateObject("{", p), std::exception);
  // from_json asks for "b" first, so this throws before "a" is assigned.
  EXPECT_THROW(JsonUtil::PopulateObject(R"({"a":1})", p), std::exception);
}

TEST(DateTimeText, FormatsAndParsesLocalFieldsWithALiteralZ) {
  // Moments before 1970 are negative counts. Splitting one into day and time must round down;
  // rounding toward zero would land on the following day.
  for (const DateTime& t : {At(2023, 12, 31, 23, 59, 59, 999), At(1970, 1, 1, 0, 0, 0, 0),
                            At(1969, 7, 20, 20, 17, 40, 5), At(2024, 2, 29, 12, 0, 0, 100)}) {
    const std::string text = DateTimeText::Format(t);
    EXPECT_EQ(text.size(), DateTimeText::Pattern.size()) << text;
    EXPECT_EQ(DateTimeText::Parse(text), t) << text;
  }
  EXPECT_EQ(DateTimeText::Format(At(1969, 7, 20, 20, 17, 40, 5)), "1969-07-20T20:17:40.005Z");
}

// The text holds the years 0000 to 9999: every moment inside reads back, and a clock beyond is
// clamped to the nearer edge with one error line, so what is written can always be read.
TEST(DateTimeText, EdgesOfTheFormReadBackAndValuesBeyondAreClamped) {
  lido::testing::CapturedConsole console;
  const struct {
    DateTime value;
    const char* text;
  } cases[] = {
      {At(0, 1, 1, 0, 0, 0, 0), "0000-01-01T00:00:00.000Z"},
      {At(0, 2, 29, 12, 0, 0, 0), "0000-02-29T12:00:00.000Z"},
      {At(2000, 2, 29, 23, 59, 59, 999), "2000-02-29T23:59:59.999Z"},
      {At(9999, 12, 31, 23, 59, 59, 999), "9999-12-31T23:59:59.999Z"},
  };
  // Year 0 divides by 400 and is therefore a leap year, so its 29 February must read back.
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeText::Format(c.value), c.text);
    EXPECT_EQ(DateTimeText::Parse(c.text), c.value) << c.text;
  }
  EXPECT_TRUE(console.lines.empty());
  const struct {
    DateTime value;
    const char* text;
  } beyond[] = {
      {At(10000, 1, 1, 0, 0, 0, 0), "9999-12-31T23:59:59.999Z"},
      {At(9999, 12, 31, 23, 59, 59, 999) + milliseconds{1}, "9999-12-31T23:59:59.999Z"},
      {At(-1, 12, 31, 23, 59, 59, 999), "0000-01-01T00:00:00.000Z"},
      {DateTime{milliseconds{std::numeric_limits<std::int64_t>::max()}}, "9999-12-31T23:59:59.999Z"},
  };
  // The first two values are the same moment, reached in two ways. The largest count lies far past
  // the years chrono can hold, so its year cannot be worked out first and compared afterwards.
  for (const auto& c : beyond) {
    console.lines.clear();
    EXPECT_EQ(DateTimeText::Format(c.value), c.text);
    EXPECT_EQ(console.Count('E'), 1u) << c.text;
  }
  // 1900 divides by 100 but not by 400, so it has no 29 February.
  EXPECT_FALSE(DateTimeText::Parse("1900-02-29T00:00:00.000Z"));
}

TEST(DateTimeText, ParseRejectsWhatIsNotADateTime) {
  // "0a" and "+023" keep the right length, so a number parser that stops at a letter or accepts a
  // sign would let them through. Hour 24 and second 60 are refused as well, so there is no
  // end-of-day or leap-second form.
  for (const char* bad : {"", "2023-01-02T03:04:05.006", "2023-01-02T03:04:05.006+", "2023-01-02 03:04:05.006Z",
                          "2023-13-02T03:04:05.006Z", "2023-02-29T03:04:05.006Z", "2023-01-02T24:00:00.000Z",
                          "2023-01-02T03:60:05.006Z", "2023-01-02T03:04:60.006Z", "2023-01-02T03:04:05.06Z",
                          "2023-0a-02T03:04:05.006Z", "+023-01-02T03:04:05.006Z"}) {
    EXPECT_FALSE(DateTimeText::Parse(bad)) << bad;
  }
}

}  // namespace
