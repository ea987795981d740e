// Behaviour every preference store shares; each implementation instantiates it with its factory.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/preference_store.h"

namespace lido::platform {

// Factory: a default-constructible type with `std::unique_ptr<IPreferenceStore> Make()`.
template <class Factory>
class PreferenceStoreContract : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts with a store fresh from the
  // factory.
  void SetUp() override { store = factory.Make(); }
  // Declared before the store, so it is destroyed after it and anything the factory holds for the
  // store outlives it.
  Factory factory;
  std::unique_ptr<IPreferenceStore> store;
};

// The tests below are only patterns: none runs until a source file instantiates the suite with a
// factory type.
TYPED_TEST_SUITE_P(PreferenceStoreContract);

TYPED_TEST_P(PreferenceStoreContract, StringsRoundTripByteForByte) {
  auto& s = *this->store;
  // The lengths given for the texts with a zero byte matter, because a string built from a plain
  // literal would stop at that byte.
  const std::string cases[][2] = {
      {"PlayerProgress3", R"({"Coins":12.5,"Name":"O'Brien \"quoted\""})"},
      {"empty", ""},
      {"utf8 ⚓️ key", "Land ahoy! ⚓️ 中文"},
      {std::string("nul\0inside", 10), std::string("a\0b", 3)},
      {"'; DROP TABLE prefs; --", "still here"},
  };
  // All pairs are written before any is read, so two keys that a store confuses would show up as a
  // wrong value.
  for (const auto& [key, value] : cases) s.SetString(key, value);
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(s.HasKey(key)) << key;
    EXPECT_EQ(s.GetString(key), value) << key;
    EXPECT_EQ(s.GetInt(key), std::nullopt) << key;
  }
}

TYPED_TEST_P(PreferenceStoreContract, IntsRoundTripIncludingExtremes) {
  auto& s = *this->store;
  // Every value goes to the same key, so each round also overwrites the last. Zero must come back
  // as 0, distinct from the nullopt of a missing key.
  for (int v : {0, 1, -1, INT_MIN, INT_MAX}) {
    s.SetInt("n", v);
    EXPECT_EQ(s.GetInt("n"), v);
    EXPECT_EQ(s.GetString("n"), std::nullopt);
  }
}

TYPED_TEST_P(PreferenceStoreContract, OverwriteReplacesValueAndKind) {
  auto& s = *this->store;
  s.SetString("k", "first");
  s.SetString("k", "second");
  EXPECT_EQ(s.GetString("k"), "second");
  // A key holds one kind at a time: writing an int makes the string read as absent, and the other
  // way round.
  s.SetInt("k", 7);
  EXPECT_EQ(s.GetInt("k"), 7);
  EXPECT_EQ(s.GetString("k"), std::nullopt);
  s.SetString("k", "back");
  EXPECT_EQ(s.GetString("k"), "back");
  EXPECT_EQ(s.GetInt("k"), std::nullopt);
}

TYPED_TEST_P(PreferenceStoreContract, MissingAndDeletedKeysAreAbsent) {
  auto& s = *this->store;
  EXPECT_FALSE(s.HasKey("never"));
  EXPECT_EQ(s.GetString("never"), std::nullopt);
  EXPECT_EQ(s.GetInt("never"), std::nullopt);
  s.DeleteKey("never");  // deleting a missing key is harmless

  s.SetInt("a", 1);
  s.SetString("b", "two");
  s.SetInt("c", 3);
  s.DeleteKey("a");
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_TRUE(s.HasKey("b"));
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("b"));
  EXPECT_FALSE(s.HasKey("c"));
  s.SetInt("a", 4);  // usable after DeleteAll
  s.Flush();
  EXPECT_EQ(s.GetInt("a"), 4);
}

// A text handed over to keep reads and is replaced as any string is; no text at all is refused.
TYPED_TEST_P(PreferenceStoreContract, KeptTextsReadAndAreReplacedAsStrings) {
  auto& s = *this->store;
  // The explicit length carries the zero byte into the text, so a store that cut the text there
  // would fail the comparison below.
  const auto text = std::make_shared<const std::string>(std::string("{\"Coins\":1.5}\0tail", 17));
  s.SetSharedString("k", text);
  EXPECT_EQ(s.GetString("k"), *text);
  EXPECT_EQ(s.GetInt("k"), std::nullopt);
  EXPECT_THROW(s.SetSharedString("k", nullptr), std::invalid_argument);
  EXPECT_EQ(s.GetString("k"), *text);  // a refused write keeps what was stored
  s.SetInt("k", 7);
  EXPECT_EQ(s.GetString("k"), std::nullopt);
  s.SetSharedString("k", text);
  EXPECT_EQ(s.GetInt("k"), std::nullopt);
  s.SetString("k", "plain");
  EXPECT_EQ(s.GetString("k"), "plain");
  s.Flush();
  EXPECT_EQ(s.GetString("k"), "plain");
}

// Each TYPED_TEST_P above must be named here; GoogleTest stops with an error when one is left out.
REGISTER_TYPED_TEST_SUITE_P(PreferenceStoreContract, StringsRoundTripByteForByte, IntsRoundTripIncludingExtremes,
                            OverwriteReplacesValueAndKind, MissingAndDeletedKeysAreAbsent,
                            KeptTextsReadAndAreReplacedAsStrings);

}  // namespace lido::platform
