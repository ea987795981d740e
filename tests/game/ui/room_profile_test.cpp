/*
 * Checks the upgrade panel against real rooms and a stand-alone elevator: which purchase sizes it
 * offers, at what price, and which target it accepts, keeps or lets go. Tests change coins or a
 * floor's saved record while the panel is open and then ask the panel again, so prices, counts and
 * labels must follow the present state. The room behind the panel must stay alive while it is the
 * target, which is why the fixture class keeps the rooms it opens.
 */
#include "game/ui/room_profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/data/happiness_events_meta.h"
#include "game/economy/economy_utils.h"
#include "game/progression/elevator_progression.h"
#include "game/progression/floor_progression.h"
#include "game/structures/i_upgradeable.h"
#include "ui_fixture.h"

namespace lido {
namespace {

using testing::UiFixture;

// The elevator as the panel sees it.
class FakeLift : public IUpgradeable {
 public:
  // Sets the level on the record directly; no coins are taken here.
  void OnUpgrade(int toLevel) override { record->SetLevel(toLevel); }
  RoomCategory GetRoomCategory() const override { return RoomCategory::Elevator; }
  std::shared_ptr<FloorProgression> GetFloorProgression() const override { return record; }
  int GetFloor() const override { return 1; }
  std::shared_ptr<ElevatorProgression> record = std::make_shared<ElevatorProgression>();
};

class RoomProfileTest : public ::testing::Test {
 protected:
  RoomProfileTest() { profile = ui.MakeProfile(); }

  // Opens the panel on a room of that floor.
  Room& Open(int floor, const std::string& name) {
    // The vector owns rooms through pointers, so the reference returned below stays valid when a
    // later push_back moves the vector's storage.
    rooms.push_back(ui.MakeRoom(floor, name));
    profile->ShowOnRoom(rooms.back().get(), rooms.back().get());
    return *rooms.back();
  }
  bool Available(UpgradePower power) { return profile->PowerButton(power).IsAvailable(); }

