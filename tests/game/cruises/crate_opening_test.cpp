/*
 * Drives crate opening through a whole cruise scene whose first chest is replaced by a small known
 * one, so counts and amounts can be checked although the content is drawn at random. One test
 * generates content without opening anything; the others put crates in the inventory and open
 * them, either in one call or card by card. Ship 0 is saved before each test, and the coin prize
 * is checked against the revenue of all ships.
 */
#include "game/rewards/crate_opening.h"

#include <gtest/gtest.h>

#include <set>

#include "cruise_fixture.h"
#include "support/test_support.h"

namespace lido::testing {
namespace {

// Arena 0's common crate: coins and gems always, ten expert cards, at most three experts.
std::shared_ptr<MetaModel> CrateMeta() {
  auto meta = DefaultMeta();
  RewardChest& chest = meta->RewardsMeta.ArenaChests[0].Chests[0];
  // Equal bounds of 10 make the coin prize exact, ten times the ships' revenue, while gems vary
  // and can only be checked as a range.
  chest.CurrencyPrizes = {{1.0f, PrizeTypes::Coins, 10.0f, 10.0f}, {1.0f, PrizeTypes::Gems, 5.0f, 10.0f}};
  chest.ExpertsPrizes = {{70.0f, Rarity::Common}, {30.0f, Rarity::Rare}};
  chest.MaxUniqueExperts = 3;
  chest.TotalCards = 10;
  auto& experts = meta->RewardsMeta.ArenaExperts[0].Experts;
  experts.clear();
  // Indexes 0 to 3 become common experts, 4 and 5 rare ones. Four commons alone already exceed the
  // limit of three unique experts, so the limit is really put to work.
  for (int i = 0; i < 6; ++i) {
    ExpertMeta e;
    e.Name = "Common " + std::to_string(i);
    e.Rarity = i < 4 ? Rarity::Common : Rarity::Rare;
    // One boost for all of them lets a test check the BoostID of whichever expert happens to be
    // drawn.
    e.Parameter = BoostableUpgradeTypes::TravelTime;
    experts.push_back(e);
  }
  return meta;
}

class CrateTest : public ::testing::Test {
 protected:
  CrateTest() { scene.SaveShip(0, {3}); }
  const RewardChest& Chest() const { return scene.meta->RewardsMeta.ArenaChests[0].Chests[0]; }

