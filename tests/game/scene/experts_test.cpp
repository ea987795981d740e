/*
 * Checks how experts are placed on floors, what their boosts do there and what upgrades cost, both
 * through the expert screens and through direct actions. The fixture starts a ship with known
 * floors; tests give experts to the inventory, send actions, and compare the multiplier a floor
 * reports with the figure the economy gives for that expert, level and room. Placements live in
 * the progress record, so they can be followed to another ship or over a relaunch. Refused actions
 * are compared by the saved text of the whole progress, which must come out unchanged.
 */
#include <gtest/gtest.h>

#include "game/ui/crate_screens.h"

#include <optional>
#include <string>
#include <vector>

#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"
#include "game/progression/expert_progression.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_inventory.h"
#include "game/progression/player_progress.h"
#include "game/progression/ship_progress.h"
#include "game/rewards/reward_manager.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/ui/message_prompter.h"
#include "game/ui/room_expert_screens.h"
#include "scene_fixture.h"

namespace lido::testing {
namespace {

// Commercial experts of two boosts, bank experts of seven.
constexpr const char* Chef = "Chloe the Chef";            // rare, deck income
constexpr const char* OtherChef = "Ada the Chef";         // common, deck income
constexpr const char* Haggler = "Bruno the Haggler";      // common, upgrade discount
constexpr const char* Banker = "Hugo the Banker";         // epic, total ship income
constexpr const char* Mechanic = "Nils the Mechanic";     // legendary, elevator speed (ship-wide)
// One more bank expert than a floor has slots: the first six fill floor 1, and the last is left
// over to be turned away.
const std::vector<std::string> BankSeven = {"Hugo the Banker",   "Ines the Navigator", "Jonas the Teller",
                                            "Kiri the Accountant", "Luca the Architect", "Maya the Builder",
                                            "Nils the Mechanic"};

// Floors 2 and 3 are commercial decks of two room types, 4 the empty floor, 5 the happiness deck.
class ExpertsTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  // Kept apart from SetUp so that a derived fixture can change the device's data before the
  // launch.
  void Start() {
    scene = &device.Launch();
    device.GiveFloors({5, 5});
    scene->Start();
    device.Advance(1.0);
    ASSERT_TRUE(device.commands->Execute(SkipTutorialAction{}).ok);
    device.Advance(1.0);
  }
  // A process start on the same store, the floors as saved.
  void Relaunch() {
    scene = &device.Launch();
    scene->Start();
    device.Advance(1.0);
  }
  // Adds the expert at its first level, with its boost type passed along as a number. An unknown
  // name fails the check and returns from this helper only.
  void Own(const std::string& name, int cards = 0) {
    const ExpertMeta* meta = scene->Meta().GetExpertByName(name);
    ASSERT_NE(meta, nullptr) << name;
    scene->Progress().Inventory->AddExpert(name, cards, static_cast<int>(meta->Parameter));
  }
  // Dereferences the lookup, so the expert must have been added with Own before.
  ExpertProgression& Owned(const std::string& name) { return *scene->Progress().Inventory->GetExpertProgression(name); }
  Room& Floor(int floor) { return *scene->Ship().GetRoomInFloor(floor); }
  CommandResult Do(const PlayerAction& action) { return device.commands->Execute(action); }
  float Boost(int floor, BoostableUpgradeTypes type) { return Floor(floor).GetExpertMultiplier(type); }
  // The figure expected for an expert at a given level, asked from the economy and not from the
  // floor. It depends on whether the floor's room is the expert's favourite, and because the level
  // is a parameter, a test can compare the values before and after an upgrade. Level 0 stands for
  // no expert.
  float Value(const std::string& name, int level, int floor) {
    const ExpertMeta& meta = *scene->Meta().GetExpertByName(name);
    const bool favourite = scene->Rewards().GetFavoriteExpertRoom(meta) == Floor(floor).RoomData()->Name;
    return scene->Economy().GetExpertBoostParameterByLevel(meta.Parameter, level, favourite);
  }
  // Works out the revenue as for a commercial room, so it is meant for floors 2 and 3.
  double CoinsPerSecond(int floor) {
    Room& room = Floor(floor);
    return scene->Economy().GetFloorRevenue(RoomCategory::Commercial, room.RoomProgression()->Level, floor,
                                            room.GetExpertMultiplier(BoostableUpgradeTypes::DeckIncome));
  }
  ExpertScreens& Screens() { return scene->Experts(); }

