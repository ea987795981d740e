#include "game/ui/room_profile.h"

#include <algorithm>
#include <limits>

#include "core/brindle/fast_tween.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"
#include "game/entities/require_service.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/scene/presentation_queue.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/i_upgradeable.h"
#include "game/structures/room.h"
#include "game/ui/ui_notice.h"

namespace lido {

namespace {

std::string LvlText(int level) { return "Lvl " + std::to_string(level); }

}  // namespace

RoomProfile::RoomProfile(const Services& services)
    : services_(services), host_(RequireService(services.Frames, "RoomProfile", "Frames")) {
  if (services_.Meta != nullptr)
    upgradesMeta_ = &services_.Meta->UpgradesMeta;
  else if (services_.Economy != nullptr)
    upgradesMeta_ = &services_.Economy->upgradesMeta();
  for (std::size_t i = 0; i < powerButtons_.size(); ++i) {
    powerButtons_[i].SetPresentation(services_.Presentation);
    powerButtons_[i].Start();
    const auto power = static_cast<UpgradePower>(i);
    clicks_.push_back(powerButtons_[i].Clicked.Subscribe([this, power] { SelectPower(power); }, "RoomProfile", "SelectPower"));
  }
  upgradeButton_.SetPresentation(services_.Presentation);
  upgradeButton_.Start();
  closeButton_.SetPresentation(services_.Presentation);
  clicks_.push_back(upgradeButton_.Clicked.Subscribe([this] { OnUpgradeClicked(); }, "RoomProfile", "OnUpgrade"));
  clicks_.push_back(closeButton_.Clicked.Subscribe([this] { Close(); }, "RoomProfile", "Close"));
  if (services_.Progress != nullptr) {
    goldChanged_ = services_.Progress->GoldChanged.Subscribe([this](double, double) { WalletRefresh(); }, "RoomProfile",
                                                             "WalletRefresh");
    // The shown ship's rooms are rebuilt on a switch: the panel lets go of them.
    shipSelected_ = services_.Progress->ShipSelected.Subscribe([this](int) { DropTarget(); }, "RoomProfile", "OnShipSelected");
  }
}

RoomProfile::~RoomProfile() = default;

// --- Opening and closing ---

void RoomProfile::ShowOnRoom(Room* room, IUpgradeable* upgradeable) {
  if (room == nullptr || upgradeable == nullptr) return;
  const auto& progress = services_.Progress;
  const bool didSecondFloor = progress != nullptr && progress->TutorialProgress != nullptr &&
                              progress->TutorialProgress->DidSecondCommecialFloor;
  if (room->Category() == RoomCategory::Happiness && !didSecondFloor) return;
  if (expectedUpgradable_ != nullptr && expectedUpgradable_ != upgradeable) return;
  if (room->RoomData() == nullptr || room->IsInHappinessEvent()) return;

  // A reopening cancels the hide still pending from a close.
  host_.Stop(hide_);
  upgradeable_ = upgradeable;
  room_ = room;
  roomData_ = room->RoomData();
  floorProgression_ = upgradeable->GetFloorProgression();
  floor_ = upgradeable->GetFloor();
  FollowHolder([room] { return room->Position(); });
  offset = brindle::Vec3{0.0f, room->RoomSize().y * 0.5f, 0.0f};
  snapToFront = true;
  scaleToOffset = 0.0f;

  const RoomCategory c = Category();
  RefreshEverything();
  windowHeight_ = room->RoomSize().y;
  SelectPower(UpgradePower::x1);
  powerButtonsShown_ = c != RoomCategory::Residential;
  const bool didCruiseStart =
      progress != nullptr && progress->TutorialProgress != nullptr && progress->TutorialProgress->DidCruiseStart;
  prizeIconShown_ = didCruiseStart && c != RoomCategory::Happiness;
  CategoryAttributes();
  if (services_.Meta != nullptr) titleIcon_ = services_.Meta->StylingMeta.TitleIconOf(c);
  OpenAnimation();
}

void RoomProfile::ShowOnElevator(IUpgradeable* elevator) {
  if (elevator == nullptr) return;
  if (expectedUpgradable_ != nullptr && expectedUpgradable_ != elevator) return;

  host_.Stop(hide_);
  upgradeable_ = elevator;
  // No room: every boost the panel reads from a room is 1 here.
  room_ = nullptr;
  float elevatorX = 0.0f;
  float elevatorWidth = 0.0f;
  float floorHeight = 3.0f;
  if (services_.Ship != nullptr) {
    floorHeight = services_.Ship->FloorHeight();
    if (const Elevator* shaft = services_.Ship->Elevator()) {
      elevatorX = shaft->LocalPosition().x;
      elevatorWidth = shaft->Width();
    }
  }
  const float cameraY = MainCameraY ? MainCameraY() : 0.0f;
  PlaceAt({elevatorX + elevatorWidth / 2.0f + WindowWidth / 2.0f, cameraY + elevatorPanelOffset, 0.0f});
  roomData_ = services_.Meta != nullptr ? services_.Meta->RoomsMeta.FirstRoomOf(RoomCategory::Elevator) : nullptr;
  floorProgression_.reset();
  if (services_.Progress != nullptr)
    if (const auto ship = services_.Progress->GetSelectedShipProgress()) floorProgression_ = ship->Elevator;
  if (floorProgression_ == nullptr) floorProgression_ = elevator->GetFloorProgression();
  floor_ = 1;

  RefreshEverything();
  windowHeight_ = floorHeight - 0.3f;
  upgradeObjectsShown_ = true;
  happinessEventsShown_ = false;
  bottomPanelShown_ = true;
  infoAreaShown_ = true;
  SelectPower(UpgradePower::x1);
  powerButtonsShown_ = true;
  const auto& progress = services_.Progress;
  prizeIconShown_ = progress != nullptr && progress->TutorialProgress != nullptr && progress->TutorialProgress->DidCruiseStart;
  if (services_.Meta != nullptr) titleIcon_ = services_.Meta->StylingMeta.TitleIconOf(RoomCategory::Elevator);
  OpenAnimation();
}

void RoomProfile::OpenAnimation() {
  shown_ = true;
  if (services_.Presentation != nullptr) services_.Presentation->Push({"trigger", "RoomProfile.Show", 0.0});
  ProfileOpened.Invoke();
}

void RoomProfile::Close() {
  host_.StopAll();
  ProfileClosed.Invoke();
  if (services_.Presentation != nullptr) services_.Presentation->Push({"trigger", "RoomProfile.Hide", 0.0});
  hide_ = host_.Start(HideAfterDelay());
}

brindle::Routine RoomProfile::HideAfterDelay() {
  co_await brindle::WaitForSecondsRealtime(HideDelay);
  expectedFill_ = 0.0f;
  shown_ = false;
}

void RoomProfile::DropTarget() {
  host_.StopAll();
  if (shown_) ProfileClosed.Invoke();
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

double RoomProfile::Discounted(double price) const {
  const float d = RoomBoost(BoostableUpgradeTypes::UpgradeDiscount);
  if (room_ == nullptr || d == 1.0f || services_.Economy == nullptr) return price;
  return services_.Economy->ApplyDiscount(price, d);
}

double RoomProfile::PriceOfLevel(int level) const {
  // No amount of coins buys a level past the highest, so no value past it is ever reached.
  if (level > kMaxRoomLevel) return std::numeric_limits<double>::infinity();
  return services_.Economy != nullptr ? services_.Economy->GetFloorUpgradePrice(Category(), floor_, level) : 0.0;
}

int RoomProfile::AffordableCount() const {
  if (services_.Progress == nullptr || upgradeable_ == nullptr) return 0;
  double coins = services_.Progress->Coins;
  for (int j = 1; j <= MaxAffordableLevels; ++j) {
    coins -= Discounted(PriceOfLevel(roomLevel_ + j));
    // Written so that a price that is not a number also stops the walk.
    if (!(coins > 0.0)) return j - 1;
  }
  return MaxAffordableLevels;
}

int RoomProfile::AmountOf(UpgradePower power) const {
  switch (power) {
    case UpgradePower::x1: return 1;
    case UpgradePower::x10: return 10;
    case UpgradePower::x50: return 50;
    case UpgradePower::MAX: return AffordableCount();
  }
  return 1;
}

double RoomProfile::GetMultiplePurchasePrice(int levels) const {
  double sum = 0.0;
  for (int j = 1; j <= levels; ++j) sum += PriceOfLevel(roomLevel_ + j);
  return Discounted(sum);
}

// --- Refreshes ---

void RoomProfile::RefreshEverything() {
  if (upgradeable_ == nullptr) return;
  roomLevel_ = floorProgression_ != nullptr ? floorProgression_->Level : 1;
  nameText_ = roomData_ != nullptr ? roomData_->Name : std::string();
  InfoLine();
  SetLevelProgression();
  ParameterRowsRefresh();
  WalletRefresh();
}

void RoomProfile::InfoLine() {
  const EconomyManager* economy = services_.Economy;
  if (economy == nullptr) return;
  const RoomCategory c = Category();
  const auto coinsPerSecond = [&] {
    return economy->GetFloorRevenue(c, roomLevel_, floor_, RoomBoost(BoostableUpgradeTypes::DeckIncome));
  };
  infoAreaShown_ = true;
  double value = 0.0;
  switch (c) {
    case RoomCategory::Bank:
      serviceNameText_ = "Income /s";
      value = static_cast<double>(RoomBoost(BoostableUpgradeTypes::TotalShipIncome)) * coinsPerSecond();
      break;
    case RoomCategory::Residential:
      serviceNameText_ = "Total Capacity";
      value = economy->GetParameterValue(RoomCategory::Residential, UpgradeTypes::TotalGuests, roomLevel_, floor_);
      break;
    case RoomCategory::Commercial:
      serviceNameText_ = "Coins /s";
      value = coinsPerSecond();
      break;
    case RoomCategory::Happiness:
      infoAreaShown_ = false;
      return;
    case RoomCategory::Elevator:
      serviceNameText_ = "Coins /s";
      value = static_cast<double>(RoomBoost(BoostableUpgradeTypes::ElevatorSpeed)) *
              economy->GetFloorRevenue(RoomCategory::Elevator, roomLevel_, 1, 1.0f);
      break;
  }
  serviceValueText_ = EconomyUtils::BigNumberToString(value, "N0");
}

void RoomProfile::WalletRefresh() {
  if (upgradeable_ == nullptr) return;
  if (floorProgression_ != nullptr) roomLevel_ = floorProgression_->Level;
  const int k = AffordableCount();
  PowerButton(UpgradePower::x1).SetAvailable(k > 0);
  PowerButton(UpgradePower::x10).SetAvailable(k >= 10);
  PowerButton(UpgradePower::x50).SetAvailable(k >= 50);
  PowerButton(UpgradePower::MAX).SetAvailable(k >= 2);
  if (!PowerButton(currentPower_).IsAvailable()) SelectPower(UpgradePower::x1, true);
  UpgradeButtonUpdate();
}

void RoomProfile::UpgradeButtonUpdate() {
  const int amount = AmountOf(currentPower_);
  upgradePrice_ = GetMultiplePurchasePrice(std::max(1, amount));
  const double coins = services_.Progress != nullptr ? services_.Progress->Coins : 0.0;
  upgradeButton_.SetAvailable(upgradePrice_ <= coins);
  priceText_ = EconomyUtils::BigNumberToString(upgradePrice_, "N0");
  if (services_.Economy != nullptr)
    roomNextMilestone_ = services_.Economy->GetUpgradeMilesoneRangeByRoomLevel(Category(), roomLevel_);
}

void RoomProfile::SelectPower(UpgradePower power, bool ignoreAvailability) {
  if (!ignoreAvailability && !PowerButton(power).IsAvailable()) return;
  for (std::size_t i = 0; i < powerButtons_.size(); ++i) powerButtons_[i].SetSelected(static_cast<UpgradePower>(i) == power);
  currentPower_ = power;
  if (upgradeable_ == nullptr) return;
  UpgradeButtonUpdate();
  SetLevelProgression();
  ParameterRowsRefresh();
}

void RoomProfile::ParameterRowsRefresh() {
  rows_.clear();
  const EconomyManager* economy = services_.Economy;
  if (upgradesMeta_ == nullptr || economy == nullptr || upgradeable_ == nullptr) return;
  const RoomCategory c = Category();
  const int nextLevel = roomLevel_ + AmountOf(currentPower_);
  for (const UpgradeParameter& parameter : upgradesMeta_->ParametersOf(c)) {
    const double m = room_ != nullptr ? static_cast<double>(room_->GetExpertMultiplierOnUpgradeType(parameter.UpgradeType)) : 1.0;
    const double now = economy->GetParameterValue(c, parameter.UpgradeType, roomLevel_, floor_) * m;
    const double next = economy->GetParameterValue(c, parameter.UpgradeType, nextLevel, floor_) * m;
    const double change = next - now;
    const char* format = parameter.IsCurrency ? "N0" : "N2";
    UpgradeParameterBar row;
    row.Icon = parameter.Icon;
    row.NameText = parameter.Name;
    row.CurrentValueText = EconomyUtils::BigNumberToString(now, format);
    row.CurrentValueCoinIconShown = parameter.IsCurrency;
    row.NextValueCoinIconShown = parameter.IsCurrency;
    if (change == 0.0) {
      row.ChangeText = "-";
      row.NextValueCoinIconShown = false;
    } else {
      row.ChangeText = (change > 0.0 ? "+" : "") + EconomyUtils::BigNumberToString(change, format);
    }
    rows_.push_back(std::move(row));
  }
}

void RoomProfile::SetLevelProgression() {
  if (upgradeable_ == nullptr) return;
  if (floorProgression_ != nullptr && floorProgression_->RoomCategory == "Happiness") {
    milestoneTextsShown_ = false;
    happinessBarIconShown_ = true;
    const auto cruise = services_.Cruises != nullptr ? services_.Cruises->CurrentCruise() : nullptr;
    if (cruise == nullptr) return;
    const float gathered = cruise->HappinessGathered;
    const float requirement = cruise->HappinessRequirement;
    levelFill_ = requirement > 0.0f ? gathered / requirement : 0.0f;
    barMiddleText_ = EconomyUtils::BigNumberToString(gathered, "N0") + "/" + EconomyUtils::BigNumberToString(requirement, "N0");
    return;
  }
  milestoneTextsShown_ = true;
  happinessBarIconShown_ = false;
  const EconomyManager* economy = services_.Economy;
  if (economy == nullptr) return;
  const RoomCategory c = Category();
  const int next = economy->GetUpgradeMilesoneRangeByRoomLevel(c, roomLevel_);
  const int prev = economy->GetUpgradeMilestoneByMilestoneIndex(c, economy->GetMilestoneIndexOfRoomLevel(c, roomLevel_) - 1);
  milestoneLowText_ = LvlText(prev + 1);
  milestoneHighText_ = LvlText(next);
  barMiddleText_ = LvlText(roomLevel_);
  const float span = static_cast<float>(next - prev);
  const auto fillAt = [&](int level) {
    return span != 0.0f ? 1.0f - static_cast<float>(next - level) / span : 1.0f;
  };
  levelFill_ = fillAt(roomLevel_);
  host_.Stop(expectedFillTween_);
  expectedFillTween_ = host_.Start(brindle::FastTween::Tween(
      expectedFill_, fillAt(roomLevel_ + AmountOf(currentPower_)), ExpectedFillTime, false,
      [this](float f) { expectedFill_ = f; }, brindle::TweenEases::EaseType::easeInOutQuad));
}

void RoomProfile::CategoryAttributes() {
  const RoomCategory c = Category();
  upgradeObjectsShown_ = c != RoomCategory::Happiness;
  happinessEventsShown_ = c == RoomCategory::Happiness;
  if (c != RoomCategory::Happiness) {
    bottomPanelShown_ = true;
    return;
  }
  ListHappinessEvents();
  const auto cruise = services_.Cruises != nullptr ? services_.Cruises->CurrentCruise() : nullptr;
  // Without a cruise there is nothing to buy.
  bottomPanelShown_ = cruise != nullptr && cruise->HappinessGathered < cruise->HappinessRequirement;
}

void RoomProfile::ListHappinessEvents() {
  if (!eventBars_.empty()) {
    for (auto& bar : eventBars_) bar->RefreshPurchaseButton();
    return;
  }
  eventBars_.clear();
  const auto cruise = services_.Cruises != nullptr ? services_.Cruises->CurrentCruise() : nullptr;
  if (cruise != nullptr && cruise->EventCosts.empty()) services_.Cruises->GeneratePricingForCurrentCruise();
  if (!EventBarFactory || services_.Meta == nullptr) return;
  for (const HappinessEventMeta& event : services_.Meta->EventsMeta.Events)
    if (auto bar = EventBarFactory(event, room_)) eventBars_.push_back(std::move(bar));
}

// --- Upgrading ---

void RoomProfile::OnUpgradeClicked() {
  if (upgradeable_ == nullptr || services_.Progress == nullptr) return;
  // The price follows the balance and the level as they are at the tap.
  UpgradeButtonUpdate();
  if (!upgradeButton_.IsAvailable()) {
    ShowNotice(services_, PrompterType::NoCoins);
    return;
  }
  const double price = upgradePrice_;
  const int levels = AmountOf(currentPower_);
  if (levels < 1) return;
  Upgrade(levels);
  services_.Progress->ChangeCoins(-price);
  RefreshEverything();
}

void RoomProfile::Upgrade(int levels) {
  const int newLevel = static_cast<int>(std::min<long long>(static_cast<long long>(roomLevel_) + levels, 2147483647LL));
  upgradeable_->OnUpgrade(newLevel);
  const int oldNextMilestone = roomNextMilestone_;
  roomLevel_ = newLevel;
  if (newLevel < oldNextMilestone) return;
  if (services_.Economy != nullptr)
    roomNextMilestone_ = services_.Economy->GetUpgradeMilesoneRangeByRoomLevel(Category(), newLevel);
  // One gem per tap, however many milestones it passes.
  services_.Progress->ChangeGems(1);
  ++milestonesAwarded_;
  host_.Start(PrizePulse());
}

brindle::Routine RoomProfile::PrizePulse() {
  co_await brindle::FastTween::Tween(1.0f, 1.5f, PrizePulseTime, false, [this](float s) { prizeIconScale_ = s; },
                                     brindle::TweenEases::EaseType::easeOutElastic);
  co_await brindle::FastTween::Tween(1.5f, 1.0f, PrizePulseTime, false, [this](float s) { prizeIconScale_ = s; },
                                     brindle::TweenEases::EaseType::easeOutElastic);
  if (services_.Presentation != nullptr) services_.Presentation->Push({"particles", "RoomProfile.Milestone", 0.0});
}

}  // namespace lido