  // Members are destroyed in reverse order: the panel goes first, then the rooms it may point to,
  // then the scene they all use.
  UiFixture ui;
  std::vector<std::unique_ptr<Room>> rooms;
  std::unique_ptr<RoomProfile> profile;
};

TEST_F(RoomProfileTest, PowerButtonsAndPriceFollowTheAffordableCount) {
  struct Case {
    double coins;
    // With 1000 coins the tenth level would leave exactly 0, so k is 9; with 1001 it leaves 1 and
    // k is 10. In the last row the count stops at 1000 although the coins would pay for far more.
    int k;
    bool x1, x10, x50, max;
    bool upgrade;  // with x1 selected
  };
  // Every level costs 100; k counts the levels that leave a positive balance.
  const std::vector<Case> cases = {
      {99, 0, false, false, false, false, false},   {100, 0, false, false, false, false, true},
      {150, 1, true, false, false, false, true},    {250, 2, true, false, false, true, true},
      {1000, 9, true, false, false, true, true},    {1001, 10, true, true, false, true, true},
      {5000, 49, true, true, false, true, true},    {5001, 50, true, true, true, true, true},
      {1e12, 1000, true, true, true, true, true},
  };
  Open(2, "Shop");
  ASSERT_TRUE(profile->IsShown());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    ui.SetCoins(c.coins);
    EXPECT_EQ(profile->AffordableCount(), c.k);
    EXPECT_EQ(Available(UpgradePower::x1), c.x1);
    EXPECT_EQ(Available(UpgradePower::x10), c.x10);
    EXPECT_EQ(Available(UpgradePower::x50), c.x50);
    // MAX needs at least two levels. With 150 coins k is 1, which would be the same purchase as
    // x1, so MAX stays off.
    EXPECT_EQ(Available(UpgradePower::MAX), c.max);

    profile->PowerButton(UpgradePower::x1).Click();
    // One level is also the fallback: x1 is current even in the rows where its own button is
    // unavailable.
    EXPECT_EQ(profile->CurrentPower(), UpgradePower::x1);
    EXPECT_EQ(profile->GetUpgradeButton().IsAvailable(), c.upgrade);
    EXPECT_EQ(profile->PriceText(), EconomyUtils::BigNumberToString(100, "N0"));

    profile->PowerButton(UpgradePower::MAX).Click();
    if (c.max) {
      EXPECT_EQ(profile->CurrentPower(), UpgradePower::MAX);
      EXPECT_DOUBLE_EQ(profile->UpgradePrice(), 100.0 * c.k);
      // The price stays strictly below the coins, the same rule by which k is counted.
      EXPECT_LT(profile->UpgradePrice(), c.coins);
      EXPECT_EQ(profile->PriceText(), EconomyUtils::BigNumberToString(100.0 * c.k, "N0"));
    } else {
      EXPECT_EQ(profile->CurrentPower(), UpgradePower::x1) << "an unavailable power is not selected";
    }
    profile->PowerButton(UpgradePower::x10).Click();
    EXPECT_EQ(profile->CurrentPower() == UpgradePower::x10, c.x10);
    if (c.x10) {
      EXPECT_DOUBLE_EQ(profile->UpgradePrice(), 1000.0);
    }
  }
}

TEST_F(RoomProfileTest, MaxBuysExactlyThePricedLevelsOfGrowingPrices) {
  // Bank levels 2, 3, 4, 5 cost 20, 40, 80, 160.
  ui.SetCoins(150);
  Open(1, "Bank");
  // 20 + 40 + 80 = 140 leaves 10 of the 150 coins; the next level at 160 is out of reach.
  EXPECT_EQ(profile->AffordableCount(), 3);
  EXPECT_DOUBLE_EQ(profile->GetMultiplePurchasePrice(3), 140.0);
  profile->PowerButton(UpgradePower::MAX).Click();
  ASSERT_EQ(profile->CurrentPower(), UpgradePower::MAX);
  EXPECT_DOUBLE_EQ(profile->UpgradePrice(), 140.0);

  // After those three levels, 10 coins buy nothing more: back to one level, priced from the new level.
  ui.Record(1)->SetLevel(4);
  ui.SetCoins(10);
  EXPECT_EQ(profile->RoomLevel(), 4);
  EXPECT_EQ(profile->CurrentPower(), UpgradePower::x1);
  EXPECT_DOUBLE_EQ(profile->UpgradePrice(), 160.0);
  EXPECT_FALSE(profile->GetUpgradeButton().IsAvailable());
}

TEST_F(RoomProfileTest, RoomDiscountAppliesToEveryCountedLevelAndOnceToTheSum) {
  ui.progress->Inventory->AddExpert("Haggler", 1, static_cast<int>(BoostableUpgradeTypes::UpgradeDiscount));
  ui.Record(2)->ExpertsInRoom = {"Haggler"};
  ui.SetCoins(250);
  // The expert is already in the floor's record when the room is made, and the multipliers are
  // created before the panel opens. Open() would show the room without that step.
  rooms.push_back(ui.MakeRoom(2, "Shop"));
  Room& shop = *rooms.back();
  shop.CreateExpertsMultipliers();
  profile->ShowOnRoom(&shop, &shop);
  // Levels cost 80 each after the discount: three leave 10 coins.
  EXPECT_EQ(profile->AffordableCount(), 3);
  // 3 x 80 = 240. Taking the 20 % off the sum a second time would give 192.
  EXPECT_DOUBLE_EQ(profile->GetMultiplePurchasePrice(3), 240.0);
  EXPECT_DOUBLE_EQ(profile->UpgradePrice(), 80.0);
  profile->PowerButton(UpgradePower::MAX).Click();
  EXPECT_DOUBLE_EQ(profile->UpgradePrice(), 240.0);
}

TEST_F(RoomProfileTest, CoinsEqualToOneLevelOfferTheUpgradeButNoPower) {
  ui.SetCoins(100);
  Open(2, "Shop");
  // A power counts only levels that leave a positive balance, while the upgrade button accepts
  // coins equal to the price. Exactly 100 coins therefore separates the two.
  EXPECT_FALSE(Available(UpgradePower::x1));
  EXPECT_TRUE(profile->GetUpgradeButton().IsAvailable());
  ui.SetCoins(99);
  EXPECT_FALSE(profile->GetUpgradeButton().IsAvailable());
}

TEST_F(RoomProfileTest, FallingCoinsDropAnUnaffordablePowerToOneLevel) {
  ui.SetCoins(6000);
  Open(2, "Shop");
  profile->PowerButton(UpgradePower::x50).Click();
  ASSERT_EQ(profile->CurrentPower(), UpgradePower::x50);
  EXPECT_DOUBLE_EQ(profile->UpgradePrice(), 5000.0);
  EXPECT_TRUE(profile->PowerButton(UpgradePower::x50).SelectedMarkShown());

  ui.SetCoins(4000);
  // 4000 coins would still pay for ten levels, but the selection falls to x1 and not to the next
  // smaller power.
  EXPECT_EQ(profile->CurrentPower(), UpgradePower::x1);
  EXPECT_DOUBLE_EQ(profile->UpgradePrice(), 100.0);
  EXPECT_TRUE(profile->PowerButton(UpgradePower::x1).SelectedMarkShown());
  EXPECT_FALSE(profile->PowerButton(UpgradePower::x50).IsSelected());
}

TEST_F(RoomProfileTest, WhatItShowsFollowsTheRecordWithoutANotice) {
  ui.SetCoins(1e6);
  Open(2, "Shop");
  profile->PowerButton(UpgradePower::x10).Click();
  const std::string price = profile->PriceText();
  // A copy is needed here: the old texts are compared with the new ones after the level has moved.
  const auto rows = profile->ParameterRows();
  // Another screen (or a save import) moves the level: no event reaches the panel.
  ui.Record(2)->SetLevel(12);
  EXPECT_EQ(profile->RoomLevel(), 12);
  EXPECT_EQ(profile->BarMiddleText(), "Lvl 12");
  EXPECT_EQ(profile->MilestoneHighText(), "Lvl 15");
  EXPECT_DOUBLE_EQ(profile->UpgradePrice(), 1000.0);
  // The coins still cover ten levels at 1000, so the change of level does not reset the chosen
  // power.
  EXPECT_EQ(profile->CurrentPower(), UpgradePower::x10);
  EXPECT_NE(profile->ParameterRows()[0].CurrentValueText, rows[0].CurrentValueText);
  EXPECT_EQ(profile->PriceText(), price) << "every level of this fixture costs the same";
}

// However rich the player, the panel offers no level past the highest.
TEST_F(RoomProfileTest, NoLevelPastTheHighestIsOffered) {
  ui.Record(2)->SetLevel(kMaxRoomLevel - 3);
  ui.SetCoins(1e12);
  Open(2, "Shop");
  // Three levels are left below the highest, so x10 stays off although the coins would cover it.
  EXPECT_EQ(profile->AffordableCount(), 3);
  EXPECT_FALSE(Available(UpgradePower::x10));
  ui.Record(2)->SetLevel(kMaxRoomLevel);
  EXPECT_EQ(profile->AffordableCount(), 0);
  // At the highest level the upgrade button is off too, whatever the coins.
  EXPECT_FALSE(profile->GetUpgradeButton().IsAvailable());
}

TEST_F(RoomProfileTest, LevelBarSpansTheMilestonesAroundTheLevel) {
  ui.Record(2)->SetLevel(12);
  Open(2, "Shop");
  // Level 12 lies between milestones 10 and 15. The low label names the level after the last
  // milestone, hence 11.
  EXPECT_EQ(profile->MilestoneLowText(), "Lvl 11");
  EXPECT_EQ(profile->MilestoneHighText(), "Lvl 15");
  EXPECT_EQ(profile->BarMiddleText(), "Lvl 12");
  // Three of the band's five levels are still to go, so the bar stands at 0.4. The expected fill
  // below is that of level 13: two to go, 0.6.
  EXPECT_FLOAT_EQ(profile->LevelFill(), 1.0f - 3.0f / 5.0f);
  ui.Advance(0.5);
  EXPECT_FLOAT_EQ(profile->ExpectedUpgradeFill(), 1.0f - 2.0f / 5.0f);
}

TEST_F(RoomProfileTest, LevelBarOfTheFirstBandStartsAtLevelOne) {
  ui.Record(2)->SetLevel(3);
  Open(2, "Shop");
  const int next = profile->RoomNextMilestone();
  EXPECT_EQ(profile->MilestoneLowText(), "Lvl 1");
  EXPECT_EQ(profile->MilestoneHighText(), "Lvl " + std::to_string(next));
  // The first band is divided by the whole milestone number although its label starts at 1. With a
  // next milestone of 10, level 3 gives 1 - 7/10 = 0.3.
  EXPECT_FLOAT_EQ(profile->LevelFill(), 1.0f - static_cast<float>(next - 3) / static_cast<float>(next));
}

TEST_F(RoomProfileTest, ParameterRowsShowValueAndChange) {
  Open(2, "Shop");
  const auto& rows = profile->ParameterRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].NameText, "Coins per cycle");
  EXPECT_EQ(rows[0].ChangeText.substr(0, 1), "+");
  EXPECT_TRUE(rows[0].CurrentValueCoinIconShown);
  EXPECT_TRUE(rows[0].NextValueCoinIconShown);
  // The worker count does not change from level 1 to 2.
  EXPECT_EQ(rows[1].ChangeText, "-");
  // A row without a change shows "-" and no coin icon. Its parameter is also configured without
  // one, unlike the first row's.
  EXPECT_FALSE(rows[1].NextValueCoinIconShown);
  EXPECT_FALSE(rows[1].CurrentValueCoinIconShown);
  EXPECT_EQ(profile->ServiceNameText(), "Coins /s");
}

