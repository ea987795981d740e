// The overlay over one floor: the purchase of the empty floor, or the bought floor's name, level and buttons.
#pragma once

#include <string>

#include "core/brindle/event.h"
#include "core/brindle/math.h"
#include "core/brindle/routine.h"
#include "game/data/enums.h"
#include "game/ui/availability_button.h"
#include "game/ui/i_blockable.h"
#include "game/ui/overlay_blocker.h"

namespace lido {

class CruiseController;
class CruiseShip;
class EconomyManager;
class PlayerProgress;
class PresentationQueue;
struct GameEvents;
struct MetaModel;

class Room;

enum class RoomUIStates { AvailableForPurchase = 0, Active = 1, PendingRoomType = 2, Locked = 3 };

class RoomUI : public IBlockable {
 public:
  static constexpr double PurchaseFlashStep = 0.03;   // real time, ten steps
  static constexpr double PurchaseFinalWait = 0.1;    // real time
  static constexpr float UnblockDuration = 1.3f;      // game time

  RoomUI(brindle::FrameLoop& frames, MetaModel& meta, EconomyManager& economy, PlayerProgress& progress,
         CruiseController& cruises, PresentationQueue& presentation, GameEvents& events);
  ~RoomUI() override;
  RoomUI(const RoomUI&) = delete;
  RoomUI& operator=(const RoomUI&) = delete;

  // Called by the floor when it is created and whenever its type changes.
  void Init(Room* room);
  // The view's offer: the empty floor's prices and whether its background shows they are affordable.
  void SetViewByState();

  // IBlockable.
  void SetBlocker(bool block) override;
  AvailabilityButton& GetBlocker() override { return blockerButton_; }

  // Touch on the floor.
  void OnBeginDrag();
  void OnDrag(brindle::Vec2 delta);
  void OnEndDrag(brindle::Vec2 delta);
  void OnPointerTap();

  // Raise FloorPurchased without payment; for the controls of a pending-type view that no floor enters.
  void SetTypeCommercial();
  void SetTypeFun();

  // Whether the purchase view takes a tap on that currency's button now (no sequence running).
  bool OffersPurchase(CurrencyTypes currency) const;
  // The floor was paid for: the 0.4 s sequence runs, then FloorPurchased is raised.
  void StartPurchaseSequence(CurrencyTypes currency);

  // Buttons, their availability and visibility read from the state when asked: the purchase buttons
  // are the floor purchase action's; the level, happiness and expert buttons raise RoomClicked /
  // RoomExpertsClicked.
  AvailabilityButton& GetCoinPurchaseButton();
  AvailabilityButton& GetGemsPurchaseButton();
  AvailabilityButton& ExpertButton();
  AvailabilityButton& LevelButton();
  AvailabilityButton& HappinessButton();

  // The overlay's own state.
  RoomUIStates State() const { return state_; }
  Room* GetRoom() const { return room_; }
  // The prices offered, as of the last view refresh.
  double CoinPrice() const { return coinPrice_; }
  int GemPrice() const { return gemPrice_; }
  bool IsDragging() const { return dragging_; }
  bool IsPurchasing() const { return purchase_.IsRunning(); }
  bool OutlineShown() const { return outlineShown_; }
  bool PurchasePanelShown() const { return purchasePanelShown_; }
  bool AvailableBackgroundShown() const { return availableBackgroundShown_; }
  bool BlockerShown() const { return blockerButton_.Shown; }
  // The blocker's height as a share of its full size (it shrinks towards its top edge).
  float BlockerHeight() const { return blocker_.Height(); }

  // What it shows of its floor, read from the game's state when asked.
  std::string TitleText() const;
  std::string LevelText() const;
  std::string FloorNumberText() const;
  std::string CoinPriceText() const;
  std::string GemPriceText() const;
  const std::string& LockedInfoText() const { return lockedInfoText_; }
  bool LockedPanelShown() const { return state_ == RoomUIStates::Locked; }
  bool UpgradePanelShown() const { return Typed(); }
  bool UpgradeIconShown() const;
  bool ButtonsBackImageEnabled() const { return !Typed() || Category() != RoomCategory::Happiness; }

  // Scene setting; no state shows it.
  std::string lockedRequirementMessage = "REQUIRES RESIDENTIAL DECK LEVEL {0}";

 private:
  // A bought floor with its type, as the view shows it.
  bool Typed() const;
  RoomCategory Category() const;
  bool CanAfford(CurrencyTypes currency) const;
  void ComputePrices();
  brindle::Routine PurchaseSequence(int floor);

  MetaModel& meta_;
  EconomyManager& economy_;
  PlayerProgress& progress_;
  CruiseController& cruises_;
  PresentationQueue& presentation_;
  GameEvents& events_;
  Room* room_ = nullptr;
  RoomUIStates state_ = RoomUIStates::AvailableForPurchase;
  double coinPrice_ = 0.0;
  int gemPrice_ = 0;
  bool dragging_ = false;

  std::string lockedInfoText_;
  bool outlineShown_ = false;
  bool purchasePanelShown_ = false;
  bool availableBackgroundShown_ = false;

  AvailabilityButton coinPurchaseButton_{"CoinPurchaseButton"};
  AvailabilityButton gemPurchaseButton_{"GemPurchaseButton"};
  AvailabilityButton expertButton_{"ExpertButton"};
  AvailabilityButton levelButton_{"LevelButton"};
  AvailabilityButton happinessButton_{"HappinessButton"};
  AvailabilityButton blockerButton_{"BlockerButton"};

  brindle::Subscription boxOpened_;
  brindle::Subscription expertClicks_;
  brindle::Subscription levelClicks_;
  brindle::Subscription happinessClicks_;
  brindle::RoutineHandle purchase_;
  OverlayBlocker blocker_{host_, blockerButton_, UnblockDuration};
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
