/*
 * Drives the upgrade panel of a room or the elevator: what it shows, what the chosen number of
 * levels costs and how its level bar moves. ShowOnRoom and ShowOnElevator set the target, its
 * floor record and its floor number, and the texts, prices and rows are worked out from these on
 * request. Changes of gold and of the chosen power meet in SelectPower and SetLevelProgression,
 * which restart the bar's preview. Close hides the panel after a delay and keeps the target, while
 * DropTarget lets go of it at once when the ship changes.
 */
#include "game/shared/game_events.h"
#include "game/ui/room_profile.h"

#include <algorithm>

#include "core/brindle/fast_tween.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/shared/presentation_queue.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/i_upgradeable.h"
#include "game/structures/room.h"

namespace lido {

namespace {

std::string LvlText(int level) { return "Lvl " + std::to_string(level); }

}  // namespace

RoomProfile::RoomProfile(brindle::FrameLoop& frames, MetaModel& meta, EconomyManager& economy, PlayerProgress& progress,
                         const CruiseShip& ship, CruiseController& cruises, PresentationQueue& presentation,
                         GameEvents& events)
    : meta_(meta), economy_(economy), progress_(progress), ship_(ship), cruises_(cruises), presentation_(presentation),
      events_(events), host_(frames) {
  upgradesMeta_ = &meta_.UpgradesMeta;
  for (std::size_t i = 0; i < powerButtons_.size(); ++i) {
    powerButtons_[i].SetPresentation(&presentation_);
    powerButtons_[i].Start();
    // The array index is the enum value, here as in PowerButton and SelectPower, so the order of
    // UpgradePower and of the buttons must stay the same.
    const auto power = static_cast<UpgradePower>(i);
    clicks_.push_back(powerButtons_[i].Clicked.Subscribe([this, power] { SelectPower(power); }, "RoomProfile", "SelectPower"));
  }
  upgradeButton_.SetPresentation(&presentation_);
  upgradeButton_.Start();
  closeButton_.SetPresentation(&presentation_);
  clicks_.push_back(closeButton_.Clicked.Subscribe([this] { Close(); }, "RoomProfile", "Close"));
  goldChanged_ =
      progress_.GoldChanged.Subscribe([this](double, double) { WalletRefresh(); }, "RoomProfile", "WalletRefresh");
  // The shown ship's rooms are rebuilt on a switch: the panel lets go of them.
  shipSelected_ = progress_.ShipSelected.Subscribe([this](int) { DropTarget(); }, "RoomProfile", "OnShipSelected");
}

RoomProfile::~RoomProfile() = default;

// --- Opening and closing ---

void RoomProfile::ShowOnRoom(Room* room, IUpgradeable* upgradeable) {
  if (upgradeable == nullptr || !CanShowOnRoom(room)) return;
  // CanShowOnRoom compares the expected target with the room and this line compares it with the
  // upgradeable, so while a target is expected both arguments must be that object.
  if (expectedUpgradable_ != nullptr && expectedUpgradable_ != upgradeable) return;
  const auto& progress = &progress_;

  // A reopening cancels the hide still pending from a close.
  host_.Stop(hide_);
  upgradeable_ = upgradeable;
  room_ = room;
  roomData_ = room->RoomData();
  floorProgression_ = upgradeable->GetFloorProgression();
  floor_ = upgradeable->GetFloor();
  // The lambda holds the bare room pointer, which is why DropTarget has to replace it before the
  // room is gone.
  FollowHolder([room] { return room->Position(); });
  // The offset is half the room's height: a room 3 units high gives 1.5.
  offset = brindle::Vec3{0.0f, room->RoomSize().y * 0.5f, 0.0f};
  snapToFront = true;
  scaleToOffset = 0.0f;

  const RoomCategory c = Category();
  // The target, record and floor must be set by now, as the price of a level depends on them. This
  // call drops a power kept from the last target if this one cannot afford it; x1 is then asked
  // for below.
  WalletRefresh();
  windowHeight_ = room->RoomSize().y;
  SelectPower(UpgradePower::x1);
  powerButtonsShown_ = OffersPowers(c);
  const bool didCruiseStart =
      progress != nullptr && progress->TutorialProgress != nullptr && progress->TutorialProgress->DidCruiseStart;
  prizeIconShown_ = didCruiseStart && c != RoomCategory::Happiness;
  CategoryAttributes();
  titleIcon_ = meta_.StylingMeta.TitleIconOf(c);
  OpenAnimation();
}

void RoomProfile::ShowOnElevator(IUpgradeable* elevator) {
  if (!CanShowOnElevator(elevator)) return;

  host_.Stop(hide_);
  upgradeable_ = elevator;
  // No room: every boost the panel reads from a room is 1 here.
  room_ = nullptr;
  float elevatorX = 0.0f;
  float elevatorWidth = 0.0f;
  const float floorHeight = ship_.FloorHeight();
  if (const Elevator* shaft = ship_.Elevator()) {
    elevatorX = shaft->LocalPosition().x;
    elevatorWidth = shaft->Width();
  }
  const float cameraY = MainCameraY ? MainCameraY() : 0.0f;
  // Half the shaft's width and half the window's are added to the shaft's x, so the two sit side
  // by side. With x at 0, a shaft 2 wide and a window 4 wide, the panel's centre is at 3 and its
  // left edge at 1.
  PlaceAt({elevatorX + elevatorWidth / 2.0f + WindowWidth / 2.0f, cameraY + elevatorPanelOffset, 0.0f});
  roomData_ = meta_.RoomsMeta.FirstRoomOf(RoomCategory::Elevator);
  floorProgression_.reset();
  // The selected ship's record is preferred; the elevator's own is used when there is no ship
  // progress or it has no elevator record.
  if (const auto ship = progress_.GetSelectedShipProgress()) floorProgression_ = ship->Elevator;
  if (floorProgression_ == nullptr) floorProgression_ = elevator->GetFloorProgression();
  floor_ = 1;

  WalletRefresh();
  windowHeight_ = floorHeight - 0.3f;
  upgradeObjectsShown_ = true;
  happinessEventsShown_ = false;
  bottomPanelShown_ = true;
  SelectPower(UpgradePower::x1);
  powerButtonsShown_ = true;
  const auto& progress = &progress_;
  prizeIconShown_ = progress != nullptr && progress->TutorialProgress != nullptr && progress->TutorialProgress->DidCruiseStart;
  titleIcon_ = meta_.StylingMeta.TitleIconOf(RoomCategory::Elevator);
  OpenAnimation();
}

// Missing tutorial progress counts as the step not being done, which keeps happiness rooms shut. A
// room without data, or one in the middle of a happiness event, is refused as well.
bool RoomProfile::CanShowOnRoom(const Room* room) const {
  if (room == nullptr) return false;
  const auto& progress = &progress_;
  const bool didSecondFloor = progress != nullptr && progress->TutorialProgress != nullptr &&
                              progress->TutorialProgress->DidSecondCommecialFloor;
  if (room->Category() == RoomCategory::Happiness && !didSecondFloor) return false;
  if (expectedUpgradable_ != nullptr && expectedUpgradable_ != room) return false;
  return room->RoomData() != nullptr && !room->IsInHappinessEvent();
}

bool RoomProfile::CanShowOnElevator(const IUpgradeable* elevator) const {
  return elevator != nullptr && (expectedUpgradable_ == nullptr || expectedUpgradable_ == elevator);
}

void RoomProfile::CelebrateMilestone() {
  ++milestonesAwarded_;
  host_.Start(PrizePulse());
}

void RoomProfile::OpenAnimation() {
  // The flag is set before ProfileOpened, so its handlers already find the panel shown.
  shown_ = true;
  presentation_.Push({"trigger", "RoomProfile.Show", 0.0});
  events_.ProfileOpened.Invoke();
}

void RoomProfile::Close() {
  // Everything running is stopped before the hide is started; the other way round the hide would
  // be stopped too. The panel still counts as shown until the delay ends, although ProfileClosed
  // is raised at once.
  host_.StopAll();
  events_.ProfileClosed.Invoke();
  presentation_.Push({"trigger", "RoomProfile.Hide", 0.0});
  hide_ = host_.Start(HideAfterDelay());
}

brindle::Routine RoomProfile::HideAfterDelay() {
  co_await brindle::WaitForSecondsRealtime(HideDelay);
  // The preview tween starts from this value, so clearing it makes the bar grow from empty at the
  // next opening.
  expectedFill_ = 0.0f;
  shown_ = false;
}

void RoomProfile::DropTarget() {
  // This also cancels a hide still waiting from Close. ProfileClosed goes out before the pointers
  // are cleared, so its handlers can still ask about the target.
  host_.StopAll();
  if (shown_) events_.ProfileClosed.Invoke();
  shown_ = false;
  expectedFill_ = 0.0f;
  upgradeable_ = nullptr;
  room_ = nullptr;
  roomData_ = nullptr;
  floorProgression_.reset();
  eventBars_.clear();
  FollowHolder(nullptr);
}

// --- Arithmetic ---

RoomCategory RoomProfile::Category() const {
  return upgradeable_ != nullptr ? upgradeable_->GetRoomCategory() : RoomCategory::Commercial;
}

float RoomProfile::RoomBoost(BoostableUpgradeTypes type) const {
  return room_ != nullptr ? room_->GetExpertMultiplier(type) : 1.0f;
}

UpgradeSubject RoomProfile::Subject() const {
  UpgradeSubject subject;
  subject.Category = Category();
  subject.Floor = floor_;
  subject.Level = RoomLevel();
  // The elevator has no room, so its subject keeps the default discount.
  if (room_ != nullptr) subject.Discount = RoomBoost(BoostableUpgradeTypes::UpgradeDiscount);
  return subject;
}

int RoomProfile::AffordableCount() const {
  if (upgradeable_ == nullptr) return 0;
  return upgrade_rules::AffordableCount(economy_, Subject(), progress_.Coins);
}

int RoomProfile::AmountOf(UpgradePower power) const {
  // The affordable count is worked out for MAX alone; a fixed power passes 0 in its place.
  return upgrade_rules::LevelsOf(power, power == UpgradePower::MAX ? AffordableCount() : 0);
}

double RoomProfile::GetMultiplePurchasePrice(int levels) const {
  return upgrade_rules::PriceOfLevels(economy_, Subject(), levels);
}

bool RoomProfile::PowerAvailable(UpgradePower power) const {
  return upgrade_rules::PowerAvailable(power, AffordableCount());
}

bool RoomProfile::UpgradeAvailable() const {
  // Coins equal to the price are enough.
  return UpgradePrice() <= progress_.Coins;
}

AvailabilityButton& RoomProfile::GetUpgradeButton() {
  // Availability is brought up to date whenever the button is fetched, so a caller sees the state
  // for the present coins. Without a target the last state stays.
  if (upgradeable_ != nullptr) upgradeButton_.SetAvailable(UpgradeAvailable());
  return upgradeButton_;
}

AvailabilityButton& RoomProfile::PowerButton(UpgradePower power) {
  AvailabilityButton& button = powerButtons_[static_cast<std::size_t>(power)];
  if (upgradeable_ != nullptr) button.SetAvailable(PowerAvailable(power));
  return button;
}

// --- What the panel shows ---

int RoomProfile::RoomLevel() const { return floorProgression_ != nullptr ? floorProgression_->Level : 1; }

int RoomProfile::RoomNextMilestone() const {
  if (upgradeable_ == nullptr) return 0;
  return economy_.GetUpgradeMilesoneRangeByRoomLevel(Category(), RoomLevel());
}

double RoomProfile::UpgradePrice() const {
  if (upgradeable_ == nullptr) return 0.0;
  // MAX can come to no levels when the coins are short; the panel then prices one level instead of
  // none.
  return GetMultiplePurchasePrice(std::max(1, AmountOf(currentPower_)));
}

std::string RoomProfile::PriceText() const { return EconomyUtils::BigNumberToString(UpgradePrice(), "N0"); }

std::string RoomProfile::NameText() const { return roomData_ != nullptr ? roomData_->Name : std::string(); }

bool RoomProfile::InfoAreaShown() const { return Category() != RoomCategory::Happiness; }

std::string RoomProfile::ServiceNameText() const {
  switch (Category()) {
    case RoomCategory::Bank: return "Income /s";
    case RoomCategory::Residential: return "Total Capacity";
    case RoomCategory::Commercial:
    case RoomCategory::Elevator: return "Coins /s";
    case RoomCategory::Happiness: break;
  }
  return {};
}

std::string RoomProfile::ServiceValueText() const {
  const EconomyManager* economy = &economy_;
  if (economy == nullptr || upgradeable_ == nullptr) return {};
  const RoomCategory c = Category();
  const int level = RoomLevel();
  // Kept as a lambda so that revenue is worked out only for the categories that show it.
  const auto coinsPerSecond = [&] {
    return economy->GetFloorRevenue(c, level, floor_, RoomBoost(BoostableUpgradeTypes::DeckIncome));
  };
  double value = 0.0;
  switch (c) {
    case RoomCategory::Bank:
      value = static_cast<double>(RoomBoost(BoostableUpgradeTypes::TotalShipIncome)) * coinsPerSecond();
      break;
    case RoomCategory::Residential:
      value = economy->GetParameterValue(RoomCategory::Residential, UpgradeTypes::TotalGuests, level, floor_);
      break;
    case RoomCategory::Commercial: value = coinsPerSecond(); break;
    case RoomCategory::Happiness: return {};
    case RoomCategory::Elevator:
      value = static_cast<double>(RoomBoost(BoostableUpgradeTypes::ElevatorSpeed)) *
              economy->GetFloorRevenue(RoomCategory::Elevator, level, 1, 1.0f);
      break;
  }
  return EconomyUtils::BigNumberToString(value, "N0");
}

std::vector<UpgradeParameterBar> RoomProfile::ParameterRows() const {
  std::vector<UpgradeParameterBar> rows;
  const EconomyManager* economy = &economy_;
  if (upgradesMeta_ == nullptr || economy == nullptr || upgradeable_ == nullptr) return rows;
  const RoomCategory c = Category();
  const int level = RoomLevel();
  const int nextLevel = upgrade_rules::LevelAfter(level, AmountOf(currentPower_));
  for (const UpgradeParameter& parameter : upgradesMeta_->ParametersOf(c)) {
    // One multiplier applies to both values, so the change is boosted as well: 10 and 12 at 1.5
    // become 15 and 18, a change of 3.
    const double m = room_ != nullptr ? static_cast<double>(room_->GetExpertMultiplierOnUpgradeType(parameter.UpgradeType)) : 1.0;
    const double now = economy->GetParameterValue(c, parameter.UpgradeType, level, floor_) * m;
    const double next = economy->GetParameterValue(c, parameter.UpgradeType, nextLevel, floor_) * m;
    const double change = next - now;
    const char* format = parameter.IsCurrency ? "N0" : "N2";
    UpgradeParameterBar row;
    row.Icon = parameter.Icon;
    row.NameText = parameter.Name;
    row.CurrentValueText = EconomyUtils::BigNumberToString(now, format);
    row.CurrentValueCoinIconShown = parameter.IsCurrency;
    row.NextValueCoinIconShown = parameter.IsCurrency;
    // Both sides come from the same calculation, so a parameter that does not grow gives exactly 0
    // and is shown as a dash without the coin.
    if (change == 0.0) {
      row.ChangeText = "-";
      row.NextValueCoinIconShown = false;
    } else {
      row.ChangeText = (change > 0.0 ? "+" : "") + EconomyUtils::BigNumberToString(change, format);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// --- The level bar ---

bool RoomProfile::ShowsHappiness() const {
  // This goes by the text in the floor record, while Category asks the target itself. Without a
  // record the answer is no.
  return floorProgression_ != nullptr && floorProgression_->RoomCategory == "Happiness";
}

bool RoomProfile::MilestoneTextsShown() const { return !ShowsHappiness(); }

float RoomProfile::Band::FillAt(int level) const {
  const float span = static_cast<float>(next - prev);
  // In a band from 10 to 25, level 16 gives 1 - 9 / 15 = 0.4. A level past the band gives more
  // than 1, and a band of no width counts as full instead of dividing by zero.
  return span != 0.0f ? 1.0f - static_cast<float>(next - level) / span : 1.0f;
}

RoomProfile::Band RoomProfile::BandOf(int level) const {
  const EconomyManager* economy = &economy_;
  if (economy == nullptr) return {};
  const RoomCategory c = Category();
  Band band;
  band.next = economy->GetUpgradeMilesoneRangeByRoomLevel(c, level);
  // The lower end is the milestone one index before that of the level.
  band.prev = economy->GetUpgradeMilestoneByMilestoneIndex(c, economy->GetMilestoneIndexOfRoomLevel(c, level) - 1);
  return band;
}

std::string RoomProfile::MilestoneLowText() const {
  // The label names the first level inside the band: a previous milestone of 10 reads "Lvl 11".
  return ShowsHappiness() || upgradeable_ == nullptr ? std::string() : LvlText(BandOf(RoomLevel()).prev + 1);
}

std::string RoomProfile::MilestoneHighText() const {
  return ShowsHappiness() || upgradeable_ == nullptr ? std::string() : LvlText(BandOf(RoomLevel()).next);
}

std::string RoomProfile::BarMiddleText() const {
  if (upgradeable_ == nullptr) return {};
  if (!ShowsHappiness()) return LvlText(RoomLevel());
  const auto cruise = cruises_.CurrentCruise();
  if (cruise == nullptr) return {};
  return EconomyUtils::BigNumberToString(cruise->HappinessGathered, "N0") + "/" +
         EconomyUtils::BigNumberToString(cruise->HappinessRequirement, "N0");
}

float RoomProfile::LevelFill() const {
  if (upgradeable_ == nullptr) return 0.0f;
  if (!ShowsHappiness()) return BandOf(RoomLevel()).FillAt(RoomLevel());
  const auto cruise = cruises_.CurrentCruise();
  // Written as a negation so that NaN is turned away along with zero and negative requirements,
  // before the division.
  if (cruise == nullptr || !(cruise->HappinessRequirement > 0.0f)) return 0.0f;
  return cruise->HappinessGathered / cruise->HappinessRequirement;
}

float RoomProfile::ExpectedTarget() const {
  const int level = RoomLevel();
  // The band stays that of the present level even if the purchase crosses a milestone. In a band
  // from 10 to 25, reaching level 30 gives 1 + 5 / 15, about 1.33.
  return BandOf(level).FillAt(upgrade_rules::LevelAfter(level, AmountOf(currentPower_)));
}

void RoomProfile::SetLevelProgression() {
  if (upgradeable_ == nullptr || ShowsHappiness()) return;
  expectedTarget_ = ExpectedTarget();
  // The running tween is stopped first, or two would write the same fill. The new one starts from
  // wherever the bar stands, so a change of choice midway does not make it jump.
  host_.Stop(expectedFillTween_);
  expectedFillTween_ = host_.Start(brindle::FastTween::Tween(
      expectedFill_, expectedTarget_, ExpectedFillTime, false, [this](float f) { expectedFill_ = f; },
      brindle::TweenEases::EaseType::easeInOutQuad));
}

// --- Choices ---

void RoomProfile::WalletRefresh() {
  if (upgradeable_ == nullptr) return;
  if (!PowerAvailable(currentPower_)) {
    // Availability is ignored because x1 itself may be out of reach; a plain call could be refused
    // and leave the old power selected. SelectPower also restarts the preview, so nothing more is
    // needed here.
    SelectPower(UpgradePower::x1, true);
    return;
  }
  // The preview restarts only when its goal moves, as when more coins let MAX reach a higher
  // level. Otherwise each change of gold would restart the tween.
  if (shown_ && ExpectedTarget() != expectedTarget_) SetLevelProgression();
}

void RoomProfile::SelectPower(UpgradePower power, bool ignoreAvailability) {
  if (!ignoreAvailability && !PowerAvailable(power)) return;
  currentPower_ = power;
  for (std::size_t i = 0; i < powerButtons_.size(); ++i) {
    const auto each = static_cast<UpgradePower>(i);
    // The buttons are all updated, not just the chosen one, so the earlier choice loses its mark
    // and each shows whether it can be afforded now.
    if (upgradeable_ != nullptr) powerButtons_[i].SetAvailable(PowerAvailable(each));
    powerButtons_[i].SetSelected(each == power);
  }
  SetLevelProgression();
}

void RoomProfile::CategoryAttributes() {
  const RoomCategory c = Category();
  upgradeObjectsShown_ = OffersUpgrade(c);
  happinessEventsShown_ = c == RoomCategory::Happiness;
  if (c != RoomCategory::Happiness) {
    bottomPanelShown_ = true;
    return;
  }
  // Listing comes first because it may also generate the cruise's event prices.
  ListHappinessEvents();
  const auto cruise = cruises_.CurrentCruise();
  // Without a cruise there is nothing to buy.
  bottomPanelShown_ = cruise != nullptr && cruise->HappinessGathered < cruise->HappinessRequirement;
}

void RoomProfile::ListHappinessEvents() {
  if (!eventBars_.empty()) {
    // The bars are kept between openings until DropTarget empties the list; a later opening only
    // refreshes their purchase buttons.
    for (auto& bar : eventBars_) bar->RefreshPurchaseButton();
    return;
  }
  eventBars_.clear();
  const auto cruise = cruises_.CurrentCruise();
  // Prices are generated before the bars are made, and only when the cruise has none yet.
  if (cruise != nullptr && cruise->EventCosts.empty()) cruises_.GeneratePricingForCurrentCruise();
  if (!EventBarFactory) return;
  for (const HappinessEventMeta& event : meta_.EventsMeta.Events)
    if (auto bar = EventBarFactory(event, room_)) eventBars_.push_back(std::move(bar));
}

// --- Milestone prize ---

brindle::Routine RoomProfile::PrizePulse() {
  // The two tweens are awaited in turn, so the icon is back at its normal scale before the
  // particles are pushed, after twice PrizePulseTime.
  co_await brindle::FastTween::Tween(1.0f, 1.5f, PrizePulseTime, false, [this](float s) { prizeIconScale_ = s; },
                                     brindle::TweenEases::EaseType::easeOutElastic);
  co_await brindle::FastTween::Tween(1.5f, 1.0f, PrizePulseTime, false, [this](float s) { prizeIconScale_ = s; },
                                     brindle::TweenEases::EaseType::easeOutElastic);
  presentation_.Push({"particles", "RoomProfile.Milestone", 0.0});
}

}  // namespace lido
