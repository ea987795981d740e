// The store tab: coins, experts' juice and crates for gems, a free crate for a video once a cooldown,
// the badge that tells it is ready, and the scroll to a currency's section.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/brindle/date_time.h"
#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/data/enums.h"

namespace brindle {
class FrameLoop;
class IClock;
class IPreferenceStore;
}  // namespace brindle

namespace lido {

namespace platform {
class ILocalNotifications;
}

class EconomyManager;
class INotices;
class IRewardedVideos;
class PlayerProgress;
class ScreenController;
struct GameEvents;
struct ItemRvSignal;
struct NotificationSignal;

enum class StoreItemKind { Coins, Science, Crate };

// One item of the store, with its price and amount texts. Coins give the fleet's revenue of Seconds;
// science gives Amount; crates give Amount crates of CrateRarity (by video instead of gems when RvEnable).
struct ItemStore {
  std::string Id;  // what a script names
  StoreItemKind Kind = StoreItemKind::Coins;
  int Price = 0;  // gems
  double Amount = 0.0;
  int Seconds = 0;  // coins: the revenue of that many seconds
  Rarity CrateRarity = Rarity::Common;
  bool RvEnable = false;
  int IdItem = 0;
  std::string Description;
  std::string PriceText;
  std::string AmountText;
  bool amountSet = false;  // the coin amount is taken once a run
};

// The items the store sells; the first video crate is the free crate.
std::vector<ItemStore> DefaultStoreItems();

// The free crate's timer: ready, claimed (counting down Hours), ready again. Its next date is kept
// as text in the preference store, so the cooldown survives relaunches.
class ItemRv {
 public:
  static constexpr int NotificationIdFactor = 1000;

  ItemRv(brindle::FrameLoop& frames, const brindle::IClock& clock, brindle::IPreferenceStore& store,
         platform::ILocalNotifications* notifications, GameEvents& events);
  ~ItemRv();
  ItemRv(const ItemRv&) = delete;
  ItemRv& operator=(const ItemRv&) = delete;

  // Settings.
  int Hours = 24;
  std::string StoredDateKey = "FreeCrateDate";
  int Id = 1;
  std::string TimeLeftText = "Next Free CrateProgression ";
  std::string ReadyText = "Free CrateProgression";
  std::string UnavailableText;

  // Reads the stored date and counts down to it; listens to the claims.
  void Show();
  void Hide();

  // The price text of the linked item is refreshed on a claim.
  std::function<void()> RefreshLinkedItem;

  bool RvEnable() const { return rvEnable_; }
  bool ClaimShown() const { return claimShown_; }
  const std::string& TimeText() const { return timeText_; }
  brindle::DateTime NextDate() const { return date_; }
  // Whole seconds until the next free crate, 0 when ready.
  long long SecondsLeft() const;

 private:
  brindle::Routine Countdown();
  void StartCountdown();
  void Ready();
  void OnSignal(const ItemRvSignal& signal);
  long long WholeSecondsUntilDate() const;

  brindle::FrameLoop& frames_;
  const brindle::IClock& clock_;
  brindle::IPreferenceStore& store_;
  platform::ILocalNotifications* notifications_;
  GameEvents& events_;
  bool rvEnable_ = true;
  bool claimShown_ = false;
  std::string timeText_;
  brindle::DateTime date_{};
  brindle::Subscription signal_;
  brindle::RoutineHandle countdown_;
  brindle::RoutineHost host_;  // last: its routines go first
};

// A badge (on the store tab): shown with a counter while its id's notice is on.
class NotificationIcon {
 public:
  explicit NotificationIcon(GameEvents& events, int id = 1);
  int IdNotifcation;
  bool IsShown() const { return shown_; }
  int Counter() const { return counter_; }
  const std::string& CounterText() const { return counterText_; }

 private:
  void OnSignal(const NotificationSignal& signal);
  bool shown_ = false;
  int counter_ = 0;
  std::string counterText_ = "0";
  brindle::Subscription signal_;
};

class StoreController {
 public:
  static constexpr float MessageDuration = 2.6f;
  static constexpr double SnapDelay = 0.4;
  static constexpr double SnapDuration = 0.4;

  StoreController(brindle::FrameLoop& frames, const brindle::IClock& clock, brindle::IPreferenceStore& store,
                  platform::ILocalNotifications* notifications, EconomyManager& economy, PlayerProgress& progress,
                  IRewardedVideos& videos, INotices& notices, ScreenController& screens, GameEvents& events);
  ~StoreController();
  StoreController(const StoreController&) = delete;
  StoreController& operator=(const StoreController&) = delete;

  // Starts the free crate's timer and follows the store screen; showing it sets the items up.
  void Start();

  void Show();
  void Hide();
  bool IsShown() const { return shown_; }

  // The gem items' buttons: false when the gems do not reach (the NoGems message is shown) or a
  // coin item would give nothing.
  bool OnPurchaseItem(ItemStore& item);
  // Adds the item's crates for that arena; raised on BoxesGranted for the opening screen.
  void OpenBox(ItemStore& item, int arena);
  // The video crate's button: a video, then the crate. A failed or unavailable video does nothing.
  void OnWatchRewardedVideo(ItemStore& item);

  // Scrolls the content so the currency's section sits at the top (after SnapDelay, over SnapDuration).
  void SnapTo(CurrencyTypes type);
  double ScrollPosition() const { return scroll_; }
  double CoinSectionTop = 0.0;
  double GemSectionTop = 400.0;
  double ScienceSectionTop = 800.0;

  std::vector<ItemStore>& Items() { return items_; }
  const std::vector<ItemStore>& Items() const { return items_; }
  ItemStore* Item(const std::string& id);
  const ItemStore* Item(const std::string& id) const;
  // The video crate the free-crate timer is linked to, or none.
  ItemStore* FreeCrateItem();
  const ItemStore* FreeCrateItem() const;
  ItemRv& FreeCrate() { return freeCrate_; }
  const ItemRv& FreeCrate() const { return freeCrate_; }
  const NotificationIcon& Badge() const { return badge_; }

  // How many crates an OpenBox added; the crate-opening screen opens the newest first.
  brindle::Event<int> BoxesGranted;

 private:
  void SetUp(ItemStore& item);
  brindle::Routine Snap(double target);

  brindle::FrameLoop& frames_;
  EconomyManager& economy_;
  PlayerProgress& progress_;
  IRewardedVideos& videos_;
  INotices& notices_;
  ScreenController& screens_;
  GameEvents& events_;
  std::vector<ItemStore> items_;
  ItemRv freeCrate_;
  NotificationIcon badge_;
  bool started_ = false;
  bool shown_ = false;
  double scroll_ = 0.0;
  // Video callbacks may outlive the store: they act only while it lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  brindle::Subscription screenChanged_;
  brindle::RoutineHandle snap_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
