#include "game/ui/room_ui.h"

#include <string>

#include "core/brindle/fast_tween.h"
#include "game/cruises/crate_opening.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"
#include "game/entities/require_service.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/structures/room.h"
#include "game/ui/ui_notice.h"
#include "game/progression/saturating.h"

namespace lido {

namespace {

std::string LevelLabel(int level) { return "LVL \r\n " + std::to_string(level); }

}  // namespace

RoomUI::RoomUI(const Services& services)
    : services_(services), host_(RequireService(services.Frames, "RoomUI", "Frames")) {
  for (AvailabilityButton* button :
       {&coinPurchaseButton_, &gemPurchaseButton_, &expertButton_, &levelButton_, &happinessButton_, &blockerButton_}) {
    button->SetPresentation(services_.Presentation);
    button->Start();
  }
  blockerButton_.Shown = false;
  coinClicks_ = coinPurchaseButton_.Clicked.Subscribe([this] { OnCoinPurchaseClicked(); }, "RoomUI", "OnCoinPurchase");
  gemClicks_ = gemPurchaseButton_.Clicked.Subscribe([this] { OnGemPurchaseClicked(); }, "RoomUI", "OnGemPurchase");
  levelClicks_ = levelButton_.Clicked.Subscribe([this] { RoomClicked.Invoke(room_); }, "RoomUI", "OnLevelButton");
  happinessClicks_ =
      happinessButton_.Clicked.Subscribe([this] { RoomClicked.Invoke(room_); }, "RoomUI", "OnHappinessButton");
  expertClicks_ =
      expertButton_.Clicked.Subscribe([this] { RoomExpertsClicked.Invoke(room_); }, "RoomUI", "OnExpertButton");
}

RoomUI::~RoomUI() = default;

void RoomUI::Init(Room* room) {
  room_ = room;
  roomUpgraded_.Reset();
  if (room_ != nullptr)
    roomUpgraded_ = room_->RoomUpgraded.Subscribe([this] { SetViewByState(); }, "RoomUI", "SetViewByState");
  state_ = room_ != nullptr && room_->RoomData() != nullptr ? RoomUIStates::Active : RoomUIStates::AvailableForPurchase;
  // A new type starts with buttons that take taps again.
  coinPurchaseButton_.Interactable = true;
  gemPurchaseButton_.Interactable = true;
  SetViewByState();

  goldChanged_.Reset();
  gemsChanged_.Reset();
  if (services_.Progress != nullptr) {
    goldChanged_ =
        services_.Progress->GoldChanged.Subscribe([this](double, double) { RefreshPurchase(); }, "RoomUI", "OnGoldChanged");
    gemsChanged_ =
        services_.Progress->GemsChanged.Subscribe([this](int, int) { RefreshPurchase(); }, "RoomUI", "OnGemsChanged");
  }
  if (!boxOpened_.Active())
    boxOpened_ = CrateOpening::BoxOpened.Subscribe([this] { SetViewByState(); }, "RoomUI", "OnBoxOpened");
}

void RoomUI::SetViewByState() {
  outlineShown_ = state_ == RoomUIStates::AvailableForPurchase;
  lockedPanelShown_ = state_ == RoomUIStates::Locked;
  const int floor = room_ != nullptr ? room_->Floor() : 0;
  const auto record = room_ != nullptr ? room_->RoomProgression() : nullptr;
  const int level = record != nullptr ? record->Level : 1;
  floorNumberText_ = EconomyUtils::FormatNumber(floor, 0);
  levelText_ = LevelLabel(level);
  levelButton_.Shown = false;
  expertButton_.Shown = false;
  happinessButton_.Shown = false;
  purchasePanelShown_ = false;
  upgradePanelShown_ = false;

  if (state_ == RoomUIStates::AvailableForPurchase) {
    purchasePanelShown_ = true;
    ComputePrices();
    RefreshPurchase();
    availableBackgroundShown_ = coinPurchaseButton_.IsAvailable() || gemPurchaseButton_.IsAvailable();
    titleText_.clear();
  } else if (state_ == RoomUIStates::Active && room_ != nullptr && room_->RoomData() != nullptr) {
    upgradePanelShown_ = true;
    const RoomCategory c = room_->RoomData()->RoomCategory;
    titleText_ = room_->RoomData()->Name;
    levelButton_.Shown = (c == RoomCategory::Bank || c == RoomCategory::Commercial) && !blockerButton_.Shown;
    const auto& progress = services_.Progress;
    happinessButton_.Shown = c == RoomCategory::Happiness && progress != nullptr && progress->TutorialProgress != nullptr &&
                             progress->TutorialProgress->DidSecondCommecialFloor;
    if ((c == RoomCategory::Bank || c == RoomCategory::Commercial || c == RoomCategory::Happiness) &&
        services_.Meta != nullptr && progress != nullptr && progress->Inventory != nullptr)
      expertButton_.Shown = !services_.Meta->GetAvailableExpertsForRoom(c, progress->Inventory->Experts).empty();
    buttonsBackImageEnabled_ = c != RoomCategory::Happiness;
  }
  RefreshPurchase();
}

void RoomUI::ComputePrices() {
  const EconomyManager* economy = services_.Economy;
  if (economy == nullptr || room_ == nullptr) return;
  const float discount = economy->GetBoostableUpgradeTypeForCurrentShip(BoostableUpgradeTypes::DiscountOnNewDecks, false);
  coinPrice_ = economy->ApplyDiscount(economy->GetFloorPurchasePrice(room_->Floor()), discount);
  gemPrice_ = economy->GetGemPrice(coinPrice_);
  coinPriceText_ = EconomyUtils::BigNumberToString(coinPrice_, "N0");
  gemPriceText_ = EconomyUtils::BigNumberToString(gemPrice_, "N0");
}

void RoomUI::RefreshPurchase() {
  const PlayerProgress* progress = services_.Progress;
  if (progress == nullptr || room_ == nullptr) return;
  if (state_ == RoomUIStates::Active && room_->RoomData() != nullptr) {
    const auto record = room_->RoomProgression();
    const int level = record != nullptr ? record->Level : 1;
    upgradeIconShown_ =
        services_.Economy != nullptr &&
        progress->Coins >= services_.Economy->GetFloorUpgradePrice(room_->RoomData()->RoomCategory, room_->Floor(), SaturatingAdd(level, 1));
    return;
  }
  upgradeIconShown_ = false;
  coinPurchaseButton_.SetAvailable(coinPrice_ <= progress->Coins);
  gemPurchaseButton_.SetAvailable(progress->Gems >= gemPrice_);
}

bool RoomUI::CanStartPurchase() const {
  // One payment per floor: a second tap (or the other currency) during the sequence is ignored.
  return state_ == RoomUIStates::AvailableForPurchase && room_ != nullptr && !purchase_.IsRunning() &&
         services_.Progress != nullptr;
}

void RoomUI::OnCoinPurchaseClicked() {
  if (!CanStartPurchase()) return;
  if (!coinPurchaseButton_.IsAvailable()) {
    ShowNotice(services_, PrompterType::NoCoins);
    return;
  }
  coinPurchaseButton_.Interactable = false;
  services_.Progress->ChangeCoins(-coinPrice_);
  purchase_ = host_.Start(PurchaseSequence(room_->Floor()));
}

void RoomUI::OnGemPurchaseClicked() {
  if (!CanStartPurchase()) return;
  if (!gemPurchaseButton_.IsAvailable()) {
    ShowNotice(services_, PrompterType::NoGems);
    return;
  }
  gemPurchaseButton_.Interactable = false;
  services_.Progress->ChangeGems(-gemPrice_);
  purchase_ = host_.Start(PurchaseSequence(room_->Floor()));
}

brindle::Routine RoomUI::PurchaseSequence(int floor) {
  // The price was charged just before: it is saved only with the floor it buys.
  const auto hold = services_.Progress->HoldSaves();
  purchasePanelShown_ = false;
  for (int step = 1; step <= 10; ++step) {
    co_await brindle::WaitForSecondsRealtime(PurchaseFlashStep);
    outlineShown_ = step % 2 == 1;
  }
  co_await brindle::WaitForSecondsRealtime(PurchaseFinalWait);
  // The listeners retype the floor (and may re-initialise this overlay): read the services first.
  CruiseController* cruises = services_.Cruises;
  const EconomyManager* economy = services_.Economy;
  FloorPurchased.InvokeIsolated(floor, RoomCategory::Commercial);
  if (cruises != nullptr && economy != nullptr) cruises->AddHappiness(nullptr, -economy->HappinessReducedFromNewFloor());
}

void RoomUI::SetBlocker(bool block) {
  if (block) levelButton_.Shown = false;
  blocker_.Set(block, [this] { SetViewByState(); });
}

void RoomUI::OnBeginDrag() { dragging_ = true; }

void RoomUI::OnDrag(brindle::Vec2 delta) { OnRoomDragged.Invoke(delta); }

void RoomUI::OnEndDrag(brindle::Vec2 delta) {
  dragging_ = false;
  OnRoomEndDrag.Invoke(delta);
}

void RoomUI::OnPointerClick() {
  if (dragging_) return;
  RoomClicked.Invoke(room_);
}

void RoomUI::SetTypeCommercial() {
  if (room_ != nullptr) FloorPurchased.InvokeIsolated(room_->Floor(), RoomCategory::Commercial);
}

void RoomUI::SetTypeFun() {
  if (room_ != nullptr) FloorPurchased.InvokeIsolated(room_->Floor(), RoomCategory::Happiness);
}

}  // namespace lido