TEST_F(RoomProfileTest, ResidentialPanelOffersOneLevelAtATime) {
  // Coins are ample, so it is the room's category and not its price that hides the power buttons.
  ui.SetCoins(1e6);
  Open(5, "Flat");
  EXPECT_FALSE(profile->PowerButtonsContainerShown());
  EXPECT_EQ(profile->CurrentPower(), UpgradePower::x1);
  EXPECT_EQ(profile->ServiceNameText(), "Total Capacity");
  EXPECT_DOUBLE_EQ(profile->UpgradePrice(), 10.0);
}

TEST_F(RoomProfileTest, RefusedOpeningsLeaveThePanelAsItWas) {
  auto shop = ui.MakeRoom(2, "Shop");
  auto roof = ui.MakeRoom(4, "Roof");
  auto empty = ui.MakeRoom(3, "");

  profile->ShowOnRoom(roof.get(), roof.get());
  EXPECT_FALSE(profile->IsShown()) << "the happiness deck waits for the second commercial floor";
  profile->ShowOnRoom(empty.get(), empty.get());
  EXPECT_FALSE(profile->IsShown()) << "an empty floor has no panel";

  // Lifts the tutorial condition, so that the next refusal can only come from the running event.
  ui.progress->TutorialProgress->DidSecondCommecialFloor = true;
  HappinessEventMeta party;
  party.AnimationTemplate = "party";
  roof->OnHappinessEventStarted(party, 1.0f);
  profile->ShowOnRoom(roof.get(), roof.get());
  EXPECT_FALSE(profile->IsShown()) << "not during a happiness event";

  FakeLift lift;
  // With the lift as the one permitted target, the shop is refused and no target is recorded.
  profile->SetOpenOnlyForUpgradable(&lift);
  profile->ShowOnRoom(shop.get(), shop.get());
  EXPECT_FALSE(profile->IsShown());
  EXPECT_EQ(profile->Target(), nullptr);
  profile->ShowOnElevator(&lift);
  EXPECT_TRUE(profile->IsShown());
  EXPECT_EQ(profile->Target(), &lift);
  EXPECT_EQ(profile->NameText(), "Lift");

  // The permission moves to the shop while the panel is still open on the lift, and the shop then
  // replaces the lift without a close in between.
  profile->SetOpenOnlyForUpgradable(shop.get());
  profile->ShowOnElevator(&lift);
  profile->ShowOnRoom(shop.get(), shop.get());
  EXPECT_EQ(profile->Target(), shop.get());
  EXPECT_EQ(profile->TargetRoom(), shop.get());
}