  SceneDevice device;
  GameScene* scene = nullptr;
};

// Follows one expert from the floor's button through the panel and the list to its slot, then
// takes it off again.
TEST_F(ExpertsTest, TheScreensPlaceAnExpertWhoseBoostActsAsItsCardSays) {
  Own(Chef);
  Own(Haggler);
  const double before = CoinsPerSecond(2);
  std::vector<std::string> heard;
  // Each handler notes whether the screen was already up when its event arrived, so "panel" and
  // "list" prove that the tap's own work ran before outside listeners.
  auto a = Screens().ExpertButtonTapped.Subscribe([&](Room*) { heard.push_back(Screens().Assignment.IsShowing() ? "panel" : "-"); });
  auto b = Screens().Assignment.AddTapped.Subscribe([&](int) { heard.push_back(Screens().Selection.IsShowing() ? "list" : "-"); });
  auto c = Screens().Selection.ItemTapped.Subscribe([&](std::string e) { heard.push_back(e); });

  ASSERT_TRUE(Do(ExpertSlotsAction{2}).ok);
  EXPECT_EQ(Screens().Assignment.TitleText(), Floor(2).RoomData()->Name);
  EXPECT_EQ(Screens().Assignment.Slots().size(), 6u);
  ASSERT_TRUE(Do(ExpertAddAction{0}).ok);
  const auto& items = Screens().Selection.Items();
  ASSERT_EQ(items.size(), 2u) << "both commercial experts, in the order they were obtained";
  EXPECT_EQ(items[0].Expert, Chef);
  EXPECT_EQ(items[0].PlacementText, "Unassigned");
  // Copied now, since the pick below closes the list this text belongs to.
  const std::string card = items[0].BoostText;
  ASSERT_TRUE(Do(ExpertPickAction{Chef}).ok);
  EXPECT_FALSE(Screens().Selection.IsShowing());
  EXPECT_EQ(heard, (std::vector<std::string>{"panel", "list", Chef})) << "each tap's own action runs first";

  // The card's figure is the floor's multiplier, and the floor's coins per second follow it.
  const float value = Value(Chef, 1, 2);
  EXPECT_EQ(card, "x" + EconomyUtils::FormatNumber(value, 2) + " Deck Income");
  EXPECT_FLOAT_EQ(Boost(2, BoostableUpgradeTypes::DeckIncome), value);
  // The tolerance scales with the income, keeping the comparison relative whatever the floor
  // earns.
  EXPECT_NEAR(CoinsPerSecond(2), before * value, 1e-9 * before);
  EXPECT_EQ(Screens().Assignment.Slots()[0].Expert, Chef);

  // The selection now offers only the other boost; removing gives the floor its plain income back.
  ASSERT_TRUE(Do(ExpertAddAction{1}).ok);
  ASSERT_EQ(Screens().Selection.Items().size(), 1u);
  EXPECT_EQ(Screens().Selection.Items()[0].Expert, Haggler);
  // Two screens are open here, so it takes two closes: this one ends the selection, and the later
  // one the panel.
  ASSERT_TRUE(Do(ExpertCloseAction{}).ok);
  EXPECT_TRUE(Screens().Assignment.IsShowing()) << "the selection closes first";
  ASSERT_TRUE(Do(RemoveExpertAction{Chef}).ok);
  EXPECT_FLOAT_EQ(Boost(2, BoostableUpgradeTypes::DeckIncome), 1.0f);
  EXPECT_TRUE(Screens().Assignment.Slots()[0].Empty());
  ASSERT_TRUE(Do(ExpertCloseAction{}).ok);
  EXPECT_FALSE(Screens().Assignment.IsShowing());
}

TEST_F(ExpertsTest, AnExpertMovesFromAnotherFloorOrShip) {
  Own(Chef);
  Own(OtherChef);
  // On another ship's deck, as the saved record holds it.
  auto other = scene->Progress().CreateNewShipProgress(1);
  auto deck = std::make_shared<FloorProgression>();
  deck->RoomName = "Far Deck";
  deck->RoomCategory = "Commercial";
  deck->ExpertsInRoom = {Chef};
  // The record and the test share this floor object, so the test can see the expert leave it.
  other->Floors[2] = deck;

  // The list is opened directly for floor 2, without the panel, and the pick still places the
  // expert on that floor.
  Screens().Selection.Show(&Floor(2));
  ASSERT_EQ(Screens().Selection.Items().size(), 2u);
  EXPECT_EQ(Screens().Selection.Items()[0].PlacementText, "Far Deck");
  EXPECT_TRUE(Screens().Selection.Items()[0].InOtherShip);
  ASSERT_TRUE(Do(ExpertPickAction{Chef}).ok);
  EXPECT_TRUE(deck->ExpertsInRoom.empty()) << "the other ship's floor lets it go";
  EXPECT_EQ(Floor(2).RoomProgression()->ExpertsInRoom, std::vector<std::string>{Chef});

  // From a floor of the live ship to another: the first floor loses the boost at once.
  ASSERT_TRUE(Do(AssignExpertAction{Chef, 3}).ok);
  EXPECT_FLOAT_EQ(Boost(2, BoostableUpgradeTypes::DeckIncome), 1.0f);
  EXPECT_FLOAT_EQ(Boost(3, BoostableUpgradeTypes::DeckIncome), Value(Chef, 1, 3));
  // A floor of the same room type on this ship would not take it again.
  EXPECT_EQ(Do(AssignExpertAction{Chef, 3}).message,
            std::string(Chef) + " is on a " + Floor(3).RoomData()->Name + " of this ship already");

  // The placement is saved and the table is rebuilt with the ship.
  device.Advance(1.0);
  Relaunch();
  // The floor is looked up again, as the relaunch has built a new scene.
  EXPECT_EQ(Floor(3).RoomProgression()->ExpertsInRoom, std::vector<std::string>{Chef});
  EXPECT_FLOAT_EQ(Boost(3, BoostableUpgradeTypes::DeckIncome), Value(Chef, 1, 3));
}

// The state before the tap and the state expected after it. With neither a notice nor a refusal
// text the upgrade must succeed; otherwise the new values repeat the old ones.
struct UpgradeCase {
  const char* name;
  int level, amount, toNext, science;
  std::optional<PrompterType> notice;  // refused with this notice
  std::string refusal;                 // or with this reason
  int newLevel, newAmount, newToNext, newScience;
};

// Costs (card cost; rare price): 2;0 2;20 4;50 10;120 20;300 50;800 100;2000 200;5000 400;12000.
TEST_F(ExpertsTest, UpgradesTakeCardsAndJuice) {
  // The current level is the position in the cost list, counted from 0. At level 1 the price is 2
  // cards and 20 juice, so 300 becomes 280 and the next target is the following entry's 4 cards.
  // At level 2, 7 - 4 = 3 cards stay, 50 - 50 leaves no juice, and the target becomes 10. With
  // nine entries, level 9 has none left to pay for.
  const std::vector<UpgradeCase> cases = {
      {"NewExpertWithTwoCards", 1, 2, 2, 300, std::nullopt, "", 2, 0, 4, 280},
      {"SpareCardsCarryOver", 2, 7, 4, 50, std::nullopt, "", 3, 3, 10, 0},
      {"NotEnoughCards", 1, 1, 2, 300, PrompterType::NoCards, "Not enough cards collected", 1, 1, 2, 300},
      {"NotEnoughJuice", 2, 4, 4, 49, PrompterType::NoExpertPoints, "Not enough experts' juice", 2, 4, 4, 49},
      {"HighestLevel", 9, 500, 400, 100000, std::nullopt, std::string(Chef) + " is at the highest level (9)", 9, 500, 400,
       100000},
  };
  Own(Chef);
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(c.name);
    device.Advance(5.0);  // any earlier notice is gone
    ExpertProgression& owned = Owned(Chef);
    owned.Level = c.level;
    owned.Amount = c.amount;
    owned.AmountToNextLevel = c.toNext;
    // Takes a difference, so this sets the juice to the case's figure whatever the previous case
    // left.
    scene->Progress().ChangeScience(c.science - scene->Progress().Science);
    ASSERT_TRUE(Do(ExpertProfileAction{Chef}).ok);
    EXPECT_EQ(Screens().Profile.UpgradeQuote().ButtonShown, c.level < 9);
    // Taken after the profile has opened, so that only the effect of the upgrade tap is compared.
    const std::string saved = scene->Progress().ToJsonText();
    const CommandResult r = Do(ExpertUpgradeTapAction{});
    EXPECT_EQ(r.ok, !c.notice && c.refusal.empty()) << r.message;
    EXPECT_EQ(r.Notice, c.notice);
    if (!r.ok) {
      // A refusal with a notice carries the prompter's own text for it; the highest level has just
      // a message and shows no prompt.
      EXPECT_EQ(r.message, c.notice ? scene->Prompter().TextFor(*c.notice) : c.refusal);
      EXPECT_EQ(scene->Progress().ToJsonText(), saved) << "a refusal changes nothing";
      EXPECT_EQ(scene->Prompter().IsShown(), c.notice.has_value());
    }
    EXPECT_EQ(owned.Level, c.newLevel);
    EXPECT_EQ(owned.Amount, c.newAmount);
    EXPECT_EQ(owned.AmountToNextLevel, c.newToNext);
    EXPECT_EQ(scene->Progress().Science, c.newScience);
    ASSERT_TRUE(Do(ExpertCloseAction{}).ok);
  }
}

