/*
 * Builds a small two-arena configuration by hand and checks the lookups over it, covering experts,
 * icons, boosts and cruises, then the text conversions of enumerations and colours. Some names
 * occur in both arenas, and a quote or a record's address tells which of the duplicates came back.
 * Failed lookups of an expert's name or a cruise's arena are checked twice, by the null or -1 they
 * return and by the console line they leave.
 */
#include "game/data/meta_model.h"

#include <gtest/gtest.h>

#include <map>

#include "support/test_support.h"

namespace lido {
namespace {

// The quote serves as a tag: two experts with the same name differ in it, so a test can tell which
// record a lookup returned.
ExpertMeta Expert(std::string name, RoomCategory category, std::string quote = "") {
  ExpertMeta e;
  e.Name = std::move(name);
  e.RoomCategory = category;
  e.FavoriteQuote = std::move(quote);
  return e;
}

// Two arenas; "Ada" appears in both, the second time as a bank expert.
MetaModel TwoArenas() {
  MetaModel m;
  m.RewardsMeta.ArenaExperts = {
      {{Expert("Ada", RoomCategory::Commercial, "first"), Expert("Bo", RoomCategory::Bank)}},
      {{Expert("Ada", RoomCategory::Bank, "second"), Expert("Cy", RoomCategory::Commercial)}},
  };
  // Lagoon is copied into both arenas below, giving two records with equal contents and different
  // addresses. The cruise test depends on that difference.
  CruiseData lagoon{"Lagoon", 10, 30, {}};
  CruiseData reef{"Reef", 10, 60, {}};
  // Both arenas must exist before they are indexed below.
  m.CruisesMeta.Arenas = {ArenaData{}, ArenaData{}};
  m.CruisesMeta.Arenas[0].Cruises = {lagoon};
  m.CruisesMeta.Arenas[1].Cruises = {reef, lagoon};
  m.StylingMeta.GenericExpertIcon = "icon_expert";
  m.StylingMeta.CoinIcon = "icon_coin";
  m.StylingMeta.HappinessIcon = "icon_happiness";
  // The two DeckIncome boosts differ in name and stand on either side of another type, so a first
  // match can be told from a last one.
  for (auto [name, type] : {std::pair{"Income A", BoostableUpgradeTypes::DeckIncome},
                            std::pair{"Speed", BoostableUpgradeTypes::ElevatorSpeed},
                            std::pair{"Income B", BoostableUpgradeTypes::DeckIncome}}) {
    BoostableParameter boost;
    boost.Name = name;
    boost.ParameterType = type;
    m.UpgradesMeta.GeneralBoosts.push_back(boost);
  }
  return m;
}

TEST(MetaModel, ExpertsByNameTakeTheLowerArenaAndLogWhenMissing) {
  const MetaModel m = TwoArenas();
  // Capture starts before the first lookup, so the empty check covers the successful calls and the
  // missing name's message sits at index 0.
  testing::CapturedConsole console;
  ASSERT_NE(m.GetExpertByName("Ada"), nullptr);
  EXPECT_EQ(m.GetExpertByName("Ada")->FavoriteQuote, "first");
  EXPECT_TRUE(console.lines.empty());

  EXPECT_EQ(m.GetExpertByName("ada"), nullptr);  // exact case
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "didn't find expert named ada");

  // The list runs arena by arena and keeps duplicates: Ada, Bo, Ada, Cy, which puts the second Ada
  // at index 2.
  const auto all = m.RewardsMeta.GetAllExperts();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2]->FavoriteQuote, "second");
  EXPECT_EQ(all[3]->Name, "Cy");
}

TEST(MetaModel, ExpertIconsByCategory) {
  const MetaModel m = TwoArenas();
  const std::pair<RoomCategory, std::optional<AssetId>> cases[] = {
      {RoomCategory::Bank, "icon_expert"},     {RoomCategory::Commercial, "icon_coin"},
      {RoomCategory::Happiness, "icon_happiness"}, {RoomCategory::Residential, std::nullopt},
      {RoomCategory::Elevator, std::nullopt},
  };
  for (const auto& [category, icon] : cases) EXPECT_EQ(m.GetExpertIcon(category), icon) << ToString(category);
}

TEST(MetaModel, BoostMetaIsTheFirstOfItsTypeWhateverTheRoom) {
  const MetaModel m = TwoArenas();
  EXPECT_EQ(m.GetExpertBoostableMeta(RoomCategory::Happiness, BoostableUpgradeTypes::DeckIncome)->Name, "Income A");
  // No boost of this type is configured, so the result is null.
  EXPECT_EQ(m.GetExpertBoostableMeta(RoomCategory::Bank, BoostableUpgradeTypes::TravelTime), nullptr);
}

