/*
 * Drives player actions through the scene's command object and checks what they charge, change and
 * show. Query answers what an action would do and leaves the state alone, while Execute carries it
 * out; both return a CommandResult, so the tests can compare the two. The fixture launches a scene
 * past its tutorial, and its helpers read prices from the room panel and set the balance from
 * them, so the cases do not depend on the numbers in the game data. Time moves on when a test
 * advances the device, which is how sequences, notices and cruises are brought to their end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/cruises/cruise_controller.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/player_progress.h"
#include "game/data/economy_meta.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/ui/elevator_ui.h"
#include "game/ui/room_profile.h"
#include "game/ui/room_ui.h"
#include "scene_fixture.h"

namespace lido::testing {
namespace {

class CommandsTest : public ::testing::Test {
 protected:
  // The tests start from a finished tutorial. The refusal case TutorialDone relies on that, and
  // the assertion stops a test whose setup did not get there.
  void SetUp() override {
    scene = &device.Launch();
    device.GiveFloors({5});
    scene->Start();
    device.Advance(1.0);
    ASSERT_TRUE(device.commands->Execute(SkipTutorialAction{}).ok);
  }
  // The coins of `levels` levels of floor 2 from its level now, as the room panel prices them.
  double PriceOfLevels(int levels) const {
    Room* room = scene->Ship().GetRoomInFloor(2);
    RoomProfile& panel = scene->Profile();
    // The panel prices the room it is showing, so it has to be opened on floor 2 before it is
    // asked.
    panel.ShowOnRoom(room, room);
    const double price = panel.GetMultiplePurchasePrice(levels);
    // This leaves the panel closed even if a test had opened it, so prices must be asked before a
    // test opens the panel for its own checks, as the milestone test does.
    panel.Close();
    return price;
  }
  // Read from the room's record and not from the panel, so it can be asked while the panel is
  // closed.
  int Level() const { return scene->Ship().GetRoomInFloor(2)->RoomProgression()->Level; }
  // Through zero, so the balance is exactly `coins`.
  void SetCoins(double coins) {
    // One step by the difference could round: with 1e300 held and 5 wanted, 5 - 1e300 rounds to
    // -1e300 and the balance would end at 0 instead of 5.
    scene->Progress().ChangeCoins(-scene->Progress().Coins);
    scene->Progress().ChangeCoins(coins);
  }

  SceneDevice device;
  GameScene* scene = nullptr;
};

// One purchase attempt: the balance counted in levels, the power tapped, and the expected outcome.
// A refused case gains 0 levels.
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
  // The extra lifts the balance just clear of rounding without reaching the next level. If 10
  // levels cost 1000 and 11 cost 1200, the balance is 1000 + 0.0000012 + 0.000001 = 1000.0000022,
  // which still buys exactly 10.
  const double coins = PriceOfLevels(c.affordableLevels) + PriceOfLevels(c.affordableLevels + 1) * 1e-9 + 1e-6;
  SetCoins(coins);
  const int before = Level();
  // Has to be asked before the upgrade, because the panel counts its price from the room's present
  // level.
  const double spent = PriceOfLevels(c.levelsGained);
  // The flag in the target picks the elevator and the number picks the floor: {false, 2} is floor
  // 2 and {true, 0} is the elevator.
  const CommandResult result = device.commands->Execute(UpgradeAction{{false, 2}, c.power});
  EXPECT_EQ(result.ok, c.ok) << result.message;
  EXPECT_EQ(Level() - before, c.levelsGained);
  if (c.ok) {
    // The tolerance grows with the balance, since the rounding of the prices and of the
    // subtraction does too.
    EXPECT_NEAR(scene->Progress().Coins, coins - spent, 1e-6 * coins);
    EXPECT_GT(scene->Progress().Coins, 0.0);
  } else {
    EXPECT_DOUBLE_EQ(scene->Progress().Coins, coins) << "a refused upgrade costs nothing";
  }
}

// The fixed powers are tried on both sides of their threshold, 9 against 10 levels and 49 against
// 50: a power that cannot be bought whole is refused, not cut down. MAX buys all 7 affordable
// levels but is refused when it would buy just one. The names become part of the test names, so
// they must be unique and free of spaces.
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

// The power cases hold slightly more than the price, so this one covers equality: a balance equal
// to the price must be enough.
TEST_F(CommandsTest, CoinsExactlyOneLevelUpgradeToZero) {
  const double price = PriceOfLevels(1);
  SetCoins(price);
  const int before = Level();
  const CommandResult result = device.commands->Execute(UpgradeAction{{false, 2}, UpgradePower::x1});
  EXPECT_TRUE(result.ok) << result.message;
  EXPECT_EQ(Level(), before + 1);
  EXPECT_DOUBLE_EQ(scene->Progress().Coins, 0.0);
}

// However rich the player, no tap takes a room past the highest level.
TEST_F(CommandsTest, NoUpgradeGoesPastTheHighestLevel) {
  // Three levels remain and the coins would pay for far more, so it is the level cap that stops
  // MAX here.
  scene->Ship().GetRoomInFloor(2)->RoomProgression()->SetLevel(kMaxRoomLevel - 3);
  SetCoins(1e300);
  EXPECT_TRUE(device.commands->Execute(UpgradeAction{{false, 2}, UpgradePower::MAX}).ok);
  EXPECT_EQ(Level(), kMaxRoomLevel);
  const double coins = scene->Progress().Coins;
  EXPECT_FALSE(device.commands->Execute(UpgradeAction{{false, 2}, UpgradePower::x1}).ok);
  EXPECT_EQ(Level(), kMaxRoomLevel);
  EXPECT_EQ(scene->Progress().Coins, coins);
}

// What a query may not touch: the saved record, the prompter, the panel and the purchase sequence.
struct Fingerprint {
  std::string progress;
  bool prompterShown;
  bool panelShown;
  bool purchasing;
  // The defaulted comparison takes in each field, so a field added later is compared without
  // further work.
  friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

// Reads the scene through a const reference and gathers the state into one value that can be
// compared before and after a call. The purchase flag is true if any room's overlay is in its
// sequence; a room without an overlay is passed over.
Fingerprint Take(const GameScene& scene) {
  bool purchasing = false;
  for (Room* room : scene.Ship().Rooms())
    if (const RoomUI* overlay = scene.RoomUIOf(room)) purchasing = purchasing || overlay->IsPurchasing();
  return {scene.Progress().ToJsonText(), scene.Prompter().IsShown(), scene.Profile().IsShown(), purchasing};
}

// One refused action with the notice and the exact message expected from both Query and Execute.
struct RefusalCase {
  const char* name;
  PlayerAction action;
  std::optional<PrompterType> notice;  // shown by Execute; none for a tap the screen would not offer
  std::string message;
};

// Floor 2 is a commercial deck, 3 the empty floor, 4 the happiness deck; the player has no coins or gems.
TEST_F(CommandsTest, RefusalsAreValuesAndOnlyExecuteShowsTheNotice) {
  // All cases run in turn on the same scene. That works because a refusal leaves the record as it
  // was, so no case prepares or spoils the next.
  const std::vector<RefusalCase> cases = {
      {"UnaffordableUpgrade", UpgradeAction{{false, 2}, UpgradePower::x1}, PrompterType::NoCoins, "not enough coins"},
      {"UnaffordablePower", UpgradeAction{{false, 2}, UpgradePower::x10}, std::nullopt, "power x10 is not available"},
      {"UnaffordableElevator", UpgradeAction{{true, 0}, UpgradePower::x1}, PrompterType::NoCoins, "not enough coins"},
      {"HappinessDeckHasNoUpgrade", UpgradeAction{{false, 4}, UpgradePower::x1}, std::nullopt,
       "the panel of floor 4 has no upgrade"},
      {"EmptyFloorHasNoPanel", UpgradeAction{{false, 3}, UpgradePower::x1}, std::nullopt,
       "the room panel does not open on floor 3"},
      {"NoSuchFloor", UpgradeAction{{false, 9}, UpgradePower::x1}, std::nullopt, "the ship has no floor 9"},
      {"FloorForCoins", BuyFloorAction{CurrencyTypes::Coins}, PrompterType::NoCoins, "not enough coins"},
      {"FloorForGems", BuyFloorAction{CurrencyTypes::Gems}, PrompterType::NoGems, "not enough gems"},
      {"NoCrate", OpenCrateAction{}, PrompterType::NoCrates, "No crates to open"},
      {"UnknownDestination", StartCruiseAction{"Atlantis"}, std::nullopt, "no destination named 'Atlantis'"},
      {"ShipNotOwned", SelectShipAction{3}, std::nullopt, "ship 3 is not owned"},
      {"NoOfflineEarnings", CollectOfflineAction{}, std::nullopt, "no offline earnings to collect"},
      // Skipping a finished tutorial would end the running cruise.
      {"TutorialDone", SkipTutorialAction{}, std::nullopt, "the tutorial is done already"},
      {"UnknownCheat", CheatAction{"free_money"}, std::nullopt, "unknown cheat 'free_money'"},
      {"EventWithoutCruise", HappinessEventAction{0}, std::nullopt, "the ship is not on a cruise"},
      {"NoSuchEventBar", HappinessEventAction{9}, std::nullopt, "no event bar 9; the panel lists 5"},
      {"CatalogueNotOpen", BuyCatalogShipAction{1}, std::nullopt, "the catalogue is not open"},
      {"UnaffordableShip", BuyShipAction{}, PrompterType::NoCoins, "not enough coins"},
      {"PortSlotOfAShipNotOwned", OpenMapAction{3}, std::nullopt, "ship 3 is not owned"},
      {"NoHint", TapHintAction{}, std::nullopt, "no hint is shown"},
      {"TapTheEmptyFloor", TapFloorAction{3}, std::nullopt, "floor 3 is the empty floor; buy it with buy_floor"},
      {"TapNoSuchFloor", TapFloorAction{9}, std::nullopt, "the ship has no floor 9"},
      {"NoPanelToClose", ClosePanelAction{}, std::nullopt, "the room panel is not open"},
      {"NoBackFade", TapBackFadeAction{}, std::nullopt, "the back-fade is not shown"},
      {"ExpertNotOwned", AssignExpertAction{"Ada the Chef", 2}, std::nullopt, "Ada the Chef is not owned"},
      {"NoExpertScreen", ExpertCloseAction{}, std::nullopt, "no expert screen is open"},
      {"CratesButtonWithoutCrates", CrateAction{CrateAction::Steps::Open}, PrompterType::NoCrates, "No crates to open"},
      {"TapWithoutTheOpeningScreen", CrateAction{CrateAction::Steps::Tap}, std::nullopt,
       "the crate opening screen is not open"},
      {"CardWithoutTheCollection", CollectionCardAction{"Ada the Chef"}, std::nullopt, "the collection is not open"},
      {"PlusForVideos", PlusAction{CurrencyTypes::RV}, std::nullopt,
       "the currency bar has plus buttons for coins, gems and experts' juice only"},
      {"SoundOnAlready", MuteAction{false}, std::nullopt, "the sound is on already"},
      {"StoreNotOpen", StoreBuyAction{"crate_rare"}, std::nullopt, "the store is not open"},
      {"FreeCrateStoreNotOpen", StoreFreeCrateAction{}, std::nullopt, "the store is not open"},
      {"VideosOff", VideoAction{true}, std::nullopt, "videos are off (--videos local)"},
      {"NoOfflineToDouble", DoubleOfflineAction{}, std::nullopt, "no offline earnings to double"},
  };
  // Emptied after the table is built but before the first case runs. The NoCoins and NoGems cases
  // depend on both balances being zero.
  SetCoins(0.0);
  scene->Progress().ChangeGems(-scene->Progress().Gems);
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    device.Advance(5.0);  // any earlier notice is gone
    const Fingerprint before = Take(*scene);
    // A notice left over from the case before would make the check on the prompter below pass or
    // fail for the wrong reason.
    ASSERT_FALSE(before.prompterShown);
    const CommandResult asked = device.commands->Query(c.action);
    EXPECT_FALSE(asked.ok);
    // The query names the notice in its result, but the prompter stays hidden, which the
    // fingerprint comparison below confirms.
    EXPECT_EQ(asked.Notice, c.notice);
    EXPECT_EQ(asked.message, c.message);
    EXPECT_EQ(Take(*scene), before) << "a query changes nothing";

    const CommandResult done = device.commands->Execute(c.action);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.Notice, c.notice);
    EXPECT_EQ(done.message, c.message);
    // Only the record is compared this time, since Execute is allowed to change the prompter.
    EXPECT_EQ(scene->Progress().ToJsonText(), before.progress) << "a refusal costs nothing";
    // The prompter must show exactly when the case names a notice. A refusal without one is told
    // through the result alone.
    EXPECT_EQ(scene->Prompter().IsShown(), c.notice.has_value());
    if (c.notice) {
      EXPECT_EQ(scene->Prompter().ShownText(), c.message);
    }
  }
}

TEST_F(CommandsTest, AQueryPricesWhatTheExecuteCharges) {
  // The actions below run one after another on this balance, so it has to cover them together: the
  // price of 20 levels pays for the x10 upgrade and leaves the rest for the elevator. The gems pay
  // for the floor.
  SetCoins(PriceOfLevels(20));
  scene->Progress().ChangeGems(1000);
  const std::vector<PlayerAction> actions = {
      UpgradeAction{{false, 2}, UpgradePower::x10}, UpgradeAction{{true, 0}, UpgradePower::x1},
      BuyFloorAction{CurrencyTypes::Gems}, CheatAction{"add_50_gems"}, SelectShipAction{0}};
  for (const PlayerAction& action : actions) {
    // This is the index of the action's type and not its place in the list, so the first two
    // entries, both upgrades, are traced with the same number.
    SCOPED_TRACE(action.index());
    const Fingerprint before = Take(*scene);
    const CommandResult asked = device.commands->Query(action);
    // An assertion, because comparing prices means nothing once the query has been refused.
    ASSERT_TRUE(asked.ok) << asked.message;
    EXPECT_EQ(Take(*scene), before) << "a query changes nothing";
    const double coins = scene->Progress().Coins;
    const int gems = scene->Progress().Gems;
    const CommandResult done = device.commands->Execute(action);
    ASSERT_TRUE(done.ok) << done.message;
    EXPECT_DOUBLE_EQ(done.Price, asked.Price);
    // The price is a double in either currency, while gems are whole, hence the cast. An action
    // that has no price and does not name gems as its currency skips both balance checks.
    if (asked.Currency == CurrencyTypes::Gems) {
      EXPECT_EQ(gems - scene->Progress().Gems, static_cast<int>(asked.Price));
    } else if (asked.Price > 0.0) {
      EXPECT_DOUBLE_EQ(coins - scene->Progress().Coins, asked.Price);
    }
  }
}

// The second round buys the floor that is empty after the first purchase, so it also shows that
// another floor can be bought afterwards.
TEST_F(CommandsTest, AFloorIsPaidOnceAndTypedAfterItsSequence) {
  for (const CurrencyTypes currency : {CurrencyTypes::Coins, CurrencyTypes::Gems}) {
    SCOPED_TRACE(static_cast<int>(currency));
    // Zero stands for no empty floor found, which the assertion after the loop rules out.
    int empty = 0;
    for (const Room* room : scene->Ship().Rooms())
      if (room->IsEmptyFloor()) empty = room->Floor();
    ASSERT_NE(empty, 0);
    SetCoins(1e12);
    scene->Progress().ChangeGems(1000);
    std::vector<int> purchased;
    // The handle is declared after the vector, so it is destroyed first at the end of the round,
    // before the vector its callback writes to.
    auto listening = scene->Events().FloorPurchased.Subscribe([&](int floor, RoomCategory) { purchased.push_back(floor); });
    const double coins = scene->Progress().Coins;
    const int gems = scene->Progress().Gems;

    const CommandResult bought = device.commands->Execute(BuyFloorAction{currency});
    ASSERT_TRUE(bought.ok) << bought.message;
    // A second tap, in either currency, while the floor flashes.
    EXPECT_EQ(device.commands->Execute(BuyFloorAction{CurrencyTypes::Coins}).message, "the floor is being bought already");
    EXPECT_EQ(device.commands->Execute(BuyFloorAction{CurrencyTypes::Gems}).message, "the floor is being bought already");
    // The two steps fall on either side of the 0.4 s: nothing may be raised at 0.35 s, and by 0.35
    // + 0.2 = 0.55 s the event must have come.
    device.Advance(0.35, false);
    EXPECT_TRUE(purchased.empty()) << "raised only after the 0.4 s sequence";
    device.Advance(0.2, false);
    // Comparing the whole list also shows that the two refused taps raised no event of their own.
    EXPECT_EQ(purchased, std::vector<int>{empty});
    if (currency == CurrencyTypes::Coins) {
      // Three taps were made, yet the balance may fall by one price, and the other currency stays
      // untouched.
      EXPECT_DOUBLE_EQ(coins - scene->Progress().Coins, bought.Price);
      EXPECT_EQ(scene->Progress().Gems, gems);
    } else {
      EXPECT_EQ(gems - scene->Progress().Gems, static_cast<int>(bought.Price));
    }
    EXPECT_FALSE(scene->Ship().GetRoomInFloor(empty)->IsEmptyFloor());
    // Gives the scene another second to settle before the next round looks for an empty floor.
    device.Advance(1.0);
  }
}

TEST_F(CommandsTest, ATapPastAMilestoneEarnsOneGemAndPulsesTheOpenPanel) {
  const EconomyManager& economy = scene->Economy();
  Room* room = scene->Ship().GetRoomInFloor(2);
  const int milestone = economy.GetUpgradeMilesoneRangeByRoomLevel(RoomCategory::Commercial, Level());
  // One level below the milestone, so the x50 upgrade is sure to cross it. With a milestone at 25
  // the room goes from 24 to 74, which is the milestone plus 49.
  room->RoomProgression()->SetLevel(milestone - 1);
  // Priced after the level is set, because prices depend on it, and before the panel is opened,
  // because pricing closes the panel. Four times the price of 60 levels pays for the x50 upgrade
  // and the single one after it.
  SetCoins(PriceOfLevels(60) * 4.0);
  const int gems = scene->Progress().Gems;
  scene->Profile().ShowOnRoom(room, room);

  ASSERT_TRUE(device.commands->Execute(UpgradeAction{{false, 2}, UpgradePower::x50}).ok);
  EXPECT_EQ(Level(), milestone + 49);
  EXPECT_EQ(scene->Progress().Gems, gems + 1) << "one gem a tap, however many milestones it passes";
  EXPECT_EQ(scene->Profile().MilestonesAwarded(), 1);
  EXPECT_EQ(scene->Profile().RoomLevel(), milestone + 49) << "the open panel shows the new level";

  const int next = economy.GetUpgradeMilesoneRangeByRoomLevel(RoomCategory::Commercial, Level());
  // A single level that lands on the next milestone would earn a gem of its own, so the check that
  // no gem is added runs only when the milestone is further away.
  if (next > Level() + 1) {
    ASSERT_TRUE(device.commands->Execute(UpgradeAction{{false, 2}, UpgradePower::x1}).ok);
    EXPECT_EQ(scene->Progress().Gems, gems + 1);
  }
}

TEST_F(CommandsTest, TheRoomsUpgradeDiscountLowersThePrice) {
  Room* room = scene->Ship().GetRoomInFloor(2);
  // Points into the scene's own data. If several experts match, the last one is used, and with
  // none the test is skipped.
  const ExpertMeta* haggler = nullptr;
  for (const ExpertMeta* expert : scene->Meta().RewardsMeta.GetAllExperts())
    if (expert->Parameter == BoostableUpgradeTypes::UpgradeDiscount && expert->RoomCategory == RoomCategory::Commercial)
      haggler = expert;
  if (haggler == nullptr) GTEST_SKIP() << "the built-in data has no commercial expert with an upgrade discount";
  scene->Progress().Inventory->AddExpert(haggler->Name, 1, static_cast<int>(BoostableUpgradeTypes::UpgradeDiscount));
  room->RoomProgression()->ExpertsInRoom = {haggler->Name};
  // The names were written straight into the record, so the room's multipliers have to be built
  // again before the discount counts.
  room->CreateExpertsMultipliers();
  const float discount = room->GetExpertMultiplier(BoostableUpgradeTypes::UpgradeDiscount);
  // A multiplier of 1 would leave the price as it is, and the comparison with the listed price
  // would prove nothing.
  ASSERT_NE(discount, 1.0f);
  SetCoins(1e12);
  // The listed price is that of the level being bought, one above the present one, taken from the
  // economy before any discount.
  const double listed = scene->Economy().GetFloorUpgradePrice(RoomCategory::Commercial, 2, Level() + 1);
  const CommandResult asked = device.commands->Query(UpgradeAction{{false, 2}, UpgradePower::x1});
  ASSERT_TRUE(asked.ok);
  EXPECT_DOUBLE_EQ(asked.Price, scene->Economy().ApplyDiscount(listed, discount));
  EXPECT_LT(asked.Price, listed);
}

TEST_F(CommandsTest, TapsOpenThePanelAndAFinishedCruiseClosesIt) {
  Room* room = scene->Ship().GetRoomInFloor(2);
  // The tap goes to the room's overlay and not through a command, so this covers the way a player
  // opens the panel.
  scene->RoomUIOf(room)->OnPointerTap();
  ASSERT_TRUE(scene->Profile().IsShown());
  EXPECT_EQ(scene->Profile().TargetRoom(), room);

  const CruiseData* cruise = scene->Meta().CruisesMeta.GetAllCruiseData().front();
  ASSERT_TRUE(device.commands->Execute(StartCruiseAction{cruise->CruiseName}).ok);
  // The duration is in minutes and the device advances in seconds. Five more seconds carry it past
  // the end: a cruise of 3 minutes advances 185 s.
  device.Advance(cruise->MinutesDuration * 60.0 + 5.0);
  EXPECT_FALSE(scene->Profile().IsShown());

  scene->Profile().Close();
  device.Advance(1.0);
  scene->ElevatorOverlay()->TapLevel();
  ASSERT_TRUE(scene->Profile().IsShown());
  // The same panel now serves the elevator, so the check is on the general target and not on a
  // room.
  EXPECT_EQ(scene->Profile().Target(), scene->Ship().Elevator());
}

TEST_F(CommandsTest, DestinationOfALaterArenaNeedsALargerShip) {
  const auto& arenas = scene->Meta().CruisesMeta.Arenas;
  // Picks an arena that the first ship, with id 0, is too small for and that has a cruise to ask
  // for. The last match is used.
  const ArenaData* later = nullptr;
  for (const ArenaData& arena : arenas)
    if (arena.MinimumShipId > 0 && !arena.Cruises.empty()) later = &arena;
  if (later == nullptr) GTEST_SKIP() << "every arena of the built-in data takes the first ship";
  const CommandResult result = device.commands->Execute(StartCruiseAction{later->Cruises.front().CruiseName});
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Requires a larger ship");
  EXPECT_FALSE(scene->Cruises().IsInCruise());
}

TEST_F(CommandsTest, ShipsAreBoughtInLineAndStayInPort) {
  const auto& ships = scene->Meta().ShipsMeta.Ships;
  ASSERT_GE(ships.size(), 2u);
  // Exactly the price of the second ship, so the purchase must leave nothing.
  SetCoins(ships[1].Price);
  const CommandResult bought = device.commands->Execute(BuyShipAction{});
  ASSERT_TRUE(bought.ok) << bought.message;
  EXPECT_NE(scene->Progress().GetShipProgress(1), nullptr);
  // Buying adds the ship's record but does not switch to it; the player goes on with ship 0 until
  // selecting the other.
  EXPECT_EQ(scene->Progress().SelectedShip, 0);
  EXPECT_DOUBLE_EQ(scene->Progress().Coins, 0.0);
  if (ships.size() > 2) {
    // The second purchase is now about the third ship, and with an empty balance it is refused for
    // its price.
    EXPECT_EQ(device.commands->Execute(BuyShipAction{}).message, "not enough coins");
  }

  ASSERT_TRUE(device.commands->Execute(SelectShipAction{1}).ok);
  // The selected ship is looked at after two frames and not straight after the command, which
  // gives the scene time to rebuild its rooms.
  device.Frames(2);
  EXPECT_EQ(scene->Ship().CurrentShip(), 1);
  EXPECT_EQ(scene->Ship().Rooms().size(), 3u) << "a bought ship is built as a new ship";
  // The rooms were built anew, so the overlays must exist for them too, or taps on the new ship
  // would reach nothing.
  EXPECT_NE(scene->RoomUIOf(scene->Ship().GetRoomInFloor(2)), nullptr);
}

}  // namespace
}  // namespace lido::testing
