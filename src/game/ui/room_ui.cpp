/*
 * Drives the overlay over one floor through two views: the priced offer for an empty floor, and
 * the texts and buttons of a bought one. Init picks the view from whether the room has data, and
 * SetViewByState caches the prices that the affordability checks later compare with the current
 * balance. The button getters work out visibility or availability when called, so a front-end has
 * to ask again to see a change. A purchase is charged before StartPurchaseSequence, which plays
 * the flashes and then raises FloorPurchased for the floor.
 */
#include "game/shared/game_events.h"
#include "game/ui/room_ui.h"

#include <string>

#include "core/brindle/fast_tween.h"
#include "game/rewards/crate_opening.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"
#include "game/economy/upgrade_rules.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/structures/room.h"
#include "game/progression/saturating.h"

namespace lido {

namespace {

std::string LevelLabel(int level) { return "LVL \r\n " + std::to_string(level); }

}  // namespace

RoomUI::RoomUI(brindle::FrameLoop& frames, MetaModel& meta, EconomyManager& economy, PlayerProgress& progress,
               CruiseController& cruises, PresentationQueue& presentation, GameEvents& events)
    : meta_(meta), economy_(economy), progress_(progress), cruises_(cruises), presentation_(presentation),
      events_(events), host_(frames) {
  for (AvailabilityButton* button :
       {&coinPurchaseButton_, &gemPurchaseButton_, &expertButton_, &levelButton_, &happinessButton_, &blockerButton_}) {
    button->SetPresentation(&presentation_);
    button->Start();
  }
  // Hidden until SetBlocker asks for it; LevelButton reads this flag too, so leaving it set would
  // also hide the level button.
  blockerButton_.Shown = false;
  // The handlers read room_ when the tap comes, not when they subscribe, so they follow whichever
  // room the last Init set. Before the first Init they would pass null.
  levelClicks_ = levelButton_.Clicked.Subscribe([this] { events_.RoomClicked.Invoke(room_); }, "RoomUI", "OnLevelButton");
  happinessClicks_ =
      happinessButton_.Clicked.Subscribe([this] { events_.RoomClicked.Invoke(room_); }, "RoomUI", "OnHappinessButton");
  expertClicks_ =
      expertButton_.Clicked.Subscribe([this] { events_.RoomExpertsClicked.Invoke(room_); }, "RoomUI", "OnExpertButton");
}

RoomUI::~RoomUI() = default;

void RoomUI::Init(Room* room) {
  room_ = room;
  // A room without data counts as an empty floor for sale, and so does a null room. Init assigns
  // only these two of the four states.
  state_ = room_ != nullptr && room_->RoomData() != nullptr ? RoomUIStates::Active : RoomUIStates::AvailableForPurchase;
  // A new type starts with buttons that take taps again.
  coinPurchaseButton_.Interactable = true;
  gemPurchaseButton_.Interactable = true;
  SetViewByState();
  // Init runs again on each type change, so the subscription is made once and kept; a second one
  // would refresh the view twice per opened box.
  if (!boxOpened_.Active())
    boxOpened_ = events_.BoxOpened.Subscribe([this] { SetViewByState(); }, "RoomUI", "OnBoxOpened");
}

void RoomUI::SetViewByState() {
  outlineShown_ = state_ == RoomUIStates::AvailableForPurchase;
  purchasePanelShown_ = state_ == RoomUIStates::AvailableForPurchase;
  // A bought floor has no offer, so its cached prices and background flag stay as they were.
  if (state_ != RoomUIStates::AvailableForPurchase) return;
  ComputePrices();
  // Set here only: later coin or gem changes refresh the buttons, not the background.
  availableBackgroundShown_ = CanAfford(CurrencyTypes::Coins) || CanAfford(CurrencyTypes::Gems);
}

// Needs both the Active state and room data that still exists. Code that passes this check may
// dereference room_ and its data, as TitleText does.
bool RoomUI::Typed() const {
  return state_ == RoomUIStates::Active && room_ != nullptr && room_->RoomData() != nullptr;
}

// Commercial is only a fallback for a missing room or missing data. Callers check Typed as well,
// so an empty floor doesn't get a commercial floor's buttons.
RoomCategory RoomUI::Category() const {
  return room_ != nullptr && room_->RoomData() != nullptr ? room_->RoomData()->RoomCategory : RoomCategory::Commercial;
}

// Both prices depend on the floor number and are kept until the next view refresh. Without a room
// the former values stay.
void RoomUI::ComputePrices() {
  const EconomyManager* economy = &economy_;
  if (economy == nullptr || room_ == nullptr) return;
  const FloorPrice price = upgrade_rules::PriceOfNewFloor(*economy, room_->Floor());
  coinPrice_ = price.Coins;
  gemPrice_ = price.Gems;
}

// Compares the current balance with the cached price, and an exact match is enough: with a gem
// price of 20, 20 gems pass and 19 don't.
bool RoomUI::CanAfford(CurrencyTypes currency) const {
  const PlayerProgress* progress = &progress_;
  if (progress == nullptr) return false;
  return currency == CurrencyTypes::Gems ? progress->Gems >= gemPrice_ : coinPrice_ <= progress->Coins;
}

// --- Buttons ---

AvailabilityButton& RoomUI::GetCoinPurchaseButton() {
  // Availability is refreshed only while the floor is unsold. It is separate from Interactable,
  // which StartPurchaseSequence clears to stop further taps.
  if (room_ != nullptr && !Typed()) coinPurchaseButton_.SetAvailable(CanAfford(CurrencyTypes::Coins));
  return coinPurchaseButton_;
}

AvailabilityButton& RoomUI::GetGemsPurchaseButton() {
  if (room_ != nullptr && !Typed()) gemPurchaseButton_.SetAvailable(CanAfford(CurrencyTypes::Gems));
  return gemPurchaseButton_;
}

AvailabilityButton& RoomUI::LevelButton() {
  const RoomCategory c = Category();
  levelButton_.Shown = Typed() && (c == RoomCategory::Bank || c == RoomCategory::Commercial) && !blockerButton_.Shown;
  return levelButton_;
}

AvailabilityButton& RoomUI::HappinessButton() {
  const auto& progress = &progress_;
  // Being a happiness floor isn't enough: the button also waits for the tutorial flag, and a
  // missing tutorial record keeps it hidden.
  happinessButton_.Shown = Typed() && Category() == RoomCategory::Happiness && progress != nullptr &&
                           progress->TutorialProgress != nullptr && progress->TutorialProgress->DidSecondCommecialFloor;
  return happinessButton_;
}

AvailabilityButton& RoomUI::ExpertButton() {
  const RoomCategory c = Category();
  const auto& progress = &progress_;
  // The button needs at least one expert that the meta model lists for this category, given the
  // experts in the inventory. A missing inventory hides it.
  expertButton_.Shown = Typed() && (c == RoomCategory::Bank || c == RoomCategory::Commercial || c == RoomCategory::Happiness) &&
                        progress != nullptr && progress->Inventory != nullptr &&
                        !meta_.GetAvailableExpertsForRoom(c, progress->Inventory->Experts).empty();
  return expertButton_;
}

// --- Texts ---

std::string RoomUI::TitleText() const { return Typed() ? room_->RoomData()->Name : std::string(); }

std::string RoomUI::LevelText() const {
  // A floor without a progression record reads as level 1, the same default UpgradeIconShown uses,
  // so the label and the icon agree.
  const auto record = room_ != nullptr ? room_->RoomProgression() : nullptr;
  return LevelLabel(record != nullptr ? record->Level : 1);
}

std::string RoomUI::FloorNumberText() const { return EconomyUtils::FormatNumber(room_ != nullptr ? room_->Floor() : 0, 0); }

std::string RoomUI::CoinPriceText() const { return EconomyUtils::BigNumberToString(coinPrice_, "N0"); }

std::string RoomUI::GemPriceText() const { return EconomyUtils::BigNumberToString(gemPrice_, "N0"); }

bool RoomUI::UpgradeIconShown() const {
  const PlayerProgress* progress = &progress_;
  if (!Typed() || progress == nullptr) return false;
  const auto record = room_->RoomProgression();
  const int level = record != nullptr ? record->Level : 1;
  // Asks for the price of the level after the current one: at level 4 the coins must cover level
  // 5. Coins equal to the price are enough.
  return progress->Coins >= economy_.GetFloorUpgradePrice(Category(), room_->Floor(), SaturatingAdd(level, 1));
}

// --- Purchase ---

bool RoomUI::OffersPurchase(CurrencyTypes currency) const {
  // One payment per floor: a second tap (or the other currency) during the sequence is not taken.
  const AvailabilityButton& button = currency == CurrencyTypes::Gems ? gemPurchaseButton_ : coinPurchaseButton_;
  // The running sequence blocks both currencies, while Interactable blocks just the button that
  // was tapped.
  return state_ == RoomUIStates::AvailableForPurchase && room_ != nullptr && !purchase_.IsRunning() && button.Shown &&
         button.Interactable;
}

void RoomUI::StartPurchaseSequence(CurrencyTypes currency) {
  if (room_ == nullptr || purchase_.IsRunning()) return;
  (currency == CurrencyTypes::Gems ? gemPurchaseButton_ : coinPurchaseButton_).Interactable = false;
  // The floor number is passed by value, so the routine still names the floor that was paid for if
  // Init changes room_ during the waits.
  purchase_ = host_.Start(PurchaseSequence(room_->Floor()));
}

// Lasts 10 x 0.03 s of flashing plus the final 0.1 s, 0.4 s in all, before the purchase is
// announced.
brindle::Routine RoomUI::PurchaseSequence(int floor) {
  // The price was charged just before: it is saved only with the floor it buys.
  const auto hold = progress_.HoldSaves();
  purchasePanelShown_ = false;
  for (int step = 1; step <= 10; ++step) {
    co_await brindle::WaitForSecondsRealtime(PurchaseFlashStep);
    // Odd steps show the outline and even steps hide it: five flashes, ending hidden at step 10.
    outlineShown_ = step % 2 == 1;
  }
  co_await brindle::WaitForSecondsRealtime(PurchaseFinalWait);
  // The listeners retype the floor (and may re-initialise this overlay): read what it needs first.
  CruiseController* cruises = &cruises_;
  const EconomyManager* economy = &economy_;
  // A paid floor is announced as Commercial whichever currency was used.
  events_.FloorPurchased.InvokeIsolated(floor, RoomCategory::Commercial);
  // The new floor's happiness cost is negated because AddHappiness takes a change: a reduction of
  // 5 is passed as -5.
  if (cruises != nullptr && economy != nullptr) cruises->AddHappiness(nullptr, -economy->HappinessReducedFromNewFloor());
}

void RoomUI::SetBlocker(bool block) {
  // The level button hides while the blocker shows (it reads the blocker); the lift refreshes the offer.
  blocker_.Set(block, [this] { SetViewByState(); });
}

void RoomUI::OnBeginDrag() { dragging_ = true; }

void RoomUI::OnDrag(brindle::Vec2 delta) { events_.OnRoomDragged.Invoke(delta); }

void RoomUI::OnEndDrag(brindle::Vec2 delta) {
  // Cleared before the event, so a listener that reads IsDragging already sees the drag as over.
  dragging_ = false;
  events_.OnRoomEndDrag.Invoke(delta);
}

void RoomUI::OnPointerTap() {
  // A tap that arrives during a drag belongs to the drag and must not open the room.
  if (dragging_) return;
  events_.RoomClicked.Invoke(room_);
}

void RoomUI::SetTypeCommercial() {
  // Goes straight to the event, so the flashes and the happiness reduction of PurchaseSequence
  // don't happen here.
  if (room_ != nullptr) events_.FloorPurchased.InvokeIsolated(room_->Floor(), RoomCategory::Commercial);
}

void RoomUI::SetTypeFun() {
  if (room_ != nullptr) events_.FloorPurchased.InvokeIsolated(room_->Floor(), RoomCategory::Happiness);
}

}  // namespace lido
