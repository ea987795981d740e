/*
 * Tests preference fields that wrap one key of a store and cache its value. Object fields turn
 * JSON text into a shared object on the first read, and fall back to a default object, which they
 * also write back, when the text is missing or unusable. Setting a value updates the cache, writes
 * and flushes. CountingStore counts reads, writes and flushes, so the tests can tell a cached
 * answer from a trip to the store, and the captured console separates silent fallbacks from
 * reported ones.
 */
#include "core/brindle/player_pref_field.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/brindle/player_pref_util.h"
#include "counting_store.h"
#include "support/test_support.h"

namespace {

struct Wallet {
  std::string owner = "nobody";
  double coins = 0;
  int gems = 0;
};
// ordered_json keeps members in the order given here, which lets the tests compare the stored text
// literally.
void to_json(nlohmann::ordered_json& j, const Wallet& w) {
  j = nlohmann::ordered_json{{"owner", w.owner}, {"coins", w.coins}, {"gems", w.gems}};
}
void from_json(const nlohmann::ordered_json& j, Wallet& w) {
  // at() throws when a member is missing, so a stored wallet must carry all three members to be
  // readable.
  j.at("owner").get_to(w.owner);
  j.at("coins").get_to(w.coins);
  j.at("gems").get_to(w.gems);
}

// A record whose text cannot be written (strings must be valid UTF-8).
struct Broken {
  std::string name = "\xff";
};
void to_json(nlohmann::ordered_json& j, const Broken& b) { j = nlohmann::ordered_json{{"name", b.name}}; }
void from_json(const nlohmann::ordered_json& j, Broken& b) { j.at("name").get_to(b.name); }

class PlayerPrefFieldTest : public ::testing::Test {
 protected:
  lido::testing::CountingStore store;
  lido::testing::CapturedConsole console;
};

TEST_F(PlayerPrefFieldTest, EmptyKeyIsRefused) {
  // Catches by hand because the message is checked as well as the type. FAIL returns from the test
  // and does not throw, so the handler cannot swallow it.
  try {
    brindle::StringPlayerPrefField field(store, "", "x");
    FAIL() << "an empty key was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Player pref key must not be null or empty");
  }
}

TEST_F(PlayerPrefFieldTest, SecondReadUsesTheCache) {
  store.values["w"] = std::string(R"({"owner":"ann","coins":5.5,"gems":2})");
  brindle::ClassPlayerPrefField<Wallet> field(store, "w", std::make_shared<Wallet>());
  const auto first = field.Value();
  const auto second = field.Value();
  EXPECT_EQ(store.reads, 1);
  // Compares pointers: both calls must return the same object, not two equal ones.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->owner, "ann");
  EXPECT_EQ(first->coins, 5.5);
  EXPECT_EQ(store.writes, 0);
}

TEST_F(PlayerPrefFieldTest, SettingAnUnreadFieldWritesWithoutReading) {
  brindle::ClassPlayerPrefField<Wallet> field(store, "w", std::make_shared<Wallet>());
  field.Value(std::make_shared<Wallet>(Wallet{"bob", 1, 3}));
  EXPECT_EQ(store.reads, 0);
  EXPECT_EQ(store.flushes, 1);
  // coins is a double, so 1 is written as 1.0, while the integer gems stays 3.
  EXPECT_EQ(std::get<std::string>(store.values["w"]), R"({"owner":"bob","coins":1.0,"gems":3})");
  EXPECT_EQ(field.Value()->owner, "bob");
  EXPECT_EQ(store.reads, 0);
}

TEST_F(PlayerPrefFieldTest, UnreadableTextFallsBackToTheDefaultObjectAndOverwritesIt) {
  store.values["w"] = std::string("not json");
  auto fallback = std::make_shared<Wallet>(Wallet{"def", 2, 0});
  brindle::ClassPlayerPrefField<Wallet> field(store, "w", fallback);

  EXPECT_EQ(field.Value(), fallback);  // the very object, not a copy
  ASSERT_EQ(console.Count('E'), 1u);
  // rfind with position 0 tests for a prefix: the message opens with the offending text and a
  // blank line, and the next check requires a reason after it.
  EXPECT_EQ(console.lines[0].text.rfind("not json\n\n", 0), 0u) << console.lines[0].text;
  EXPECT_GT(console.lines[0].text.size(), std::string("not json\n\n").size());
  EXPECT_EQ(std::get<std::string>(store.values["w"]), R"({"owner":"def","coins":2.0,"gems":0})");
  EXPECT_EQ(store.flushes, 1);
}