TEST_F(ExpertsTest, ACollectionCardOpensTheProfileAndAnUpgradeThereRefreshesTheCard) {
  // Two cards are exactly what the first upgrade needs, so the card starts out ready.
  Own(Chef, 2);
  scene->Progress().ChangeScience(300 - scene->Progress().Science);
  ASSERT_TRUE(Do(TabAction{MainTabTypes::Collection}).ok);
  device.Advance(10.0);  // the collection builds its cards over real time
  const CollectionExpertUI* card = scene->CrateUi().Collection.FindCard(Chef);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->IsReadyForUpgrade());
  ASSERT_TRUE(Do(CollectionCardAction{Chef}).ok);
  ASSERT_TRUE(Screens().Profile.IsShowing());
  ASSERT_TRUE(Do(ExpertUpgradeTapAction{}).ok);
  EXPECT_EQ(Owned(Chef).Level, 2);
  // The upgrade used both cards and raised the need to 4, so the card may no longer offer one. It
  // is looked up again and not read through the earlier pointer.
  EXPECT_FALSE(scene->CrateUi().Collection.FindCard(Chef)->IsReadyForUpgrade());
}

// A cost list of five entries.
class ShortCostListTest : public ExpertsTest {
 protected:
  // Replaces the base SetUp instead of calling it, because the shortened list must be on the
  // device before Start launches the scene.
  void SetUp() override {
    auto meta = std::make_shared<MetaModel>(*BuiltInMeta());
    meta->EconomyMeta.ExpertUpgradeCosts.resize(5);
    device.meta = meta;
    Start();
  }
};

