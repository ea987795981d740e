/*
 * Checks how the happiness share of an ended cruise becomes crates, coins or nothing, which
 * experts are eligible and which rooms they favour, which room type a new floor gets, and what
 * buying a ship or floor changes. Tests that need game state build a CruiseScene, adjust its meta
 * data or player progress, call the code through the scene, then read the result from the
 * progress, the store or an event. Within a grant test the order matters, because later checks
 * count on the crates and coins left by earlier grants.
 */
#include "game/rewards/reward_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "cruise_fixture.h"
#include "game/progression/cruise_progression.h"
#include "game/ui/room_ui.h"
#include "support/test_support.h"

namespace lido::testing {
namespace {

ExpertMeta Expert(std::string name, Rarity rarity, BoostableUpgradeTypes boost) {
  ExpertMeta e;
  e.Name = std::move(name);
  e.Rarity = rarity;
  e.Parameter = boost;
  e.CardSprite = "card_" + e.Name;
  return e;
}

std::vector<std::string> Names(const std::vector<const ExpertMeta*>& experts) {
  std::vector<std::string> out;
  for (const auto* e : experts) out.push_back(e->Name);
  return out;
}

TEST(RewardThresholds, HappinessShareChoosesTheRewardIndex) {
  CruiseData cruise;
  cruise.Rewards.resize(4);
  const std::vector<std::pair<float, int>> cases = {
      {0.0f, -1}, {0.24f, -1}, {0.25f, 0}, {0.49f, 0}, {0.5f, 1},   {0.74f, 1},
      {0.75f, 2}, {0.999f, 2}, {1.0f, 3},  {1.5f, 3},  {std::numeric_limits<float>::quiet_NaN(), -1}};
  // A bound belongs to the quarter it opens: 0.24 gives -1, 0.25 gives 0, and 0.999 is still 2.
  // Shares above 1 stay at index 3, and NaN counts as no reward.
  for (auto [share, index] : cases) {
    EXPECT_EQ(RewardManager::GetRewardIndexOfCruise(cruise, share), index) << share;
    const CruiseReward* reward = RewardManager::GetCruiseCompletionRewardAtPercentage(cruise, share);
    EXPECT_EQ(reward, index < 0 ? nullptr : &cruise.Rewards[static_cast<std::size_t>(index)]) << share;
  }
  cruise.Rewards.resize(2);  // a destination with fewer rewards gives none above them
  // The share still selects index 3, which a list of two does not hold, so the lookup has to
  // respect the list's length too.
  EXPECT_EQ(RewardManager::GetCruiseCompletionRewardAtPercentage(cruise, 1.0f), nullptr);
}

// Gives the first cruise one distinct reward per quarter: 1.5 common crates, 5 of coins, 5 of
// gems, 2 epic crates. The test framework builds a new fixture for each test, so grants do not
// carry over between tests.
class RewardGrantTest : public ::testing::Test {
 protected:
  static std::shared_ptr<MetaModel> Meta() {
    auto meta = DefaultMeta();
    auto& rewards = meta->CruisesMeta.Arenas[0].Cruises[0].Rewards;
    rewards.assign(4, {});
    rewards[0].Kind = CruiseReward::Kinds::RarityQuantity;
    rewards[0].Rarity = Rarity::Common;
    rewards[0].Amount = 1.5f;
    rewards[1].Kind = CruiseReward::Kinds::CoinReward;
    rewards[1].Currency = CurrencyTypes::Coins;
    rewards[1].Amount = 5.0f;
    rewards[2].Kind = CruiseReward::Kinds::CoinReward;
    rewards[2].Currency = CurrencyTypes::Gems;
    rewards[2].Amount = 5.0f;
    rewards[3].Kind = CruiseReward::Kinds::RarityQuantity;
    rewards[3].Rarity = Rarity::Epic;
    rewards[3].Amount = 2.0f;
    return meta;
  }

  // The body runs after scene is initialised, although scene is declared further down, so ship 0
  // can be saved into it here.
  RewardGrantTest() { scene.SaveShip(0, {4, 2}); }

