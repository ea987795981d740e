/*
 * Checks that the configuration loads from the embedded texts and from a folder, that the shipped
 * values give the intended progression, and that a broken configuration is refused with one exact
 * line naming file, member and problem. The broken cases are a table: each takes the shipped
 * texts, edits one file as JSON and loads the whole set again. Faults that a JSON edit cannot
 * express, such as duplicate members or unreadable files, have their own tests at the end. Many
 * expected lines quote shipped values, so changing the data can require changing them too.
 */
#include "game/config/config_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "support/test_support.h"

namespace lido {
namespace {

using json = nlohmann::json;

// Returns a map by value, keyed by file name, so a test can edit its texts without affecting
// another test.
std::map<std::string, std::string> Texts() { return EmbeddedConfigTexts(); }

TEST(DefaultConfiguration, LoadsFromTheProgramAndFromTheSourceFolder) {
  // An empty path selects the texts built into the program; any other path is read as a folder.
  const auto embedded = LoadConfiguration({});
  ASSERT_TRUE(embedded.Ok()) << embedded.Error;
  const auto folder = LoadConfiguration(std::filesystem::path(testing::SourceDir()) / "data" / "config");
  ASSERT_TRUE(folder.Ok()) << folder.Error;
  // Fails when a file is listed in kConfigFiles but not embedded, or the other way round.
  EXPECT_EQ(Texts().size(), std::size(kConfigFiles));
  EXPECT_EQ(folder.Model->ShipsMeta.Ships.size(), embedded.Model->ShipsMeta.Ships.size());
}

// The shape a new player's progression depends on.
TEST(DefaultConfiguration, OffersTheIntendedProgression) {
  const auto loaded = LoadConfiguration({});
  ASSERT_TRUE(loaded.Ok()) << loaded.Error;
  const MetaModel& m = *loaded.Model;

  const auto& ships = m.ShipsMeta.Ships;
  ASSERT_GE(ships.size(), 5u);
  // Starts at 1 because each ship is compared with the one before it. Price, floors and capacity
  // must all rise strictly, so two equal neighbours fail.
  for (std::size_t i = 1; i < ships.size(); ++i) {
    EXPECT_GT(ships[i].Price, ships[i - 1].Price) << i;
    EXPECT_GT(ships[i].MaxFloors, ships[i - 1].MaxFloors) << i;
    EXPECT_GT(ships[i].MaxCapacity, ships[i - 1].MaxCapacity) << i;
  }

  ASSERT_GE(m.CruisesMeta.Arenas.size(), 4u);
  for (std::size_t a = 0; a < m.CruisesMeta.Arenas.size(); ++a) {
    const ArenaData& arena = m.CruisesMeta.Arenas[a];
    // The first four arenas are opened by ships 0 to 3 in turn. Later arenas may name another
    // ship, but its id is used as an index into ships below and so must exist.
    if (a < 4) {
      EXPECT_EQ(arena.MinimumShipId, static_cast<int>(a));
    }
    EXPECT_GE(arena.Cruises.size(), 5u);
    EXPECT_LE(arena.Cruises.size(), 7u);
    // The start values lie outside the expected results, so an arena without cruises would fail
    // the two checks after the loop as well.
    int shortest = INT32_MAX, longest = 0;
    for (const CruiseData& c : arena.Cruises) {
      shortest = std::min(shortest, c.MinutesDuration);
      longest = std::max(longest, c.MinutesDuration);
      // A cruise must be possible on the ship that opens its arena.
      EXPECT_LE(c.CapacityRequirement, ships[static_cast<std::size_t>(arena.MinimumShipId)].MaxCapacity) << c.CruiseName;
    }
    // The first arena's shortest cruise ends within a new player's first ten minutes.
    EXPECT_EQ(shortest, a == 0 ? 6 : 10);
    // Each arena's longest cruise lasts exactly one day, 1440 minutes.
    EXPECT_EQ(longest, 24 * 60);
  }

  EXPECT_GE(m.RoomsMeta.CommercialRooms().size(), 12u);
  for (RoomCategory c : {RoomCategory::Bank, RoomCategory::Happiness, RoomCategory::Elevator, RoomCategory::Residential})
    EXPECT_NE(m.RoomsMeta.FirstRoomOf(c), nullptr) << ToString(c);
  EXPECT_GE(m.EconomyMeta.FloorEconomy.size(), 10u);
  // The tutorial buys the first commercial floor with a new player's 100 coins.
  EXPECT_LE(m.EconomyMeta.FindCategory(RoomCategory::Commercial)->BasePrice, 100.0f);

  std::set<CurrencyTypes> eventCurrencies;
  for (const auto& e : m.EventsMeta.Events) eventCurrencies.insert(e.Currency);
  EXPECT_GE(m.EventsMeta.Events.size(), 4u);
  // Compares whole sets: each of the three currencies must occur in some event, and no other may.
  EXPECT_EQ(eventCurrencies, (std::set{CurrencyTypes::Coins, CurrencyTypes::Gems, CurrencyTypes::RV}));

  for (const auto& arena : m.RewardsMeta.ArenaExperts) {
    EXPECT_GE(arena.Experts.size(), 8u);
    std::set<Rarity> rarities;
    std::set<RoomCategory> categories;
    std::set<BoostableUpgradeTypes> boosts;
    for (const ExpertMeta& e : arena.Experts) {
      rarities.insert(e.Rarity);
      categories.insert(e.RoomCategory);
      boosts.insert(e.Parameter);
    }
    // Checked per arena, so every arena needs all four rarities and an expert for each boost type.
    // A new boost type therefore needs an expert in every arena. The categories must match
    // exactly, which rules out elevator and residential experts.
    EXPECT_EQ(rarities.size(), 4u);
    EXPECT_EQ(categories, (std::set{RoomCategory::Bank, RoomCategory::Commercial, RoomCategory::Happiness}));
    EXPECT_EQ(boosts.size(), static_cast<std::size_t>(EnumCount<BoostableUpgradeTypes>()));
  }
  // Upgrades to levels 2 to 9 each cost science.
  ASSERT_GE(m.EconomyMeta.ExpertUpgradeCosts.size(), 9u);
  // The cost of reaching a level is stored at level - 1, so levels 2 to 9 read entries 1 to 8. The
  // size check above keeps these reads in range, and entry 0 is left unchecked.
  for (std::size_t level = 2; level <= 9; ++level) EXPECT_GT(m.EconomyMeta.ExpertUpgradeCosts[level - 1].CommonPrice, 0.0f);
}

TEST(DefaultConfiguration, ReadsEnumerationsColoursRewardKindsAndDefaults) {
  auto texts = Texts();
  auto events = json::parse(texts["events.json"]);
  // Removes an optional member to show that loading still succeeds and fills in the default of 4.
  events["Events"][0].erase("CooldownTime");
  texts["events.json"] = events.dump();
  const auto loaded = LoadConfigurationFromTexts(texts);
  ASSERT_TRUE(loaded.Ok()) << loaded.Error;
  const MetaModel& m = *loaded.Model;
  EXPECT_EQ(m.EventsMeta.Events[0].CooldownTime, 4.0f);

  const auto& rewards = m.CruisesMeta.Arenas[0].Cruises[0].Rewards;
  EXPECT_EQ(rewards[0].Kind, CruiseReward::Kinds::CoinReward);
  EXPECT_EQ(rewards[0].Currency, CurrencyTypes::Coins);
  const auto crate = std::find_if(rewards.begin(), rewards.end(), [](const CruiseReward& r) { return r.IsCrates(); });
  ASSERT_NE(crate, rewards.end());
  // Both sides are parsed, so the order of members and the spacing do not matter here. The layout
  // is checked separately on the raw text in the next step.
  EXPECT_EQ(json::parse(crate->ToString()), json::parse(R"({"Kind":"RarityQuantity","Rarity":"Common","Amount":1.0})"));
  EXPECT_NE(crate->ToString().find("\n    \"Kind\""), std::string::npos);  // indented

  // A colour read from the file must be written back as the same text.
  EXPECT_EQ(m.ColorsMeta.DefaultOutlineColor.ToString(), json::parse(texts["colors.json"])["DefaultOutlineColor"]);
  EXPECT_EQ(m.RoomsMeta.Rooms[0].RoomCategory, RoomCategory::Bank);
}

// One row of the table of faults. The file must be a key of the shipped texts, edit receives that
// file's parsed JSON and changes it in place, and line is the complete error expected, not just a
// part of it. The label also becomes the test's name.
struct BrokenCase {
  const char* label;
  const char* file;
  std::function<void(json&)> edit;
  const char* line;
};
// Named in test listings and failures instead of dumped as bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.label << " (" << c.file << ")"; }

// Returns a reference into the document, so assignments through it change the economy being
// edited. It relies on the commercial entry being third in the list, which is why the expected
// lines say RoomCategoryEconomy[2].
json& Commercial(json& economy) { return economy["RoomCategoryEconomy"][2]; }

// Only the first violation is reported, so an edit must not cause another one that is checked
// earlier. The indexes, names and levels in the expected lines follow from the shipped data: "Gull
// Rock", for instance, is the name of the second cruise of the first arena.
const BrokenCase kBroken[] = {
    // shapes
    {"empty list", "economy.json", [](json& j) { Commercial(j)["Speed"] = json::array(); },
     "economy.json: RoomCategoryEconomy[2].Speed: must not be empty"},
    {"missing member", "rooms.json", [](json& j) { j["Rooms"][3].erase("GuestBehavior"); },
     "rooms.json: Rooms[3].GuestBehavior: missing"},
    {"wrong type", "ships.json", [](json& j) { j["Ships"][1]["MaxFloors"] = "12"; },
     "ships.json: Ships[1].MaxFloors: must be a whole number"},
    {"fraction for an integer", "cruises.json", [](json& j) { j["Arenas"][0]["Cruises"][1]["MinutesDuration"] = 2.5; },
     "cruises.json: Arenas[0].Cruises[1].MinutesDuration: must be a whole number"},
    {"integer out of range", "economy.json", [](json& j) { j["happinessEventGemCosts"][0] = 4294967296LL; },
     "economy.json: happinessEventGemCosts[0]: must be a whole number from -2147483648 to 2147483647"},
    {"unknown enum name", "rooms.json", [](json& j) { j["Rooms"][0]["RoomCategory"] = "Comercial"; },
     "rooms.json: Rooms[0].RoomCategory: unknown RoomCategory 'Comercial' (expected Bank, Residential, Commercial, "
     "Happiness or Elevator)"},
    {"misspelt optional member", "events.json",
     [](json& j) {
       // Removing CooldownTime alone would be accepted and give the default. The misspelt name has
       // to be reported, or the value 3 would be lost without notice.
       j["Events"][0].erase("CooldownTime");
       j["Events"][0]["Cooldowntime"] = 3;
     },
     "events.json: Events[0].Cooldowntime: unknown member"},
    {"bad colour", "styling.json", [](json& j) { j["GoodTextColor"] = "#7CFC00"; },
     "styling.json: GoodTextColor: must be a colour \"#RRGGBBAA\""},
    {"empty asset id", "upgrades.json", [](json& j) { j["GeneralBoosts"][0]["Icon"] = ""; },
     "upgrades.json: GeneralBoosts[0].Icon: must name an asset"},
    {"reward currency under a crate kind", "cruises.json",
     [](json& j) { j["Arenas"][0]["Cruises"][0]["Rewards"][0]["Kind"] = "RarityQuantity"; },
     "cruises.json: Arenas[0].Cruises[0].Rewards[0].Rarity: unknown Rarity 'Coins' (expected Common, Rare, Epic or "
     "Legendary)"},
    {"file not an object", "styling.json", [](json& j) { j = json::array(); }, "styling.json: must be an object"},
    // economy rules
    {"category twice", "economy.json", [](json& j) { j["RoomCategoryEconomy"][3]["Category"] = "Bank"; },
     "economy.json: RoomCategoryEconomy[3].Category: Bank is listed twice (also RoomCategoryEconomy[0])"},
    {"category missing", "economy.json", [](json& j) { j["RoomCategoryEconomy"].erase(4); },
     "economy.json: RoomCategoryEconomy: has no entry for Elevator"},
    {"few floor steps", "economy.json",
     [](json& j) {
       auto& f = j["FloorEconomy"];
       // Keeps steps 0 to 3, one fewer than the five required.
       f.erase(f.begin() + 4, f.end());
     },
     "economy.json: FloorEconomy: needs at least 5 floor steps (has 4)"},
    {"milestones out of order", "economy.json",
     [](json& j) { Commercial(j)["WorkersAmountMilestones"][2]["Level"] = 10; },
     "economy.json: RoomCategoryEconomy[2].WorkersAmountMilestones[2].Level: must be above the previous milestone's "
     "level 10"},
    {"period below 1", "economy.json",
     [](json& j) { j["RoomCategoryEconomy"][4]["MovementSpeedMilestones"][0]["Params"][2] = 0.4; },
     "economy.json: RoomCategoryEconomy[4].MovementSpeedMilestones[0].Params[2]: the period must be at least 1 when "
     "rounded"},
    {"two movement params", "economy.json",
     [](json& j) { j["RoomCategoryEconomy"][4]["MovementSpeedMilestones"][1]["Params"] = {1.0, 0.1}; },
     "economy.json: RoomCategoryEconomy[4].MovementSpeedMilestones[1].Params: must hold at least 3 values"},
    {"elevator speed 0", "economy.json",
     [](json& j) { j["RoomCategoryEconomy"][4]["MovementSpeedMilestones"][0]["Params"][0] = 0; },
     "economy.json: RoomCategoryEconomy[4].MovementSpeedMilestones[0].Params[0]: must be above 0"},
    {"overrides unsorted", "economy.json", [](json& j) { Commercial(j)["UpgradeVelloranOverrides"][1]["Level"] = 5; },
     "economy.json: RoomCategoryEconomy[2].UpgradeVelloranOverrides[1].Level: must be above the previous milestone's "
     "level 10"},
    {"zero growth floor", "economy.json", [](json& j) { Commercial(j)["Price"][0]["BottomCap"] = 0; },
     "economy.json: RoomCategoryEconomy[2].Price[0].BottomCap: must be above 0"},
    // boosts
    {"boost type missing", "upgrades.json", [](json& j) { j["GeneralBoosts"].erase(12); },
     "upgrades.json: GeneralBoosts: has no entry for ElevatorSpeed"},
    {"elevator boost reaches 0", "upgrades.json", [](json& j) { j["GeneralBoosts"][12]["IncrementPerLevel"] = -0.2; },
     "upgrades.json: GeneralBoosts[12]: the ElevatorSpeed factor must stay above 0 for levels 0 to 9 (is 0 at level 5)"},
    // appearance
    {"no hat hair", "colors.json",
     [](json& j) {
       // The flag is cleared on every male style, because a single compatible one would satisfy
       // the rule.
       for (auto& s : j["MaleHairStyles"]) s["HatCompatible"] = false;
     },
     "colors.json: MaleHairStyles: needs a HatCompatible style for workers"},
    // cruises
    {"duration 0", "cruises.json", [](json& j) { j["Arenas"][1]["Cruises"][0]["MinutesDuration"] = 0; },
     "cruises.json: Arenas[1].Cruises[0].MinutesDuration: must be at least 1 minute"},
    {"duplicate cruise", "cruises.json",
     [](json& j) { j["Arenas"][2]["Cruises"][3]["CruiseName"] = j["Arenas"][0]["Cruises"][1]["CruiseName"]; },
     "cruises.json: Arenas[2].Cruises[3].CruiseName: duplicate cruise name 'Gull Rock' (also "
     "Arenas[0].Cruises[1].CruiseName)"},
    {"three rewards", "cruises.json", [](json& j) { j["Arenas"][0]["Cruises"][2]["Rewards"].erase(3); },
     "cruises.json: Arenas[0].Cruises[2].Rewards: must hold 4 rewards (at 25, 50, 75 and 100 % happiness), has 3"},
    {"arena needs a missing ship", "cruises.json", [](json& j) { j["Arenas"][3]["MinimumShipId"] = 9; },
     "cruises.json: Arenas[3].MinimumShipId: no ship has id 9 (ships.json holds 5)"},
    // rewards
    {"duplicate room", "rooms.json", [](json& j) { j["Rooms"][5]["Name"] = "Bank"; },
     "rooms.json: Rooms[5].Name: duplicate room name 'Bank' (also Rooms[0].Name)"},
    {"duplicate expert across arenas", "rewards.json",
     [](json& j) { j["ArenaExperts"][1]["Experts"][0]["Name"] = j["ArenaExperts"][0]["Experts"][4]["Name"]; },
     "rewards.json: ArenaExperts[1].Experts[0].Name: duplicate expert name 'Elena the Planner' (also "
     "ArenaExperts[0].Experts[4].Name)"},
    {"no unique experts", "rewards.json", [](json& j) { j["ArenaChests"][0]["Chests"][2]["MaxUniqueExperts"] = 0; },
     "rewards.json: ArenaChests[0].Chests[2].MaxUniqueExperts: must be at least 1"},
    {"chests out of rarity order", "rewards.json",
     [](json& j) { std::swap(j["ArenaChests"][1]["Chests"][0], j["ArenaChests"][1]["Chests"][1]); },
     "rewards.json: ArenaChests[1].Chests[0].Type: must be Common (chests are listed by rarity)"},
    {"zero chance", "rewards.json", [](json& j) { j["ArenaChests"][0]["Chests"][0]["ExpertsPrizes"][1]["Chance"] = 0; },
     "rewards.json: ArenaChests[0].Chests[0].ExpertsPrizes[1].Chance: must be above 0"},
    {"drawable rarity without expert", "rewards.json",
     [](json& j) {
       auto& experts = j["ArenaExperts"][2]["Experts"];
       // Removes the Legendary experts of arena 2 while its chest can still draw that rarity.
       // erase returns the iterator to the next element, so the loop steps forward only when it
       // keeps one.
       for (auto it = experts.begin(); it != experts.end();)
         it = (*it)["Rarity"] == "Legendary" ? experts.erase(it) : it + 1;
     },
     "rewards.json: ArenaChests[2].Chests[2].ExpertsPrizes[3].ExpertRarity: arena 2 has no Legendary expert"},
    {"expert as a currency prize", "rewards.json",
     [](json& j) { j["ArenaChests"][0]["Chests"][1]["CurrencyPrizes"][0]["CurrencyType"] = "Expert"; },
     "rewards.json: ArenaChests[0].Chests[1].CurrencyPrizes[0].CurrencyType: must be Coins, Gems or Science"},
    {"chests for fewer arenas", "rewards.json", [](json& j) { j["ArenaChests"].erase(3); },
     "rewards.json: ArenaChests: needs one entry per arena (4 in cruises.json), has 3"},
    // ships
    {"ship id gap", "ships.json", [](json& j) { j["Ships"][2]["ShipID"] = 3; },
     "ships.json: Ships[2].ShipID: must be 2 (ids run from 0 in list order)"},
    {"floor types outside the commercial rooms", "ships.json", [](json& j) { j["Ships"][0]["UniqueFloors"] = 3; },
     "ships.json: Ships[0].UniqueFloors: floor 5 would take commercial room -2 (MaxFloors 8 needs UniqueFloors of at "
     "least 4)"},
    // values that stop being numbers the game can hold, below the highest room level
    {"production growth past every double", "economy.json",
     [](json& j) { Commercial(j)["Production"][0]["BottomCap"] = 2147483648.0; },
     "economy.json: RoomCategoryEconomy[2].Production[0].BottomCap: values stop being finite at level 32 (coins per "
     "cycle and capacities beyond 1.8e+300 on floor 26 of ship 4); they must stay finite and above 0 up to level 9999"},
    {"steady growth that overflows late", "economy.json",
     [](json& j) {
       // With A2 at 0 the growth stays at 1.5 per level. Compounded over 1628 steps that is about
       // 5e286 before the other factors, so the limit of 1.8e300 is passed only at level 1629. A
       // check of just the first few hundred levels would miss it.
       j["RoomCategoryEconomy"][4]["Production"][0]["A1"] = 1.5;
       j["RoomCategoryEconomy"][4]["Production"][0]["A2"] = 0.0;
     },
     "economy.json: RoomCategoryEconomy[4].Production[0].A1: values stop being finite at level 1629 (coins per cycle "
     "and capacities beyond 1.8e+300 on floor 26 of ship 4); they must stay finite and above 0 up to level 9999"},
    {"speed that shrinks to nothing", "economy.json",
     [](json& j) {
       // A1 and the growth floor BottomCap are both 0.9, so speed loses a tenth per level and
       // never settles. After 6624 steps the factor is about 1e-303, which brings the speed under
       // the smallest value accepted.
       j["RoomCategoryEconomy"][0]["Speed"][0]["A1"] = 0.9;
       j["RoomCategoryEconomy"][0]["Speed"][0]["BottomCap"] = 0.9;
     },
     "economy.json: RoomCategoryEconomy[0].Speed[0].BottomCap: values fall to 0 at level 6625 (service speed below "
     "2.23e-300); they must stay finite and above 0 up to level 9999"},
    {"ship too tall to check", "ships.json", [](json& j) { j["Ships"][4]["MaxFloors"] = 5000; },
     "ships.json: Ships[4].MaxFloors: must be from 1 to 1000"},
    // styling and events
    {"rarity colour twice", "styling.json", [](json& j) { j["RarityColors"][3]["Rarity"] = "Epic"; },
     "styling.json: RarityColors[3].Rarity: Epic is listed twice (also RarityColors[2])"},
    {"science event", "events.json", [](json& j) { j["Events"][1]["Currency"] = "Science"; },
     "events.json: Events[1].Currency: must be Coins, Gems or RV"},
};

// Fixture for the table-driven cases only. They are registered under the prefix given at
// instantiation, as Cases/BrokenConfiguration, so the plain tests below can use the same suite
// name without mixing fixture classes.
class BrokenConfiguration : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenConfiguration, ReportsTheFirstViolationAsOneLine) {
  const BrokenCase& c = GetParam();
  auto texts = Texts();
  // at() throws for an unknown file name, so a typing error in the table fails the test instead of
  // adding an empty text.
  json j = json::parse(texts.at(c.file));
  c.edit(j);
  // Only this file is replaced. The others keep their shipped texts, so the reported error comes
  // from the edit, even where the rule compares two files, as with an arena that names a missing
  // ship.
  texts[c.file] = j.dump(2);
  const auto loaded = LoadConfigurationFromTexts(texts);
  EXPECT_FALSE(loaded.Ok());
  EXPECT_EQ(loaded.Error, c.line);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenConfiguration, ::testing::ValuesIn(kBroken),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "reward
                           // currency under a crate kind" becomes
                           // "reward_currency_under_a_crate_kind". Labels must still differ after
                           // this replacement, because the names have to be unique.
                           std::string name = info.param.label;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(BrokenConfiguration, RefusesDuplicateMembersAndDeepNestingAgainstTheirFile) {
  auto texts = Texts();
  std::string rooms = texts.at("rooms.json");
  // Works on the raw text, since a parsed JSON object keeps one value per name and could not hold
  // the duplicate. The search resumes one character after the first "Name", which finds the next
  // room's.
  const auto name = rooms.find("\"Name\"", rooms.find("\"Name\"") + 1);  // the second room's
  rooms.insert(name, "\"Name\": \"Spa\", ");
  texts["rooms.json"] = rooms;
  EXPECT_EQ(LoadConfigurationFromTexts(texts).Error, "rooms.json: Rooms[1]: duplicate member 'Name'");

  texts = Texts();
  // The text before the run of brackets is 21 bytes long and its outer object is level 1, so the
  // 64th bracket opens level 65 at byte 21 + 64 = 85. That error comes first, although "Notes" is
  // not a known member either.
  texts["ships.json"] = R"({"Ships":[], "Notes":)" + std::string(70000, '[') + std::string(70000, ']') + "}";
  EXPECT_EQ(LoadConfigurationFromTexts(texts).Error, "ships.json: nesting deeper than 64 levels at byte 85");
}

TEST(BrokenConfiguration, NamesTextsThatAreNotJson) {
  auto texts = Texts();
  texts["economy.json"] = "{ \"RoomCategoryEconomy\": [ }";
  const auto loaded = LoadConfigurationFromTexts(texts);
  ASSERT_FALSE(loaded.Ok());
  // The closing brace in column 28 stands where an array element is expected. rfind from position
  // 0 tests for a prefix, so the rest of the parser's message may vary, but the next check still
  // requires it to fit on one line.
  EXPECT_EQ(loaded.Error.rfind("economy.json: not valid JSON: parse error at line 1, column 28", 0), 0u) << loaded.Error;
  EXPECT_EQ(loaded.Error.find('\n'), std::string::npos);
}

TEST(BrokenConfiguration, ReportsMissingFilesAndFolders) {
  const auto dir = std::filesystem::temp_directory_path() / "lido_data_test_partial";
  // Clears what an interrupted earlier run may have left, since an old ships.json would hide the
  // missing file.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Each stream is a temporary destroyed at the end of its statement, so the file is written out
  // and closed before the folder is loaded.
  for (const auto& [name, text] : Texts())
    if (name != "ships.json") std::ofstream(dir / name) << text;

  EXPECT_EQ(LoadConfiguration(dir).Error, "ships.json: cannot read " + (dir / "ships.json").string());
  EXPECT_EQ(LoadConfiguration(dir / "nowhere").Error, (dir / "nowhere").string() + ": not a configuration folder");
  // A folder where a file should be is said to be one, not taken for a broken text.
  std::filesystem::create_directory(dir / "ships.json");
  EXPECT_EQ(LoadConfiguration(dir).Error, "ships.json: is a folder, not a file: " + (dir / "ships.json").string());
  // Reached even when a check above fails, because EXPECT_EQ does not leave the test.
  std::filesystem::remove_all(dir);
}

TEST(BrokenConfiguration, TheValidatorChecksModelsBuiltInCode) {
  auto loaded = LoadConfiguration({});
  ASSERT_TRUE(loaded.Ok());
  // Copies the model, so the change below leaves the loaded one as it was. The validator works on
  // the model alone, yet its messages name the file a value would come from. It returns no value
  // when the model passes.
  MetaModel model = *loaded.Model;
  EXPECT_EQ(ValidateConfiguration(model), std::nullopt);
  model.EconomyMeta.FloorEconomy.resize(2);
  EXPECT_EQ(ValidateConfiguration(model), "economy.json: FloorEconomy: needs at least 5 floor steps (has 2)");
}

}  // namespace
}  // namespace lido
