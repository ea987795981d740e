// Seeded random damage to the built-in configuration: it is refused in one line, or it plays.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/robust/game_invariants.h"
#include "app/sim/headless_runner.h"
#include "game/commands/player_commands.h"
#include "game/config/config_loader.h"
#include "game/scene/game_scene.h"
#include "platform/testing/memory_preference_store.h"
#include "support/test_support.h"

namespace lido::app {
namespace {

using json = nlohmann::json;

// Every value's place in the document, the root aside.
void CollectPointers(const json& j, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
  // The root is left out because Mutate needs a parent and a last token for whatever it damages.
  // Containers are listed as well as the values in them, so a whole list or object can be hit at
  // once.
  if (!at.empty()) out.push_back(at);
  if (j.is_object())
    for (const auto& item : j.items()) CollectPointers(item.value(), at / item.key(), out);
  else if (j.is_array())
    for (std::size_t i = 0; i < j.size(); ++i) CollectPointers(j[i], at / i, out);
}

// One seeded generator serves every choice, the test's own draws included, so adding, removing or
// reordering a single Draw changes the damage that follows it.
class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : random_(seed) {}

  // Damages one value of the document; returns what was done.
  std::string Mutate(json& doc) {
    std::vector<json::json_pointer> places;
    CollectPointers(doc, json::json_pointer(), places);
    // Mostly numbers: a number of the right type is what validation most easily lets through.
    std::vector<json::json_pointer> numbers;
    for (const auto& place : places)
      if (doc[place].is_number()) numbers.push_back(place);
    // Two draws in three go to the numbers, the third to all places, numbers included. The
    // document must hold at least one value below its root, or the next Draw would get an empty
    // range.
    const auto& pool = !numbers.empty() && Draw(0, 2) > 0 ? numbers : places;
    const json::json_pointer at = pool[Draw(0, static_cast<int>(pool.size()) - 1)];
    json& value = doc[at];
    json& parent = doc[at.parent_pointer()];
    const std::string where = at.to_string();
    // A case that does not suit the value falls through to one that does. A number is deleted for
    // 0, swapped for another number for 1 to 3 and given another type for 4 and 5; an object is
    // deleted for 0 and given another type for the other five.
    switch (Draw(0, 5)) {
      case 0:
        // An array entry's last token is its index as text: for /list/2, back() is "2" and the
        // entry at begin() + 2 goes.
        if (parent.is_object()) parent.erase(at.back());
        else parent.erase(parent.begin() + static_cast<std::ptrdiff_t>(std::stoul(at.back())));
        return "delete " + where;
      case 1:
        if (value.is_array()) {
          if (Draw(0, 1) == 0 || value.empty()) {
            value = json::array();
            return "empty " + where;
          }
          value.push_back(value[Draw(0, static_cast<int>(value.size()) - 1)]);
          return "duplicate an entry of " + where;
        }
        [[fallthrough]];
      case 2:
      case 3:
        if (value.is_number()) {
          static const json numbers[] = {0, -1, -0.5, 0.25, 1e300, -1e300, 1e-300, 2147483648.0, 1e9, 3.7};
          value = numbers[Draw(0, static_cast<int>(std::size(numbers)) - 1)];
          return "number " + where + " = " + value.dump();
        }
        if (value.is_string()) {
          static const char* texts[] = {"", "Nowhere", "Commercial", "Bank", "Epic", "Coins", "NaN", "#zz"};
          value = texts[Draw(0, static_cast<int>(std::size(texts)) - 1)];
          return "text " + where + " = " + value.dump();
        }
        [[fallthrough]];
      default: {
        static const json others[] = {"NaN", "Infinity", "12", json::array(), json::object(), nullptr, true};
        value = others[Draw(0, static_cast<int>(std::size(others)) - 1)];
        return "type " + where + " = " + value.dump();
      }
    }
  }

  // Damages a number in the text itself, with forms a document cannot hold (out of range, bare words).
  std::string MutateText(std::string& text) {
    // Finds only numbers that follow a colon, with or without one space, so entries of plain
    // arrays are passed over. Only the first character counts: in ": 12" the 1 is recorded and the
    // 2 is not. Starting at 2 keeps text[i - 2] in range.
    std::vector<std::size_t> starts;
    for (std::size_t i = 2; i < text.size(); ++i)
      if ((std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '-') &&
          (text[i - 1] == ':' || (text[i - 1] == ' ' && text[i - 2] == ':')))
        starts.push_back(i);
    if (starts.empty()) return "no number";
    const std::size_t at = starts[Draw(0, static_cast<int>(starts.size()) - 1)];
    const std::size_t end = text.find_first_of(",}]", at);
    // 1e400 has the form of a JSON number but is too large for a double; the others break the JSON
    // grammar, which has no bare words, hexadecimal, leading zeros or a point without digits after
    // it.
    static const char* forms[] = {"1e400", "-1e400", "NaN", "Infinity", "-", "1.", "0x10", "01"};
    const std::string form = forms[Draw(0, static_cast<int>(std::size(forms)) - 1)];
    text.replace(at, end - at, form);
    return "number at " + std::to_string(at) + " = " + form;
  }

