/*
 * Checks the overlay drawn over a floor, for an empty floor on sale and for a furnished one, and
 * the similar overlay of the elevator. A purchase runs as a timed sequence: the panel disappears,
 * the outline flashes, and then the event is raised and happiness is taken from the current
 * cruise. The fixture class records each such event, and the tests step frames to move the
 * sequence along.
 */
#include "game/ui/room_ui.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "game/economy/economy_utils.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/floor_progression.h"
#include "game/progression/ship_progress.h"
#include "game/ui/elevator_ui.h"
#include "ui_fixture.h"

namespace lido {
namespace {

using testing::UiFixture;

class RoomUITest : public ::testing::Test {
 protected:
  RoomUITest() {
    cruise = std::make_shared<CruiseProgression>();
    cruise->HappinessRequirement = 1000.0f;
    cruise->HappinessGathered = 300.0f;
    // The cruise is the one that pays for a new floor in happiness; the tests keep a pointer to it
    // to read what is left of the 300.
    ui.progress->GetSelectedShipProgress()->CurrentCruiseProgression = cruise;
    purchases = ui.events.FloorPurchased.Subscribe(
        [this](int floor, RoomCategory category) { raised.emplace_back(floor, category); });
    emptyFloor = ui.MakeRoom(3, "");
    overlay = ui.MakeOverlay();
    overlay->Init(emptyFloor.get());
  }