TEST(MetaModel, AvailableExpertsFollowTheInventoryOrderAndCategory) {
  const MetaModel m = TwoArenas();
  testing::CapturedConsole console;
  // Insertion-ordered inventory: Cy, then an unknown name, then Ada.
  const std::vector<std::pair<std::string, int>> inventory = {{"Cy", 1}, {"Ghost", 1}, {"Ada", 1}};
  // Ghost resolves to nothing, is skipped and leaves one log line. The result keeps the
  // inventory's order, not that of the arenas, where Ada comes before Cy.
  const auto commercial = m.GetAvailableExpertsForRoom(RoomCategory::Commercial, inventory);
  ASSERT_EQ(commercial.size(), 2u);
  EXPECT_EQ(commercial[0]->Name, "Cy");
  EXPECT_EQ(commercial[1]->FavoriteQuote, "first");  // a name is looked up, so the lower arena's Ada
  EXPECT_EQ(console.Count('I'), 1u);                 // the unknown name

  // The inventory may be a map, a vector of pairs or a vector of bare names; an empty one gives an
  // empty result.
  EXPECT_TRUE(m.GetAvailableExpertsForRoom(RoomCategory::Bank, std::map<std::string, int>{}).empty());
  EXPECT_TRUE(m.GetAvailableExpertsForRoom(RoomCategory::Happiness, std::vector<std::string>{"Ada", "Bo"}).empty());
}

TEST(CruisesMeta, ArenaOfACruiseByNameAndByRecord) {
  const MetaModel m = TwoArenas();
  const CruisesMeta& c = m.CruisesMeta;
  testing::CapturedConsole console;

  EXPECT_EQ(c.GetArenaIndexOfCruise("Reef"), 1);
  EXPECT_EQ(c.GetArenaIndexOfCruise("Lagoon"), 0);  // the first of the flattened list
  // Passing a record compares identity, not the name: by name this Lagoon would give arena 0.
  EXPECT_EQ(c.GetArenaIndexOfCruise(c.Arenas[1].Cruises[1]), 1);  // that very record
  EXPECT_TRUE(console.lines.empty());

  EXPECT_EQ(c.GetArenaIndexOfCruise("Atlantis"), -1);
  // The copy has the stored Lagoon's contents but another address, so the search ends in -1 and
  // logs the name.
  const CruiseData copy = c.Arenas[0].Cruises[0];
  EXPECT_EQ(c.GetArenaIndexOfCruise(copy), -1);
  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_EQ(console.lines[0].text, "Didn't find arena index of cruiseProgression 'Atlantis'");
  EXPECT_EQ(console.lines[1].text, "Didn't find arena index of cruiseProgression 'Lagoon'");

  ASSERT_EQ(c.GetAllCruiseData().size(), 3u);
  // The pointer leads into the model's own arenas, so it must not outlive them or a reallocation
  // of their vectors.
  EXPECT_EQ(c.GetCruiseByName("Lagoon"), &c.Arenas[0].Cruises[0]);
  EXPECT_EQ(c.GetCruiseByName("Atlantis"), nullptr);
}

TEST(Enumerations, NamesRoundTripAndUnknownsAreRefused) {
  EXPECT_EQ(ToString(BoostableUpgradeTypes::ElevatorSpeed), "ElevatorSpeed");
  EXPECT_EQ(Parse<BoostableUpgradeTypes>("ElevatorSpeed"), BoostableUpgradeTypes::ElevatorSpeed);
  EXPECT_EQ(static_cast<int>(*Parse<HumanBehaviors>("Masseuse")), 7);
  EXPECT_EQ(Parse<Rarity>("rare"), std::nullopt);
  // A value without a name is written as its number.
  EXPECT_EQ(ToString(static_cast<Rarity>(7)), "7");
  // The round trip relies on UpgradeTypes being numbered from 0 without gaps, since the index is
  // cast straight to the type.
  for (int i = 0; i < EnumCount<UpgradeTypes>(); ++i)
    EXPECT_EQ(static_cast<int>(*Parse<UpgradeTypes>(ToString(static_cast<UpgradeTypes>(i)))), i);
}

TEST(Color, ParsesOnlyTheFullHexForm) {
  EXPECT_EQ(Color::Parse("#0a1B2cFF"), (Color{0x0A, 0x1B, 0x2C, 0xFF}));
  // In order: no alpha pair, nine characters without the hash, a digit outside hex, a trailing
  // space and nothing at all.
  for (const char* bad : {"#0A1B2C", "0A1B2CFF0", "#0A1B2CFG", "#0A1B2CFF ", ""})
    EXPECT_EQ(Color::Parse(bad), std::nullopt) << bad;
  // Small values are padded to two digits, 1 to 01, and letters come out in upper case although
  // parsing takes either case.
  EXPECT_EQ((Color{1, 2, 254, 255}).ToString(), "#0102FEFF");

  ColorGradient ramp{{{0.0f, Color{0, 0, 0, 255}}, {1.0f, Color{200, 100, 50, 255}}}};
  // Halfway between the stops, 200, 100, 50 become 100, 50, 25 and the equal alphas stay 255. A
  // position past the last stop keeps that stop's colour.
  EXPECT_EQ(ramp.Evaluate(0.5f), (Color{100, 50, 25, 255}));
  EXPECT_EQ(ramp.Evaluate(2.0f), (Color{200, 100, 50, 255}));
}

}  // namespace
}  // namespace lido
