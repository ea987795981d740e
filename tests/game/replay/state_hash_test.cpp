// The state hash's canonical texts and the member deltas of replay files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/replay/replay_file.h"
#include "game/replay/state_hash.h"

namespace lido {
namespace {

TEST(StateHash, Fnv1aMatchesTheReferenceVectors) {
  // Published FNV-1a 64 values: a build that hashed otherwise could not play anyone's replays.
  const struct {
    const char* text;
    std::uint64_t hash;
  } cases[] = {{"", 0xcbf29ce484222325ull}, {"a", 0xaf63dc4c8601ec8cull}, {"foobar", 0x85944171f73967e8ull}};
  for (const auto& c : cases) EXPECT_EQ(Fnv1a(c.text), c.hash) << c.text;
  // The hash text is lowercase hex padded to 16 digits, so a small hash such as 1 keeps its
  // leading zeros.
  EXPECT_EQ(HashText(0xaf63dc4c8601ec8cull), "af63dc4c8601ec8c");
  EXPECT_EQ(HashText(1), "0000000000000001");
}

// These texts differ from the saved record's: 100.0 reads "100" without ".0", and infinities and
// NaN have a text instead of being refused. Negative zero stays apart from zero, and a float shows
// the digits of its widened double.
TEST(StateHash, NumbersReadAsTheShortestTextOfTheirBits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {100.0, "100"},
      {1e21, "1e+21"},
      {-0.0, "-0"},
      {5e-324, "5e-324"},
      {static_cast<double>(6.4f), "6.400000095367432"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text);
}

TEST(StateHash, NamesValuesAndOrderAllCount) {
  const StateMembers base = {{"a", "1"}, {"b", "2"}};
  const StateMembers swapped = {{"b", "2"}, {"a", "1"}};
  const StateMembers shifted = {{"a1", ""}, {"b", "2"}};  // the same bytes with the boundary moved
  const StateMembers changed = {{"a", "1"}, {"b", "3"}};
  const std::uint64_t hash = HashMembers(base);
  // A copy must hash alike, so the hash depends on the contents and not on where they are stored.
  EXPECT_EQ(hash, HashMembers(StateMembers(base)));
  EXPECT_NE(hash, HashMembers(swapped));
  EXPECT_NE(hash, HashMembers(shifted));
  EXPECT_NE(hash, HashMembers(changed));
}

// Writer and reader both start empty. Each step is diffed against what the writer knows, turned
// into a JSON line and applied by the reader, so a wrong delta would carry over into the later
// steps.
TEST(MemberTrack, DeltasRebuildTheMembersOnTheOtherSide) {
  MemberTrack writer;
  MemberTrack reader;
  const StateMembers steps[] = {
      {{"a", "1"}, {"b", "2"}, {"c", "3"}},
      {{"a", "1"}, {"b", "5"}},                // one changed, one gone
      {{"a", "1"}, {"b", "5"}, {"c", "4"}},    // a name comes back under its old number
      {{"d", "7"}},
  };
  for (const StateMembers& step : steps) {
    const MemberDelta delta = writer.Diff(step);
    nlohmann::ordered_json line{{"new", delta.New}, {"set", delta.Set}, {"gone", delta.Gone}};
    reader.Apply(line);
    EXPECT_EQ(reader.Known(), writer.Known());
    // Agreeing with the writer is not enough, since both could be wrong in the same way, so the
    // reader is also compared with the step itself.
    EXPECT_EQ(FirstMemberDifference(reader.Known(), step), std::nullopt);
  }
  // Only what changed travels.
  EXPECT_EQ(writer.Diff(steps[3]).Set.size(), 0u);

  // The steps introduce four names, a to d, so no name has number 99. The next line gives a number
  // with no value after it. Both must raise ReplayError.
  EXPECT_THROW(reader.Apply(nlohmann::ordered_json{{"set", {99, "1"}}}), ReplayError);
  EXPECT_THROW(reader.Apply(nlohmann::ordered_json{{"set", {0}}}), ReplayError);
}

TEST(MemberTrack, TheFirstDifferenceIsNamedWithBothValues) {
  const MemberMap expected = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
  // Both b and c differ here, and the earlier one is reported.
  EXPECT_EQ(FirstMemberDifference(expected, {{"a", "1"}, {"b", "9"}, {"c", "8"}}), "b: 2 vs 9");
  // A member that one side lacks reads "(none)" on that side: x is absent from the expected
  // members, and c below is absent from the others.
  EXPECT_EQ(FirstMemberDifference(expected, {{"a", "1"}, {"x", "0"}, {"b", "2"}, {"c", "3"}}), "x: (none) vs 0");
  EXPECT_EQ(FirstMemberDifference(expected, {{"a", "1"}, {"b", "2"}}), "c: 3 vs (none)");
}

}  // namespace
}  // namespace lido
