// The room panel: what a floor or the elevator earns, its milestones, parameter rows, and the priced upgrade.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/data/color.h"
#include "game/data/enums.h"
#include "game/economy/upgrade_rules.h"
#include "game/ui/availability_button.h"
#include "game/ui/ui_transform_follower_base.h"

namespace lido {

class CruiseController;
class CruiseShip;
class EconomyManager;
class PlayerProgress;
class PresentationQueue;
struct GameEvents;
struct MetaModel;

class FloorProgression;
class IUpgradeable;
class Room;
struct RoomData;
struct UpgradesMeta;
struct HappinessEventMeta;

// One parameter row as drawn.
struct UpgradeParameterBar {
  AssetId Icon;
  std::string NameText;
  std::string CurrentValueText;
  std::string ChangeText;
  bool CurrentValueCoinIconShown = false;
  bool NextValueCoinIconShown = false;
};

// A happiness event bar listed on the happiness deck's panel.
class IHappinessEventBar {
 public:
  virtual ~IHappinessEventBar() = default;
  virtual void RefreshPurchaseButton() = 0;
};
using HappinessEventBarFactory =
    std::function<std::unique_ptr<IHappinessEventBar>(const HappinessEventMeta& event, Room* room)>;

class RoomProfile : public UITransformFollowerBase {
 public:
  static constexpr int MaxAffordableLevels = upgrade_rules::MaxAffordableLevels;
  static constexpr double HideDelay = 0.4;          // real time
  static constexpr float ExpectedFillTime = 0.4f;   // game time
  static constexpr float PrizePulseTime = 0.15f;    // each way

  // The ship is only read once a panel is shown, so its place may be reserved before it is built.
  RoomProfile(brindle::FrameLoop& frames, MetaModel& meta, EconomyManager& economy, PlayerProgress& progress,
              const CruiseShip& ship, CruiseController& cruises, PresentationQueue& presentation, GameEvents& events);
  ~RoomProfile() override;
  RoomProfile(const RoomProfile&) = delete;
  RoomProfile& operator=(const RoomProfile&) = delete;

  void ShowOnRoom(Room* room, IUpgradeable* upgradeable);
  void ShowOnElevator(IUpgradeable* elevator);
  // Whether ShowOnRoom / ShowOnElevator would open the panel on that target now.
  bool CanShowOnRoom(const Room* room) const;
  bool CanShowOnElevator(const IUpgradeable* elevator) const;
  // The happiness deck's panel lists events instead of the upgrade; a residential deck has no powers.
  static bool OffersUpgrade(RoomCategory category) { return category != RoomCategory::Happiness; }
  static bool OffersPowers(RoomCategory category) { return category != RoomCategory::Residential; }
  // An upgrade of the shown target earned the milestone gem: the prize icon pulses.
  void CelebrateMilestone();
  void Close();
  // While set, the panel opens on that target only (the tutorial's restriction).
  void SetOpenOnlyForUpgradable(IUpgradeable* upgradeable) { expectedUpgradable_ = upgradeable; }
  // The price of the next `levels` levels, the room's upgrade discount applied once to the sum.
  double GetMultiplePurchasePrice(int levels) const;
  // Animates the expected-upgrade fill towards the level the chosen power reaches.
  void SetLevelProgression();
  // The four power buttons call this without ignoring availability.
  void SelectPower(UpgradePower power, bool ignoreAvailability = false);
  // After every coin change: a chosen power the coins no longer cover falls back to one level, and
  // the shown panel's expected fill follows a level or an amount that changed.
  void WalletRefresh();

  // The largest number of levels (at most 1000) whose prices leave a positive balance.
  int AffordableCount() const;
  int AmountOf(UpgradePower power) const;
  bool PowerAvailable(UpgradePower power) const;
  // The upgrade button takes the tap: the chosen power's price is covered.
  bool UpgradeAvailable() const;

  // Controls, their availability read from the state: the power and close buttons act on the panel;
  // the upgrade button's tap is the upgrade action.
  AvailabilityButton& GetUpgradeButton();
  AvailabilityButton& PowerButton(UpgradePower power);
  AvailabilityButton& CloseButton() { return closeButton_; }

  // Scene setting, and where the main camera stands (for the elevator's placement).
  float elevatorPanelOffset = 0.0f;
  float WindowWidth = 6.0f;
  std::function<float()> MainCameraY;
  // Builds the happiness deck's event bars; none listed without it.
  HappinessEventBarFactory EventBarFactory;