TEST_F(ShortCostListTest, PastTheListAnUpgradeIsFreeAndNeedsTwoCards) {
  Own(Chef);
  Owned(Chef).Level = 5;
  // Equal amounts make the expert ready, so nothing but the missing price is being tested.
  Owned(Chef).Amount = Owned(Chef).AmountToNextLevel = 20;
  const int science = scene->Progress().Science;
  ASSERT_TRUE(Do(UpgradeExpertAction{Chef}).ok);
  // Level 5 points one past the last entry, which is number 4, so no juice is taken.
  EXPECT_EQ(scene->Progress().Science, science);
  EXPECT_EQ(Owned(Chef).AmountToNextLevel, 2);
}

// A ship-wide boost is worked out when asked for, while a floor keeps the multiplier it had until
// its experts change.
TEST_F(ExpertsTest, AnUpgradeCountsShipWideAtOnceAndOnTheFloorAtItsNextRebuild) {
  Own(Mechanic, 2);
  Own(Banker, 2);
  ASSERT_TRUE(Do(AssignExpertAction{Mechanic, 1}).ok);
  ASSERT_TRUE(Do(AssignExpertAction{Banker, 1}).ok);
  const EconomyManager& economy = scene->Economy();
  // A lambda, so that every check asks the economy again instead of comparing one stored figure.
  auto shipWide = [&] { return economy.GetBoostableUpgradeTypeForCurrentShip(BoostableUpgradeTypes::ElevatorSpeed, false); };
  EXPECT_FLOAT_EQ(shipWide(), Value(Mechanic, 1, 1));
  // Far more than both upgrades cost, so neither can be refused for lack of juice.
  scene->Progress().ChangeScience(100000);
  ASSERT_TRUE(Do(UpgradeExpertAction{Banker}).ok);
  ASSERT_TRUE(Do(UpgradeExpertAction{Mechanic}).ok);
  EXPECT_FLOAT_EQ(shipWide(), Value(Mechanic, 2, 1));
  // The banker is at level 2 by now, yet the floor still reports the level 1 figure.
  EXPECT_FLOAT_EQ(Boost(1, BoostableUpgradeTypes::TotalShipIncome), Value(Banker, 1, 1));
  // Taking one expert off rebuilds the floor for those who remain, which is when the banker's
  // second level starts to count.
  ASSERT_TRUE(Do(RemoveExpertAction{Mechanic}).ok);
  EXPECT_FLOAT_EQ(Boost(1, BoostableUpgradeTypes::TotalShipIncome), Value(Banker, 2, 1));
  EXPECT_FLOAT_EQ(shipWide(), Value(Mechanic, 0, 1)) << "no expert on the ship: the base value";
}