  // The share is set through the two happiness values: 0.3 becomes 300 gathered of 1000 required.
  // The destination name has to be that of the cruise changed in Meta(), because the grant finds
  // the rewards by that name.
  std::shared_ptr<CruiseProgression> Ended(float share) {
    auto p = std::make_shared<CruiseProgression>();
    p->DestinationName = scene.meta->CruisesMeta.Arenas[0].Cruises[0].CruiseName;
    p->ShipID = 0;
    p->HappinessRequirement = 1000.0f;
    p->HappinessGathered = 1000.0f * share;
    return p;
  }

  CruiseScene scene{Meta()};
};

TEST_F(RewardGrantTest, CratesCoinsOrNothingByTheShareReached) {
  const double revenue = scene.economy->GetShipRevenue(0);
  // With no revenue the coin check below would compare 0 with 0 and pass without a grant.
  ASSERT_GT(revenue, 0.0);

  scene.rewards->GrantCruiseReward(Ended(0.3f));  // 1.5 crates: 2
  ASSERT_EQ(scene.progress->Inventory->Crates.size(), 2u);
  // Looks at the second crate, the one that exists only because 1.5 was rounded up, to see that it
  // has the same rarity and arena data.
  EXPECT_EQ(scene.progress->Inventory->Crates[1]->Rarity, static_cast<int>(Rarity::Common));
  EXPECT_EQ(scene.progress->Inventory->Crates[1]->ArenaIndex, 0);

  const double coins = scene.progress->Coins;
  scene.rewards->GrantCruiseReward(Ended(0.6f));  // 5 minutes of the sailing ship's income
  // Revenue is per second, so an amount of 5 minutes pays 5 * 60 = 300 times the revenue.
  EXPECT_DOUBLE_EQ(scene.progress->Coins - coins, revenue * 300.0);

  const int gems = scene.progress->Gems;
  const double before = scene.progress->Coins;
  scene.rewards->GrantCruiseReward(Ended(0.8f));  // a currency other than coins grants nothing
  scene.rewards->GrantCruiseReward(Ended(0.1f));  // below a quarter: nothing
  EXPECT_EQ(scene.progress->Gems, gems);
  EXPECT_EQ(scene.progress->Coins, before);
  EXPECT_EQ(scene.progress->Inventory->Crates.size(), 2u);

  scene.rewards->GrantCruiseReward(Ended(1.0f));
  EXPECT_EQ(scene.progress->Inventory->Crates.size(), 4u);
}

TEST_F(RewardGrantTest, GrantIsSavedAndAnnounced) {
  const CruiseReward* announced = nullptr;
  int count = 0;
  // The handler captures announced and count by reference. Both are declared before sub and so
  // outlive it.
  auto sub = scene.rewards->CruiseRewardGranted.Subscribe([&](std::shared_ptr<CruiseProgression>, const CruiseReward* r) {
    announced = r;
    ++count;
  });
  scene.rewards->GrantCruiseReward(Ended(1.0f));
  EXPECT_EQ(count, 1);
  // Compares addresses: subscribers receive a pointer to the reward inside the meta data, not to a
  // copy.
  EXPECT_EQ(announced, &scene.meta->CruisesMeta.Arenas[0].Cruises[0].Rewards[3]);
  std::string error;
  // Parses the stored text instead of looking at the progress in memory, so the crates must have
  // been added before the save. If nothing was stored, value() throws and the test fails.
  auto stored = PlayerProgress::Parse(scene.store.GetString(PlayerProgress::PrefKey).value(), error);
  ASSERT_NE(stored, nullptr) << error;
  EXPECT_EQ(stored->Inventory->Crates.size(), 2u);
}

TEST_F(RewardGrantTest, UnknownDestinationStillSavesAndGrantsNothing) {
  auto p = Ended(1.0f);
  p->DestinationName = "Atlantis";
  CapturedConsole console;
  scene.rewards->GrantCruiseReward(p);
  EXPECT_TRUE(scene.progress->Inventory->Crates.empty());
  EXPECT_TRUE(scene.store.HasKey(PlayerProgress::PrefKey));
}

// Experts of two arenas with the two limited boosts and one free one.
std::shared_ptr<MetaModel> ExpertsMeta() {
  auto meta = DefaultMeta();
  auto& arenas = meta->RewardsMeta.ArenaExperts;
  arenas.assign(2, {});
  using B = BoostableUpgradeTypes;
  // The order of this list matters, as limits and favourite rooms are counted along it. D3 is the
  // one rare expert, there to show whether rarity affects the counting.
  arenas[0].Experts = {Expert("D1", Rarity::Common, B::DeckIncome),   Expert("U1", Rarity::Common, B::UpgradeDiscount),
                       Expert("D2", Rarity::Common, B::DeckIncome),   Expert("T1", Rarity::Common, B::TravelTime),
                       Expert("D3", Rarity::Rare, B::DeckIncome),     Expert("U2", Rarity::Common, B::UpgradeDiscount),
                       Expert("D4", Rarity::Common, B::DeckIncome)};
  arenas[1].Experts = {Expert("D5", Rarity::Common, B::DeckIncome), Expert("U3", Rarity::Common, B::UpgradeDiscount),
                       Expert("T2", Rarity::Common, B::TravelTime), Expert("U4", Rarity::Common, B::UpgradeDiscount)};
  return meta;
}

TEST(Eligibility, FewDeckIncomeAndUpgradeDiscountExpertsUntilTheShipGrows) {
  CruiseScene scene(ExpertsMeta());
  // The bounds in these tests are the highest floor minus 3, but at least 5: floor 8 gives 5,
  // floor 12 gives 9, floor 20 gives 17 and floor 2 still gives 5. Bound 5 admits three common
  // deck-income experts and one upgrade-discount expert, while travel time is not limited.
  scene.progress->HighestFloor = 8;  // bound 5
  EXPECT_EQ(Names(scene.rewards->GetEligableExperts(Rarity::Common, 0)),
            (std::vector<std::string>{"D1", "U1", "D2", "T1", "D4"}));
  // Counters run across arenas: D5 would be the fourth deck-income expert.
  EXPECT_EQ(Names(scene.rewards->GetEligableExperts(Rarity::Common, 1)),
            (std::vector<std::string>{"D1", "U1", "D2", "T1", "D4", "T2"}));
  // The arena index includes the arenas before it, so the rare expert of arena 0 is found from
  // arena 1. Index -1 covers no arena.
  EXPECT_EQ(Names(scene.rewards->GetEligableExperts(Rarity::Rare, 1)), (std::vector<std::string>{"D3"}));
  EXPECT_TRUE(scene.rewards->GetEligableExperts(Rarity::Common, -1).empty());

  scene.progress->HighestFloor = 2;  // still bound 5
  EXPECT_EQ(scene.rewards->GetEligableExperts(Rarity::Common, 1).size(), 6u);
  scene.progress->HighestFloor = 20;  // bound 17: every expert
  EXPECT_EQ(scene.rewards->GetEligableExperts(Rarity::Common, 1).size(), 10u);
}

TEST(Eligibility, FavouriteRoomsFollowTheWalkOverAllExperts) {
  CruiseScene scene(ExpertsMeta());
  const auto rooms = scene.meta->RoomsMeta.CommercialRooms();
  auto favourite = [&](const char* name) {
    return scene.rewards->GetFavoriteExpertRoom(*scene.meta->GetExpertByName(name));
  };
  scene.progress->HighestFloor = 12;  // bound 9
  // Deck income: rooms 2, 3, 4, ... in walk order over all rarities.
  EXPECT_EQ(favourite("D1"), rooms[2]->Name);
  EXPECT_EQ(favourite("D2"), rooms[3]->Name);
  EXPECT_EQ(favourite("D3"), rooms[4]->Name);
  // D4 takes room 5 in between, so the walk neither restarts at the second arena nor skips other
  // rarities.
  EXPECT_EQ(favourite("D5"), rooms[6]->Name);
  // Upgrade discount: rooms 4, 7, 8, then none at this bound.
  EXPECT_EQ(favourite("U1"), rooms[4]->Name);
  // Each boost has its own counter, so U1 and D3 can both favour room 4.
  EXPECT_EQ(favourite("U2"), rooms[7]->Name);
  EXPECT_EQ(favourite("U3"), rooms[8]->Name);
  EXPECT_EQ(favourite("U4"), std::nullopt);
  EXPECT_EQ(favourite("T1"), std::nullopt);
}

TEST(RoomResult, FloorsTakeTheUniqueTypesThenRepeatTheLastOnes) {
  CruiseScene scene;
  const auto rooms = scene.meta->RoomsMeta.CommercialRooms();
  auto& ship = scene.meta->ShipsMeta.Ships[0];
  // Floors start at 2. The first UniqueFloors of them take types 0 to 3; after that the index
  // drops by MaxFloors - UniqueFloors, so floor 6 takes 6 - 2 - 2 = 2 and floor 7 takes 3.
  ship.UniqueFloors = 4;
  ship.MaxFloors = 6;
  ASSERT_GE(rooms.size(), 8u);
  // floor -> commercial room index
  const std::vector<std::pair<int, int>> cases = {{2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 2}, {7, 3}};
  for (auto [floor, index] : cases) {
    // Clears the save of the previous round, so that the key found below can only come from this
    // call.
    scene.store.DeleteKey(PlayerProgress::PrefKey);
    EXPECT_EQ(scene.rewards->GetRoomResult(floor, RoomCategory::Commercial), rooms[static_cast<std::size_t>(index)])
        << "floor " << floor;
    EXPECT_TRUE(scene.store.HasKey(PlayerProgress::PrefKey)) << "floor " << floor << " was not saved";
  }
  // Past the configured types, and on a floor that names none, a random commercial room.
  CapturedConsole console;
  for (int floor : {static_cast<int>(rooms.size()) + 1, 40, 1}) {
    // The room is drawn at random here, so only its category can be checked.
    const RoomData* room = scene.rewards->GetRoomResult(floor, RoomCategory::Commercial);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->RoomCategory, RoomCategory::Commercial);
  }
}

TEST(Purchases, ShipPurchaseCreatesTheShipAndChargesOnce) {
  CruiseScene scene;
  scene.progress->Coins = 1000.0;
  std::vector<int> bought;
  auto sub = scene.events->ShipBought.Subscribe([&](int id) { bought.push_back(id); });
  EXPECT_TRUE(scene.purchases->OnShipPurchased(2, 600.0));
  ASSERT_NE(scene.progress->GetShipProgress(2), nullptr);
  EXPECT_EQ(scene.progress->Coins, 400.0);
  EXPECT_EQ(scene.progress->SelectedShip, 0);  // the new ship waits in the port
  // A ship already owned is not bought again (its floors would be replaced).
  scene.progress->GetShipProgress(2)->GuestsOnBoard = 7;
  CapturedConsole console;
  EXPECT_FALSE(scene.purchases->OnShipPurchased(2, 600.0));
  EXPECT_EQ(scene.progress->GetShipProgress(2)->GuestsOnBoard, 7);
  EXPECT_EQ(scene.progress->Coins, 400.0);
  EXPECT_EQ(bought, (std::vector<int>{2}));
}

TEST(Purchases, FloorPurchaseAnnouncesTheChosenType) {
  CruiseScene scene;
  scene.Start();
  std::vector<std::pair<const RoomData*, int>> added;
  auto sub = scene.events->RoomAdded.Subscribe([&](const RoomData* r, int f) { added.emplace_back(r, f); });
  // Drives the purchase through events alone: FloorPurchased goes in, RoomAdded comes out. Floor 3
  // takes type 3 - 2 = 1.
  scene.events->FloorPurchased.Invoke(3, RoomCategory::Commercial);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0], std::make_pair(scene.meta->RoomsMeta.CommercialRooms()[1], 3));
}

}  // namespace
}  // namespace lido::testing