TEST_F(PlayerPrefFieldTest, NothingStoredWritesTheDefaultWithoutComplaint) {
  for (const char* stored : {"", "null", "<absent>"}) {
    SCOPED_TRACE(stored);
    store.values.clear();
    // The marker <absent> is not stored; it makes this pass leave the key out altogether.
    if (std::string(stored) != "<absent>") store.values["w"] = std::string(stored);
    auto fallback = std::make_shared<Wallet>();
    brindle::ClassPlayerPrefField<Wallet> field(store, "w", fallback);
    EXPECT_EQ(field.Value(), fallback);
    EXPECT_EQ(std::get<std::string>(store.values["w"]), R"({"owner":"nobody","coins":0.0,"gems":0})");
  }
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(PlayerPrefFieldTest, SaveChangesPersistsAChangeMadeInPlace) {
  brindle::ClassPlayerPrefField<Wallet> field(store, "w", std::make_shared<Wallet>());
  // Changes the cached object in place, which the field cannot notice, so SaveChanges has to write
  // it. With nothing stored, that object is the very default passed in, so the default changes
  // too.
  field.Value()->gems = 7;
  field.SaveChanges();
  EXPECT_EQ(std::get<std::string>(store.values["w"]), R"({"owner":"nobody","coins":0.0,"gems":7})");

  // A second field has no cache yet, so the 7 it returns must come from the store.
  brindle::ClassPlayerPrefField<Wallet> reread(store, "w", std::make_shared<Wallet>());
  EXPECT_EQ(reread.Value()->gems, 7);
}

TEST_F(PlayerPrefFieldTest, UnwritableValueKeepsTheStoredTextAndLogs) {
  store.values["b"] = std::string(R"({"name":"kept"})");
  brindle::ClassPlayerPrefField<Broken> field(store, "b", std::make_shared<Broken>());
  field.Value(std::make_shared<Broken>());
  // The old text survives because a value that cannot be turned into text must not reach the
  // store.
  EXPECT_EQ(std::get<std::string>(store.values["b"]), R"({"name":"kept"})");
  ASSERT_EQ(console.Count('E'), 1u);
  const std::string& line = console.lines[0].text;
  // The type's name opens the line; compilers spell the anonymous namespace differently.
  const std::string head = line.substr(0, line.find("\n\n"));
  EXPECT_TRUE(head == "{anonymous}::Broken" || head == "(anonymous namespace)::Broken") << line;
  EXPECT_EQ(line.back(), '\n');
}

TEST_F(PlayerPrefFieldTest, AbsentValueRemovesTheKey) {
  store.values["w"] = std::string("{}");
  brindle::ClassPlayerPrefField<Wallet> field(store, "w", std::make_shared<Wallet>());
  // Setting null deletes the key instead of storing the text null, and the deletion is flushed
  // like any write.
  field.Value(nullptr);
  EXPECT_FALSE(store.HasKey("w"));
  EXPECT_EQ(store.flushes, 1);
}

// Its defaults, 5 and EN, differ from the fallback's 1 and CN below, so each member of a result
// shows where it came from.
struct Settings {
  int volume = 5;
  std::string language = "EN";
};
// Fills only the members present, as an asset overwritten from text does.
void from_json(const nlohmann::ordered_json& j, Settings& s) {
  if (j.contains("volume")) j.at("volume").get_to(s.volume);
  if (j.contains("language")) j.at("language").get_to(s.language);
}
void to_json(nlohmann::ordered_json& j, const Settings& s) {
  j = nlohmann::ordered_json{{"volume", s.volume}, {"language", s.language}};
}

TEST_F(PlayerPrefFieldTest, AssetFieldFillsAFreshInstanceOrFallsBack) {
  auto fallback = std::make_shared<Settings>(Settings{1, "CN"});
  {
    store.values["s"] = std::string(R"({"volume":9})");
    brindle::ScriptableObjectPlayerPrefField<Settings> field(store, "s", fallback);
    EXPECT_NE(field.Value(), fallback);
    EXPECT_EQ(field.Value()->volume, 9);
    // The stored text has volume alone, so language keeps the fresh instance's EN; the fallback's
    // CN would mean its object had been filled instead.
    EXPECT_EQ(field.Value()->language, "EN");
  }
  {
    store.values["s"] = std::string("");
    brindle::ScriptableObjectPlayerPrefField<Settings> field(store, "s", fallback);
    EXPECT_EQ(field.Value(), fallback);
    EXPECT_EQ(std::get<std::string>(store.values["s"]), R"({"volume":1,"language":"CN"})");
  }
  // Placed before the malformed text on purpose: up to here nothing may be logged, and after it
  // exactly one error is expected.
  EXPECT_TRUE(console.lines.empty());
  {
    store.values["s"] = std::string("{oops");
    brindle::ScriptableObjectPlayerPrefField<Settings> field(store, "s", fallback);
    EXPECT_EQ(field.Value(), fallback);
    EXPECT_EQ(console.Count('E'), 1u);
    EXPECT_EQ(std::get<std::string>(store.values["s"]), R"({"volume":1,"language":"CN"})");
  }
}

TEST_F(PlayerPrefFieldTest, BooleanFieldStoresOneOrZero) {
  brindle::BooleanPlayerPrefField field(store, "Mute", true);
  EXPECT_TRUE(field);
  EXPECT_TRUE(field == true);
  EXPECT_TRUE(true == field);
  field.Value(false);
  EXPECT_FALSE(field.Value());
  EXPECT_TRUE(!field);
  EXPECT_TRUE(field != true);
  EXPECT_EQ(std::get<int>(store.values["Mute"]), 0);
  // The reads above fell back to the default without writing, so the one flush belongs to
  // Value(false).
  EXPECT_EQ(store.flushes, 1);

  brindle::BooleanPlayerPrefField other(store, "Mute", true);
  EXPECT_FALSE(other.Value());  // read back from the store
  // Both fields hold false and still compare unequal, while a field equals itself: comparing two
  // fields goes by identity, and comparing a field with a bool goes by value.
  EXPECT_FALSE(field == other);
  EXPECT_TRUE(field == field);
}

TEST_F(PlayerPrefFieldTest, OnlyTheIntegerOneReadsAsTrue) {
  struct Case {
    std::optional<int> stored;
    bool defaultValue;
    bool expected;
  };
  // The default counts when nothing is stored. Once an integer is there, 1 gives true and anything
  // else gives false, so 2 and -1 read as false despite a default of true.
  for (const Case& c : {Case{std::nullopt, true, true}, Case{std::nullopt, false, false}, Case{1, false, true},
                        Case{0, true, false}, Case{2, true, false}, Case{-1, true, false}}) {
    store.values.clear();
    if (c.stored) store.values["k"] = *c.stored;
    EXPECT_EQ(brindle::PlayerPrefUtil::GetBoolean(store, "k", c.defaultValue), c.expected)
        << "stored " << c.stored.value_or(-99) << " default " << c.defaultValue;
  }
  brindle::PlayerPrefUtil::SetBoolean(store, "k", true);
  EXPECT_EQ(std::get<int>(store.values["k"]), 1);
  EXPECT_EQ(store.flushes, 1);
}

TEST_F(PlayerPrefFieldTest, StringFieldReadsDefaultWhenAbsentAndWritesThrough) {
  brindle::StringPlayerPrefField field(store, "Sounds", "on");
  EXPECT_EQ(field.Value(), "on");
  // Reading the default leaves the store untouched, unlike the object fields, which write their
  // default back.
  EXPECT_FALSE(store.HasKey("Sounds"));
  field.Value("off");
  EXPECT_EQ(std::get<std::string>(store.values["Sounds"]), "off");
  EXPECT_EQ(store.flushes, 1);
  store.values["Sounds"] = std::string("");
  // A new field is needed here, as the first one already holds its own value from the write.
  brindle::StringPlayerPrefField stored(store, "Sounds", "on");
  EXPECT_EQ(stored.Value(), "");  // an empty stored string is still a stored string
}

}  // namespace