  // The panel's own state.
  bool IsShown() const { return shown_; }
  IUpgradeable* Target() const { return upgradeable_; }
  Room* TargetRoom() const { return room_; }
  const lido::RoomData* TargetRoomData() const { return roomData_; }
  int TargetFloor() const { return floor_; }
  UpgradePower CurrentPower() const { return currentPower_; }
  const AssetId& TitleIcon() const { return titleIcon_; }
  bool PrizeIconShown() const { return prizeIconShown_; }
  float PrizeIconScale() const { return prizeIconScale_; }
  float ExpectedUpgradeFill() const { return expectedFill_; }
  float WindowHeight() const { return windowHeight_; }
  bool BottomPanelShown() const { return bottomPanelShown_; }
  bool UpgradeObjectsShown() const { return upgradeObjectsShown_; }
  bool HappinessEventsContainerShown() const { return happinessEventsShown_; }
  bool PowerButtonsContainerShown() const { return powerButtonsShown_; }
  std::size_t EventBarCount() const { return eventBars_.size(); }
  // Gems awarded by milestones since the panel was created.
  int MilestonesAwarded() const { return milestonesAwarded_; }

  // What it shows of its target, read from the game's state when asked.
  int RoomLevel() const;
  int RoomNextMilestone() const;
  double UpgradePrice() const;
  std::string PriceText() const;
  std::string NameText() const;
  bool InfoAreaShown() const;
  std::string ServiceNameText() const;
  std::string ServiceValueText() const;
  std::string MilestoneLowText() const;
  std::string MilestoneHighText() const;
  std::string BarMiddleText() const;
  bool MilestoneTextsShown() const;
  bool HappinessBarIconShown() const { return !MilestoneTextsShown(); }
  // Fill values as computed; a front-end clamps them to 0..1 when drawing.
  float LevelFill() const;
  std::vector<UpgradeParameterBar> ParameterRows() const;

 private:
  // The milestone band around a level: the previous milestone and the next one.
  struct Band {
    int prev = 0;
    int next = 0;
    float FillAt(int level) const;
  };

  RoomCategory Category() const;
  float RoomBoost(BoostableUpgradeTypes type) const;
  UpgradeSubject Subject() const;
  Band BandOf(int level) const;
  bool ShowsHappiness() const;
  float ExpectedTarget() const;
  void CategoryAttributes();
  void ListHappinessEvents();
  void OpenAnimation();
  void DropTarget();
  brindle::Routine PrizePulse();
  brindle::Routine HideAfterDelay();

  MetaModel& meta_;
  EconomyManager& economy_;
  PlayerProgress& progress_;
  const CruiseShip& ship_;
  CruiseController& cruises_;
  PresentationQueue& presentation_;
  GameEvents& events_;
  const UpgradesMeta* upgradesMeta_ = nullptr;
  IUpgradeable* upgradeable_ = nullptr;
  IUpgradeable* expectedUpgradable_ = nullptr;
  const lido::RoomData* roomData_ = nullptr;
  std::shared_ptr<FloorProgression> floorProgression_;
  Room* room_ = nullptr;
  int floor_ = 1;
  UpgradePower currentPower_ = UpgradePower::x1;
  bool shown_ = false;
  int milestonesAwarded_ = 0;

  AssetId titleIcon_;
  bool prizeIconShown_ = false;
  float prizeIconScale_ = 1.0f;
  float expectedFill_ = 0.0f;
  float expectedTarget_ = 0.0f;  // where the running fill animation goes
  float windowHeight_ = 0.0f;
  bool bottomPanelShown_ = true;
  bool upgradeObjectsShown_ = true;
  bool happinessEventsShown_ = false;
  bool powerButtonsShown_ = true;
  std::vector<std::unique_ptr<IHappinessEventBar>> eventBars_;

  std::array<AvailabilityButton, 4> powerButtons_{AvailabilityButton{"PowerX1"}, AvailabilityButton{"PowerX10"},
                                                  AvailabilityButton{"PowerX50"}, AvailabilityButton{"PowerMAX"}};
  AvailabilityButton upgradeButton_{"UpgradeButton"};
  AvailabilityButton closeButton_{"CloseButton"};

  std::vector<brindle::Subscription> clicks_;
  brindle::Subscription goldChanged_;
  brindle::Subscription shipSelected_;
  brindle::RoutineHandle expectedFillTween_;
  brindle::RoutineHandle hide_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
