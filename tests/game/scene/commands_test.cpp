#include <gtest/gtest.h>

#include "game/cruises/cruise_controller.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/ui/room_profile.h"
#include "scene_fixture.h"

namespace lido::testing {
namespace {

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &device.Launch();
    device.GiveFloors({5});
    scene->Start();
    device.Advance(1.0);
    ASSERT_TRUE(device.commands->SkipTutorial().ok);
  }
  // The coins of `levels` levels of floor 2 from its level now, as the room panel prices them.
  double PriceOfLevels(int levels) const {
    Room* room = scene->Ship().GetRoomInFloor(2);
    RoomProfile& panel = scene->Profile();
    panel.ShowOnRoom(room, room);
    const double price = panel.GetMultiplePurchasePrice(levels);
    panel.Close();
    return price;
  }
  int Level() const { return scene->Ship().GetRoomInFloor(2)->RoomProgression()->Level; }
  // Through zero, so the balance is exactly `coins`.
  void SetCoins(double coins) {
    scene->Progress().ChangeCoins(-scene->Progress().Coins);
    scene->Progress().ChangeCoins(coins);
  }

  SceneDevice device;
  GameScene* scene = nullptr;
};

struct PowerCase {
  const char* name;
  UpgradePower power;
  int affordableLevels;  // the coins cover this many levels and a little more
  bool ok;
  int levelsGained;
};
// Named in test listings and failures instead of dumped as bytes.
void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }

class PowerTest : public CommandsTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerTest, PowersFollowTheAffordableCount) {
  const PowerCase& c = GetParam();
  const double coins = PriceOfLevels(c.affordableLevels) + PriceOfLevels(c.affordableLevels + 1) * 1e-9 + 1e-6;
  SetCoins(coins);
  const int before = Level();
  const double spent = PriceOfLevels(c.levelsGained);
  const CommandResult result = device.commands->Upgrade({false, 2}, c.power);
  EXPECT_EQ(result.ok, c.ok) << result.message;
  EXPECT_EQ(Level() - before, c.levelsGained);
  if (c.ok) {
    EXPECT_NEAR(scene->Progress().Coins, coins - spent, 1e-6 * coins);
    EXPECT_GT(scene->Progress().Coins, 0.0);
  } else {
    EXPECT_DOUBLE_EQ(scene->Progress().Coins, coins) << "a refused upgrade costs nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Upgrade, PowerTest,
    ::testing::Values(PowerCase{"X10WithNineLevels", UpgradePower::x10, 9, false, 0},
                      PowerCase{"X10WithTenLevels", UpgradePower::x10, 10, true, 10},
                      PowerCase{"X50WithFortyNineLevels", UpgradePower::x50, 49, false, 0},
                      PowerCase{"X50WithFiftyLevels", UpgradePower::x50, 50, true, 50},
                      PowerCase{"MaxWithOneLevel", UpgradePower::MAX, 1, false, 0},
                      PowerCase{"MaxWithSevenLevels", UpgradePower::MAX, 7, true, 7},
                      PowerCase{"X1WithOneLevel", UpgradePower::x1, 1, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, CoinsExactlyOneLevelUpgradeToZero) {
  const double price = PriceOfLevels(1);
  SetCoins(price);
  const int before = Level();
  const CommandResult result = device.commands->Upgrade({false, 2}, UpgradePower::x1);
  EXPECT_TRUE(result.ok) << result.message;
  EXPECT_EQ(Level(), before + 1);
  EXPECT_DOUBLE_EQ(scene->Progress().Coins, 0.0);
}

TEST_F(CommandsTest, RefusalsCarryTheGamesText) {
  SetCoins(0.0);
  EXPECT_EQ(device.commands->Upgrade({false, 2}, UpgradePower::x1).message, "not enough coins");
  EXPECT_EQ(device.commands->BuyFloor(CurrencyTypes::Coins).message, "not enough coins");
  scene->Progress().ChangeGems(-scene->Progress().Gems);
  EXPECT_EQ(device.commands->BuyFloor(CurrencyTypes::Gems).message, "not enough gems");
  EXPECT_EQ(device.commands->OpenCrate().message, "No crates to open");
  EXPECT_FALSE(device.commands->Upgrade({false, 3}, UpgradePower::x1).ok) << "the empty floor has no panel";
  EXPECT_FALSE(device.commands->Upgrade({false, 9}, UpgradePower::x1).ok);
  EXPECT_FALSE(device.commands->StartCruise("Atlantis").ok);
  EXPECT_FALSE(device.commands->SelectShip(3).ok);
  EXPECT_FALSE(device.commands->CollectOffline().ok);
  EXPECT_FALSE(device.commands->SkipTutorial().ok) << "skipping a finished tutorial would end the cruise";
  EXPECT_FALSE(device.commands->Cheat("free_money").ok);
}

TEST_F(CommandsTest, DestinationOfALaterArenaNeedsALargerShip) {
  const auto& arenas = scene->Meta().CruisesMeta.Arenas;
  const ArenaData* later = nullptr;
  for (const ArenaData& arena : arenas)
    if (arena.MinimumShipId > 0 && !arena.Cruises.empty()) later = &arena;
  if (later == nullptr) GTEST_SKIP() << "every arena of the built-in data takes the first ship";
  const CommandResult result = device.commands->StartCruise(later->Cruises.front().CruiseName);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Requires a larger ship");
  EXPECT_FALSE(scene->Cruises().IsInCruise());
}

TEST_F(CommandsTest, ShipsAreBoughtInLineAndStayInPort) {
  const auto& ships = scene->Meta().ShipsMeta.Ships;
  ASSERT_GE(ships.size(), 2u);
  SetCoins(ships[1].Price);
  const CommandResult bought = device.commands->BuyShip();
  ASSERT_TRUE(bought.ok) << bought.message;
  EXPECT_NE(scene->Progress().GetShipProgress(1), nullptr);
  EXPECT_EQ(scene->Progress().SelectedShip, 0);
  EXPECT_DOUBLE_EQ(scene->Progress().Coins, 0.0);
  if (ships.size() > 2) {
    EXPECT_EQ(device.commands->BuyShip().message, "not enough coins");
  }

  ASSERT_TRUE(device.commands->SelectShip(1).ok);
  device.Frames(2);
  EXPECT_EQ(scene->Ship().CurrentShip(), 1);
  EXPECT_EQ(scene->Ship().Rooms().size(), 3u) << "a bought ship is built as a new ship";
  EXPECT_NE(scene->RoomUIOf(scene->Ship().GetRoomInFloor(2)), nullptr);
}

}  // namespace
}  // namespace lido::testing