  // Declared ahead of the scene, so it exists before the scene launches and outlives it.
  CapturedConsole console;
  CruiseScene scene{CrateMeta()};
};

TEST_F(CrateTest, ContentKeepsToTheUniqueExpertLimitAndOrdersByRarity) {
  for (int run = 0; run < 40; ++run) {
    const auto prizes = scene.crates->GenerateContent(Chest(), 0);
    std::set<std::string> experts;
    double cards = 0;
    int gems = 0;
    for (const auto& p : prizes) {
      if (p.PrizeType == PrizeTypes::Expert) {
        experts.insert(p.Expert->Name);
        cards += p.Amount;
        EXPECT_EQ(p.Rarity, p.Expert->Rarity);
      } else if (p.PrizeType == PrizeTypes::Gems) {
        ++gems;
        EXPECT_GE(p.Amount, 5.0);
        EXPECT_LE(p.Amount, 11.0);
      } else {
        EXPECT_DOUBLE_EQ(p.Amount, scene.economy->GetAllShipsRevenue() * 10.0);
      }
    }
    EXPECT_LE(experts.size(), 3u);
    EXPECT_EQ(cards, 10.0);
    EXPECT_EQ(gems, 1);
    // One coin entry, one gem entry and a single entry per expert: three experts make five prizes.
    // An expert listed twice would make the list longer than the set of names.
    EXPECT_EQ(prizes.size(), experts.size() + 2);
    // Comparing neighbours is enough to prove the whole order: rarity ascends, and equal rarities
    // are ordered by prize type.
    for (std::size_t i = 1; i < prizes.size(); ++i) {
      const auto& a = prizes[i - 1];
      const auto& b = prizes[i];
      EXPECT_TRUE(a.Rarity < b.Rarity || (a.Rarity == b.Rarity && a.PrizeType <= b.PrizeType));
    }
  }
}

TEST_F(CrateTest, OpeningGrantsEveryCardAndConsumesTheNewestCrateFirst) {
  auto& inventory = *scene.progress->Inventory;
  // The rare crate goes in first and the common one last, so the rare one must be what remains
  // after one opening.
  inventory.AddCrate(0, static_cast<int>(Rarity::Rare));
  inventory.AddCrate(0, static_cast<int>(Rarity::Common));
  int opened = 0;
  auto sub = scene.events->BoxOpened.Subscribe([&] { ++opened; });
  const int gems = scene.progress->Gems;
  const double coins = scene.progress->Coins;

  const auto prizes = scene.crates->OpenNewestCrate();
  ASSERT_TRUE(prizes.has_value());
  ASSERT_EQ(inventory.Crates.size(), 1u);
  EXPECT_EQ(inventory.Crates[0]->Rarity, static_cast<int>(Rarity::Rare));
  EXPECT_EQ(opened, 1);

  int cards = 0;
  for (const auto& [name, expert] : inventory.Experts) cards += expert->Amount;
  EXPECT_EQ(cards, 10);
  for (const auto& p : *prizes) {
    if (p.PrizeType == PrizeTypes::Gems) {
      EXPECT_EQ(scene.progress->Gems - gems, static_cast<int>(p.Amount));
    } else if (p.PrizeType == PrizeTypes::Coins) {
      EXPECT_DOUBLE_EQ(scene.progress->Coins - coins, p.Amount);
    }
  }
  // Ends up as the last expert in the list; which one it is doesn't matter, as they all share the
  // same boost.
  const ExpertMeta* anyExpert = nullptr;
  for (const auto& p : *prizes)
    if (p.Expert) anyExpert = p.Expert;
  ASSERT_NE(anyExpert, nullptr);
  EXPECT_EQ(inventory.GetExpertProgression(anyExpert->Name)->BoostID,
            static_cast<int>(BoostableUpgradeTypes::TravelTime));

  inventory.Crates.clear();
  EXPECT_FALSE(scene.crates->OpenNewestCrate().has_value());
}

TEST_F(CrateTest, RevealedCardsAreGrantedOneByOneAndACrateWonMeanwhileStays) {
  auto& inventory = *scene.progress->Inventory;
  inventory.AddCrate(0, 0);
  ASSERT_TRUE(scene.crates->Load());
  // Held as a copy, so its size can still be compared once the reveal is over.
  const auto content = scene.crates->Content();
  ASSERT_TRUE(scene.crates->RevealNext());
  EXPECT_EQ(scene.crates->RevealedCount(), 1);

  // This crate is now the newest, so Finish has to remove the crate that was loaded and not simply
  // the last one.
  inventory.AddCrate(0, static_cast<int>(Rarity::Epic));  // e.g. a cruise ended meanwhile
  while (scene.crates->RevealNext()) {
  }
  EXPECT_EQ(scene.crates->RevealedCount(), static_cast<int>(content.size()));
  scene.crates->Finish();
  ASSERT_EQ(inventory.Crates.size(), 1u);
  EXPECT_EQ(inventory.Crates[0]->Rarity, static_cast<int>(Rarity::Epic));
}

TEST_F(CrateTest, ACrateOfAnUnknownArenaOpensWithTheFirstArenasChest) {
  scene.progress->Inventory->AddCrate(-1, 0);
  const auto prizes = scene.crates->OpenNewestCrate();
  ASSERT_TRUE(prizes.has_value());
  EXPECT_FALSE(prizes->empty());
  EXPECT_TRUE(scene.progress->Inventory->Crates.empty());
}

}  // namespace
}  // namespace lido::testing