TEST_F(RoomProfileTest, CloseHidesAfterItsDelayUnlessReopened) {
  int opened = 0, closed = 0;
  auto o = ui.events.ProfileOpened.Subscribe([&] { ++opened; });
  auto c = ui.events.ProfileClosed.Subscribe([&] { ++closed; });
  Room& shop = Open(2, "Shop");
  EXPECT_EQ(opened, 1);

  profile->CloseButton().Click();
  // The closed event is raised at the click, while the panel itself stays visible until the delay
  // has run out.
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(profile->IsShown());
  ui.Advance(0.5);
  EXPECT_FALSE(profile->IsShown());

  profile->ShowOnRoom(&shop, &shop);
  profile->Close();
  // Still inside the delay of the close, so its pending hide has to be dropped by the reopening.
  ui.Advance(0.2);
  profile->ShowOnRoom(&shop, &shop);
  ui.Advance(0.5);
  EXPECT_TRUE(profile->IsShown()) << "the earlier close does not hide the reopened panel";
}

TEST_F(RoomProfileTest, ASwitchOfShipLetsGoOfTheTarget) {
  Open(2, "Shop");
  ui.progress->SetSelectedShip(0);
  EXPECT_FALSE(profile->IsShown());
  EXPECT_EQ(profile->Target(), nullptr);
  // Destroying the rooms makes the next line a real check: a panel that still held its target
  // would read a dead room when the coins change.
  rooms.clear();
  ui.SetCoins(500);  // no room is read any more
  EXPECT_EQ(profile->AffordableCount(), 0);
}

}  // namespace
}  // namespace lido