struct RefusalCase {
  const char* name;
  PlayerAction action;
  std::string message;
};

TEST_F(ExpertsTest, RefusalsNameWhatIsWrongAndChangeNothing) {
  Own(Chef);
  Own(OtherChef);
  for (const std::string& name : BankSeven) Own(name);
  // Fills all six slots of floor 1, leaving the seventh bank expert for the SlotsFull case.
  for (std::size_t i = 0; i < 6; ++i) ASSERT_TRUE(Do(AssignExpertAction{BankSeven[i], 1}).ok) << BankSeven[i];
  // Occupies the deck income boost of floor 2, so the other chef is refused there although slots
  // are free.
  ASSERT_TRUE(Do(AssignExpertAction{Chef, 2}).ok);
  // The cases share one setup and run in order, which works because each must leave the progress
  // as it was. None of them opens a screen, so the four cases about missing screens hold wherever
  // they stand.
  const std::vector<RefusalCase> cases = {
      {"UnknownExpert", AssignExpertAction{"Nobody", 2}, "no expert named 'Nobody'"},
      {"NotOwned", AssignExpertAction{Haggler, 2}, std::string(Haggler) + " is not owned"},
      {"NoSuchFloor", AssignExpertAction{OtherChef, 9}, "the ship has no floor 9"},
      {"EmptyFloor", AssignExpertAction{OtherChef, 4}, "floor 4 cannot hold an expert"},
      {"WrongCategory", AssignExpertAction{OtherChef, 1}, std::string(OtherChef) + " works on a commercial floor, not a bank one"},
      {"BoostHeldAlready", AssignExpertAction{OtherChef, 2}, "floor 2 has a Deck Income expert already"},
      {"SlotsFull", AssignExpertAction{BankSeven[6], 1}, "the six expert slots of floor 1 are full"},
      {"RemoveUnassigned", RemoveExpertAction{OtherChef}, std::string(OtherChef) + " is on no floor"},
      {"UpgradeUnknown", UpgradeExpertAction{"Nobody"}, "no expert named 'Nobody'"},
      {"ProfileNotOwned", ExpertProfileAction{Haggler}, std::string(Haggler) + " is not owned"},
      {"NoButtonOnEmptyFloor", ExpertSlotsAction{4}, "floor 4 has no expert button"},
      {"AddWithoutPanel", ExpertAddAction{0}, "the expert panel is not open"},
      {"PickWithoutList", ExpertPickAction{OtherChef}, "the expert selection is not open"},
      {"CloseWithNothingOpen", ExpertCloseAction{}, "no expert screen is open"},
      {"UpgradeTapWithoutProfile", ExpertUpgradeTapAction{}, "no expert profile is open"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string saved = scene->Progress().ToJsonText();
    const CommandResult r = Do(c.action);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(scene->Progress().ToJsonText(), saved);
  }

  // The panel: a full slot has no add button; the tutorial's hidden close button takes no tap.
  ASSERT_TRUE(Do(ExpertSlotsAction{1}).ok);
  // While the panel is up another floor's button is refused, so the slot checks that follow still
  // concern floor 1.
  EXPECT_EQ(Do(ExpertSlotsAction{2}).message, "the expert panel is open");
  EXPECT_EQ(Do(ExpertAddAction{0}).message, "slot 0 holds " + BankSeven[0]);
  EXPECT_EQ(Do(ExpertAddAction{6}).message, "no slot 6; the panel has slots 0 to 5");
  int closes = 0;
  // Ends at 1: the refused close must not reach listeners, and the accepted one must do so once.
  auto heard = Screens().Assignment.CloseTapped.Subscribe([&] { ++closes; });
  Screens().Assignment.CloseButtonOf().Shown = false;
  EXPECT_EQ(Do(ExpertCloseAction{}).message, "the expert panel has no close button now");
  EXPECT_TRUE(Screens().Assignment.IsShowing());
  // Shown again so the close can go through, which proves that the hidden button was the sole
  // obstacle.
  Screens().Assignment.CloseButtonOf().Shown = true;
  EXPECT_TRUE(Do(ExpertCloseAction{}).ok);
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace lido::testing