  // Order matters on destruction: the overlay goes before its floor, and the subscription ends
  // before the list it writes to is gone.
  UiFixture ui;
  std::shared_ptr<CruiseProgression> cruise;
  std::vector<std::pair<int, RoomCategory>> raised;
  brindle::Subscription purchases;
  std::unique_ptr<Room> emptyFloor;
  std::unique_ptr<RoomUI> overlay;
};

TEST_F(RoomUITest, EmptyFloorOffersItsPrices) {
  EXPECT_EQ(overlay->State(), RoomUIStates::AvailableForPurchase);
  EXPECT_TRUE(overlay->PurchasePanelShown());
  EXPECT_TRUE(overlay->OutlineShown());
  EXPECT_DOUBLE_EQ(overlay->CoinPrice(), 100.0);
  EXPECT_GT(overlay->GemPrice(), 0);
  EXPECT_EQ(overlay->GemPrice(), ui.economy.GetGemPrice(100.0));
  EXPECT_EQ(overlay->CoinPriceText(), EconomyUtils::BigNumberToString(100.0, "N0"));
  EXPECT_EQ(overlay->FloorNumberText(), "3");
  EXPECT_TRUE(overlay->TitleText().empty());

  ui.SetCoins(99);
  EXPECT_FALSE(overlay->GetCoinPurchaseButton().IsAvailable());
  ui.SetCoins(100);
  // Coins equal to the price are enough here; nothing has to remain.
  EXPECT_TRUE(overlay->GetCoinPurchaseButton().IsAvailable());
}

TEST_F(RoomUITest, PurchaseFlashesTheOutlineInRealTime) {
  ui.frames.SetTimeScale(0.0);  // a paused game still completes the purchase
  ASSERT_TRUE(overlay->OffersPurchase(CurrencyTypes::Coins));
  overlay->StartPurchaseSequence(CurrencyTypes::Coins);
  EXPECT_FALSE(overlay->PurchasePanelShown());
  EXPECT_FALSE(overlay->OffersPurchase(CurrencyTypes::Coins)) << "one sequence per floor";
  EXPECT_FALSE(overlay->OffersPurchase(CurrencyTypes::Gems));
  std::vector<bool> outline;
  // The outline flips once in each 0.03 s step, so ten steps end with it hidden after 0.3 s. The
  // event has not been raised by then; it follows in the next 0.1 s.
  for (int i = 0; i < 10; ++i) {
    ui.frames.Step(0.03);
    outline.push_back(overlay->OutlineShown());
  }
  EXPECT_EQ(outline, (std::vector<bool>{true, false, true, false, true, false, true, false, true, false}));
  EXPECT_TRUE(raised.empty());
  ui.frames.Step(0.1);
  ASSERT_EQ(raised.size(), 1u);
  // The floor's record has no category yet, but the event already carries the commercial one.
  EXPECT_EQ(raised[0], std::make_pair(3, RoomCategory::Commercial));
  EXPECT_FLOAT_EQ(cruise->HappinessGathered, 250.0f) << "each new floor costs 50 happiness";
}

TEST_F(RoomUITest, AFailingListenerDoesNotStopTheOthersOrTheHappinessLoss) {
  // The two strings name the listener, and the log line checked below must contain them.
  auto failing = ui.events.FloorPurchased.Subscribe([](int, RoomCategory) { throw std::runtime_error("boom"); },
                                                  "Store", "OnFloorPurchased");
  // Resubscribe ours after the failing one.
  purchases = ui.events.FloorPurchased.Subscribe(
      [this](int floor, RoomCategory category) { raised.emplace_back(floor, category); });
  overlay->StartPurchaseSequence(CurrencyTypes::Coins);
  ui.Advance(1.0);
  // Exactly one entry: assigning the new subscription ended the old one, and the exception thrown
  // before it did not keep it from being called.
  EXPECT_EQ(raised.size(), 1u);
  EXPECT_FLOAT_EQ(cruise->HappinessGathered, 250.0f);
  EXPECT_TRUE(testing::Logged(ui.quiet, "SafeInvokeLogic encountered an exception at 'Store.OnFloorPurchased"));
}

TEST_F(RoomUITest, TypedFloorShowsNameLevelAndItsButtons) {
  auto shop = ui.MakeRoom(2, "Shop");
  auto overlayOwned = ui.MakeOverlay();
  RoomUI& view = *overlayOwned;
  view.Init(shop.get());
  EXPECT_EQ(view.State(), RoomUIStates::Active);
  EXPECT_EQ(view.TitleText(), "Shop");
  EXPECT_EQ(view.LevelText(), "LVL \r\n 1");
  EXPECT_FALSE(view.OutlineShown());
  EXPECT_FALSE(view.PurchasePanelShown());
  EXPECT_TRUE(view.LevelButton().Shown);
  EXPECT_FALSE(view.ExpertButton().Shown) << "no owned expert fits the room";

  ui.SetCoins(99);
  EXPECT_FALSE(view.UpgradeIconShown());
  ui.SetCoins(100);
  EXPECT_TRUE(view.UpgradeIconShown());

  Room* clicked = nullptr;
  auto sub = ui.events.RoomClicked.Subscribe([&](Room* r) { clicked = r; });
  // A tap between the begin and the end of a drag must raise no click; once the drag has ended,
  // the level button does.
  view.OnBeginDrag();
  view.OnPointerTap();
  EXPECT_EQ(clicked, nullptr) << "a drag is no tap";
  view.OnEndDrag({});
  view.LevelButton().Click();
  EXPECT_EQ(clicked, shop.get());

  view.SetBlocker(true);
  EXPECT_TRUE(view.BlockerShown());
  EXPECT_FALSE(view.LevelButton().Shown);
  // Lifting the blocker takes time: it is still up after 1 s and gone by 1.5 s, and the level
  // button returns with it.
  view.SetBlocker(false);
  ui.Advance(1.0);
  EXPECT_TRUE(view.BlockerShown());
  ui.Advance(0.5);
  EXPECT_FALSE(view.BlockerShown());
  EXPECT_TRUE(view.LevelButton().Shown);
}

TEST_F(RoomUITest, ElevatorOverlayFollowsCoinsAndLevel) {
  auto liftOwned = ui.MakeElevatorOverlay();
  ElevatorUI& lift = *liftOwned;
  lift.Init();
  int taps = 0;
  auto sub = ui.events.LevelButtonClicked.Subscribe([&] { ++taps; });
  // Elevator levels cost 10 each.
  ui.SetCoins(9);
  EXPECT_FALSE(lift.UpgradeIconShown());
  ui.SetCoins(10);
  EXPECT_TRUE(lift.UpgradeIconShown());
  // From level 1 to 3. The label follows although nothing is called on the overlay itself.
  ui.progress->GetSelectedShipProgress()->Elevator->IncreaseLevel(2);
  EXPECT_EQ(lift.LevelText(), "LVL \r\n 3");
  lift.LevelButton().Click();
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace lido