  int Draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

 private:
  std::mt19937_64 random_;
};

// What a refusal must look like: a single line that starts with a known file name, a colon and a
// space, then at least one character of explanation. "ships.json: " alone is 12 characters and
// fails.
bool OneLineNamingAFile(const std::string& error) {
  if (error.find('\n') != std::string::npos) return false;
  for (const char* file : kConfigFiles)
    if (error.rfind(std::string(file) + ": ", 0) == 0 && error.size() > std::string(file).size() + 2) return true;
  return false;
}

// A short session on the model: start scene, skip the tutorial, a floor, a cruise, some minutes of play.
std::string PlayBriefly(std::shared_ptr<const MetaModel> meta) {
  platform::MemoryPreferenceStore store;
  HeadlessRunner runner(std::move(meta), store, 3);
  runner.Launch();
  if (runner.Popup()) AcceptPrivacy(*runner.Popup());
  runner.Advance(3.0, true);
  if (!runner.InGame()) return "the game scene did not load";
  // Command results are ignored from here on: damaged values may make a command be refused, and
  // only a broken invariant counts as a failure.
  PlayerCommands& c = *runner.Commands();
  c.Execute(SkipTutorialAction{});
  for (int i = 0; i < 8; ++i) c.Execute(CheatAction{"double_coins"});
  c.Execute(BuyFloorAction{CurrencyTypes::Coins});
  runner.Advance(1.0, true);
  c.Execute(BuyFloorAction{CurrencyTypes::Gems});
  runner.Advance(1.0, true);
  c.Execute(UpgradeAction{{false, 2}, UpgradePower::MAX});
  c.Execute(UpgradeAction{{true, 0}, UpgradePower::x10});
  if (const auto cruises = runner.Meta().CruisesMeta.GetAllCruiseData(); !cruises.empty())
    c.Execute(StartCruiseAction{cruises.front()->CruiseName});
  for (int i = 0; i < 4; ++i) {
    runner.Advance(90.0, true);
    if (auto broken = BrokenInvariant(runner); !broken.empty()) return broken;
  }
  c.Execute(OpenCrateAction{});
  runner.Quit();
  runner.MoveClock(7200.0);
  runner.Relaunch();
  if (runner.Popup()) AcceptPrivacy(*runner.Popup());
  runner.Advance(60.0, true);
  if (runner.Commands()) runner.Commands()->Execute(CollectOfflineAction{});
  return BrokenInvariant(runner);
}

TEST(ConfigFuzz, NumberBeyondADoubleIsReportedAgainstItsFile) {
  auto texts = EmbeddedConfigTexts();
  std::string& ships = texts["ships.json"];
  // 13 is the length of the quoted name, the colon and the space, so at is the number's first
  // character and the replacement runs up to the comma.
  const std::size_t at = ships.find("\"MaxFloors\": ") + 13;
  ships.replace(at, ships.find(',', at) - at, "1e400");
  const auto loaded = LoadConfigurationFromTexts(texts);
  ASSERT_FALSE(loaded.Ok());
  EXPECT_EQ(loaded.Error, "ships.json: not valid JSON: number overflow parsing '1e400'");
}

TEST(ConfigFuzz, DamagedConfigurationIsRefusedInOneLineOrPlays) {
  lido::testing::CapturedConsole console;
  const auto& original = EmbeddedConfigTexts();
  std::map<std::string, json> docs;
  for (const auto& [name, text] : original) docs[name] = json::parse(text);

  Mutator mutator(20260101);
  int played = 0;
  for (int round = 0; round < 200; ++round) {
    auto texts = original;
    std::string done;
    for (int k = mutator.Draw(1, 2); k > 0; --k) {
      const std::string file = kConfigFiles[mutator.Draw(0, static_cast<int>(std::size(kConfigFiles)) - 1)];
      if (mutator.Draw(0, 9) == 0) {
        done += file + " " + mutator.MutateText(texts[file]) + "; ";
        // The text may no longer parse, and a second change to the same file would throw in
        // json::parse below.
        break;
      }
      // An untouched file reuses its parsed document; one already damaged in this round is parsed
      // again, so that the second change adds to the first.
      json doc = texts[file] == original.at(file) ? docs[file] : json::parse(texts[file]);
      done += file + " " + mutator.Mutate(doc) + "; ";
      texts[file] = doc.dump();
    }
    const auto loaded = LoadConfigurationFromTexts(texts);
    if (!loaded.Ok()) {
      EXPECT_TRUE(OneLineNamingAFile(loaded.Error)) << done << "\n" << loaded.Error;
      continue;
    }
    ++played;
    const std::string broken = PlayBriefly(loaded.Model);
    EXPECT_EQ(broken, "") << done;
    console.lines.clear();
  }
  // The damage must leave some models that load, or the play half tests nothing.
  EXPECT_GT(played, 20);
}

}  // namespace
}  // namespace lido::app
