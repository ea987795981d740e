/*
 * Sells items for gems, grants crates for watched videos, and runs the free crate's cooldown and
 * badge. A purchase is checked first, then the price and the goods change under one hold on
 * saving. A watched video leads through OpenBox to two events: ItemRv restarts the timer and
 * Notification clears the badge. When the timer runs out it raises the same events to announce the
 * crate and light the badge. Start brings the timer and the screen subscription to life, and
 * showing the store fills in the texts and coin amounts.
 */
#include "game/ui/store_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "core/brindle/console.h"
#include "core/brindle/date_time_text.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/preference_store.h"
#include "game/cruises/rewarded_videos.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"
#include "game/economy/number_conversion.h"
#include "game/progression/player_progress.h"
#include "game/rewards/ads_manager.h"
#include "game/shared/game_events.h"
#include "game/shared/notices.h"
#include "game/ui/message_prompter.h"
#include "game/ui/screen_controller.h"
#include "platform/local_notifications.h"

namespace lido {

namespace {

std::string N0(double amount) { return EconomyUtils::AmountText(amount); }

ItemStore CoinsItem(std::string id, int price, int seconds) {
  ItemStore item;
  item.Id = std::move(id);
  item.Kind = StoreItemKind::Coins;
  item.Price = price;
  item.Seconds = seconds;
  return item;
}

ItemStore ScienceItem(std::string id, int price, double amount) {
  ItemStore item;
  item.Id = std::move(id);
  item.Kind = StoreItemKind::Science;
  item.Price = price;
  item.Amount = amount;
  return item;
}

ItemStore CrateItem(std::string id, int price, Rarity rarity, double amount, bool rv = false, int idItem = 0) {
  ItemStore item;
  item.Id = std::move(id);
  item.Kind = StoreItemKind::Crate;
  item.Price = price;
  item.Amount = amount;
  item.CrateRarity = rarity;
  item.RvEnable = rv;
  item.IdItem = idItem;
  item.Description = std::string(ToString(rarity)) + " crate";
  return item;
}

}  // namespace

// The free crate is the one entry with the video flag set, and its last argument, 1, equals the
// default ItemRv::Id. FreeCrateItem links the two by that match, so they must change together.
std::vector<ItemStore> DefaultStoreItems() {
  return {
      CrateItem("free_crate", 0, Rarity::Common, 1.0, true, 1),
      CoinsItem("coins_small", 20, 3600),
      CoinsItem("coins_medium", 90, 6 * 3600),
      CoinsItem("coins_large", 300, 24 * 3600),
      ScienceItem("juice_small", 25, 50.0),
      ScienceItem("juice_large", 100, 250.0),
      CrateItem("crate_rare", 50, Rarity::Rare, 1.0),
      CrateItem("crate_epic", 150, Rarity::Epic, 1.0),
      CrateItem("crate_legendary", 400, Rarity::Legendary, 1.0),
  };
}

// --- Free crate ---

ItemRv::ItemRv(brindle::FrameLoop& frames, const brindle::IClock& clock, brindle::IPreferenceStore& store,
               platform::ILocalNotifications* notifications, GameEvents& events)
    : frames_(frames), clock_(clock), store_(store), notifications_(notifications), events_(events), host_(frames) {}

ItemRv::~ItemRv() = default;

void ItemRv::Show() {
  signal_ = events_.ItemRv.Subscribe([this](const ItemRvSignal& s) { OnSignal(s); }, "ItemRv", "OnSignal");
  std::optional<std::string> stored;
  // A failed read leaves the text empty and is handled like a first run: the date becomes now, and
  // the crate is ready shortly after.
  try {
    stored = store_.GetString(StoredDateKey);
  } catch (const std::exception& e) {
    brindle::Debug::LogError(std::string("The free crate's date could not be read: ") + e.what());
  }
  if (!stored) {
    date_ = clock_.Now();
  } else {
    claimShown_ = false;
    // A text that does not read as a date counts as long past: the crate is ready.
    date_ = brindle::DateTimeText::Parse(*stored).value_or(brindle::DateTimeText::Earliest());
  }
  StartCountdown();
}

void ItemRv::Hide() {
  signal_ = {};
  host_.Stop(countdown_);
}

void ItemRv::StartCountdown() {
  // One loop is enough: it reads date_ afresh on every pass, so a claim made while it runs simply
  // moves its goal.
  if (countdown_.IsRunning()) return;
  countdown_ = host_.Start(Countdown());
}

long long ItemRv::WholeSecondsUntilDate() const {
  const auto ms = (date_ - clock_.Now()).count();
  return static_cast<long long>(ms / 1000);  // toward zero
}

long long ItemRv::SecondsLeft() const {
  if (claimShown_) return 0;
  return std::max(0LL, WholeSecondsUntilDate());
}

brindle::Routine ItemRv::Countdown() {
  co_await brindle::WaitForSeconds(0.1);
  while (rvEnable_) {
    const long long s = WholeSecondsUntilDate();
    // Because of the truncation, s stays 0 until a full second past the date. With a date of now,
    // the check after about 0.1 s sees 0 and the one after about 1.1 s sees -1, which makes the
    // crate ready.
    if (s < 0) {
      Ready();
      co_return;
    }
    // Leftover seconds are cut off: 86399 gives "23h 59m", and the last minute reads "0h 0m".
    timeText_ = TimeLeftText + std::to_string(s / 3600) + "h " + std::to_string((s % 3600) / 60) + "m";
    co_await brindle::WaitForSeconds(1.0);
  }
}

void ItemRv::Ready() {
  events_.Notification.Invoke(NotificationSignal{true, 1, Id});
  // This object hears its own event as well. OnSignal drops it as not rewarded, so announcing the
  // crate does not begin a new cooldown.
  events_.ItemRv.Invoke(ItemRvSignal{true, false, Id});
  rvEnable_ = false;
  claimShown_ = true;
  timeText_ = ReadyText;
  // The id matches the one used at the claim, 1 * 1000 = 1000 by default, so this withdraws the
  // notification scheduled there.
  if (notifications_ != nullptr) notifications_->Cancel(Id * NotificationIdFactor);
}

void ItemRv::OnSignal(const ItemRvSignal& signal) {
  if (signal.Id != Id || !signal.Rewarded) return;
  if (RefreshLinkedItem) RefreshLinkedItem();
  date_ = clock_.Now() + std::chrono::hours(Hours);
  claimShown_ = false;
  // Ready cleared this flag, and Countdown loops only while it is set; without it the restarted
  // routine would end after its first wait.
  rvEnable_ = true;
  try {
    store_.SetString(StoredDateKey, brindle::DateTimeText::Format(date_));
    store_.Flush();
  } catch (const std::exception& e) {
    // The crate was granted; a relaunch may offer the next one early.
    brindle::Debug::LogError(std::string("The free crate's date could not be stored: ") + e.what());
  }
  if (notifications_ != nullptr) {
    notifications_->Cancel(Id * NotificationIdFactor);
    notifications_->Schedule(Id * NotificationIdFactor, Hours * 3600.0, "Clam Your CrateProgression",
                             "A free crate is ready!");
  }
  StartCountdown();
}

// --- Badge ---

NotificationIcon::NotificationIcon(GameEvents& events, int id) : IdNotifcation(id) {
  signal_ = events.Notification.Subscribe([this](const NotificationSignal& s) { OnSignal(s); }, "NotificationIcon",
                                          "OnSignal");
}

// Notices add up while the badge is on: two with a count of 1 show "2". Switching it off resets
// the counter to 0 whatever count the signal carries.
void NotificationIcon::OnSignal(const NotificationSignal& signal) {
  if (signal.IdNotification != IdNotifcation) return;
  shown_ = signal.ShowNotification;
  if (shown_)
    counter_ += signal.CountNumber;
  else
    counter_ = 0;
  counterText_ = std::to_string(counter_);
}

// --- Store ---

StoreController::StoreController(brindle::FrameLoop& frames, const brindle::IClock& clock,
                                 brindle::IPreferenceStore& store, platform::ILocalNotifications* notifications,
                                 EconomyManager& economy, PlayerProgress& progress, IRewardedVideos& videos,
                                 INotices& notices, ScreenController& screens, GameEvents& events)
    : frames_(frames),
      economy_(economy),
      progress_(progress),
      videos_(videos),
      notices_(notices),
      screens_(screens),
      events_(events),
      items_(DefaultStoreItems()),
      freeCrate_(frames, clock, store, notifications, events),
      badge_(events, freeCrate_.Id),
      host_(frames) {
  // The item is looked up on each claim instead of being kept as a pointer, because Items() hands
  // out the vector for changes and a reallocation would leave the pointer dangling.
  freeCrate_.RefreshLinkedItem = [this] {
    if (ItemStore* item = FreeCrateItem()) SetUp(*item);
  };
}

// The flag falls before any member is destroyed, so a video callback that arrives during the
// teardown already sees it and does nothing.
StoreController::~StoreController() { *alive_ = false; }

void StoreController::Start() {
  if (started_) return;
  started_ = true;
  freeCrate_.Show();
  screenChanged_ = screens_.ScreenStateChanged.Subscribe(
      [this](ScreenStates state) {
        if (state == ScreenStates::Store)
          Show();
        else if (shown_)
          Hide();
      },
      "StoreController", "OnScreenStateChanged");
  // The subscription reports later changes, so a store screen that is already open has to be shown
  // here.
  if (screens_.CurrentState() == ScreenStates::Store) Show();
}

void StoreController::Show() {
  if (shown_) return;
  shown_ = true;
  // The texts are filled in before StoreOpened is raised, so its listeners find them up to date.
  for (ItemStore& item : items_) SetUp(item);
  // A scroll still waiting or running would otherwise overwrite the resting height set next.
  host_.Stop(snap_);
  scroll_ = CoinSectionTop;  // the resting height
  events_.StoreOpened.Invoke();
}

void StoreController::Hide() {
  if (!shown_) return;
  shown_ = false;
  events_.StoreClosed.Invoke();
}

void StoreController::SetUp(ItemStore& item) {
  switch (item.Kind) {
    case StoreItemKind::Coins:
      // Taken once a run, when the store is first shown; a fleet that earned nothing then is asked again.
      if (!item.amountSet || item.Amount <= 0.0) {
        // A revenue of 2 over 3600 seconds gives an amount of 7200.
        item.Amount = economy_.GetAllShipsRevenue() * item.Seconds;
        item.amountSet = true;
      }
      item.AmountText = N0(item.Amount);
      break;
    case StoreItemKind::Science:
      item.AmountText = N0(item.Amount);
      break;
    case StoreItemKind::Crate:
      // Rounded up to agree with OpenBox: an amount of 1.5 shows "x2" and adds two crates.
      item.AmountText = "x" + N0(std::ceil(item.Amount));
      break;
  }
  item.PriceText = item.RvEnable ? std::string("Free") : N0(item.Price);
}

// Every refusal comes before the first change, so a false result leaves gems and goods untouched.
// A coin item that has not been set up yet still has Amount 0 and is refused as well.
bool StoreController::OnPurchaseItem(ItemStore& item) {
  // Gems for no coins would be lost.
  if (item.Kind == StoreItemKind::Coins && !(item.Amount > 0.0)) return false;
  if (progress_.Gems < item.Price) {
    brindle::Debug::Log("Not Enough Gems");
    notices_.ShowMessage(PrompterType::NoGems, MessageDuration);
    return false;
  }
  // The price and what it buys reach the store together.
  auto hold = progress_.HoldSaves();
  progress_.ChangeGems(-item.Price);
  switch (item.Kind) {
    case StoreItemKind::Coins:
      progress_.ChangeCoins(item.Amount);
      break;
    case StoreItemKind::Crate:
      OpenBox(item, progress_.HighestArena);
      break;
    case StoreItemKind::Science:
      // Halves go to the even neighbour: 50.5 gives 50 and 51.5 gives 52.
      progress_.ChangeScience(RoundHalfEvenToInt(item.Amount));
      break;
  }
  // Like the save inside OpenBox, this one is asked for while the hold is alive; the hold ends as
  // the function returns.
  progress_.Save();
  return true;
}

// Takes no payment, so both the gem purchase and the video reward can use it. A negative arena
// counts as 0, and an amount of 0 or less adds nothing yet still raises BoxesGranted with 0.
void StoreController::OpenBox(ItemStore& item, int arena) {
  int added = 0;
  // A fractional amount counts as the next whole number.
  for (; static_cast<double>(added) < item.Amount; ++added)
    progress_.Inventory->AddCrate(std::max(arena, 0), static_cast<int>(item.CrateRarity));
  progress_.Save();
  BoxesGranted.Invoke(added);
  SetUp(item);
}

void StoreController::OnWatchRewardedVideo(ItemStore& item) {
  std::weak_ptr<bool> alive = alive_;
  // The id is copied because the callback may run much later, when the reference could be stale;
  // the item is then found again by id.
  const std::string id = item.Id;
  videos_.ShowRV(
      [this, alive, id](bool success) {
        if (!success || alive.expired() || !*alive.lock()) return;
        ItemStore* watched = Item(id);
        if (watched == nullptr || watched->Kind != StoreItemKind::Crate) return;
        auto hold = progress_.HoldSaves();
        OpenBox(*watched, progress_.HighestArena);
        // The timer takes this as the claim and the next event clears the badge. Both compare
        // IdItem with their own id, so a video crate with another id leaves the cooldown alone.
        events_.ItemRv.Invoke(ItemRvSignal{false, true, watched->IdItem});
        events_.Notification.Invoke(NotificationSignal{false, 1, watched->IdItem});
      },
      PlacementID::DefaultRewardedVideo);
}

void StoreController::SnapTo(CurrencyTypes type) {
  const double target = type == CurrencyTypes::Science ? ScienceSectionTop
                        : type == CurrencyTypes::Coins ? CoinSectionTop
                                                       : GemSectionTop;
  host_.Stop(snap_);
  snap_ = host_.Start(Snap(target));
}

// The starting height is read after the delay, so the move begins wherever the content is by then.
// Going from 0 to 800, 0.1 s into the 0.4 s gives t = 0.25 and a height of 200. The clamp makes
// the last step land on the target.
brindle::Routine StoreController::Snap(double target) {
  co_await brindle::WaitForSeconds(SnapDelay);
  const double from = scroll_;
  const double start = frames_.Time();
  while (true) {
    const double t = std::clamp((frames_.Time() - start) / SnapDuration, 0.0, 1.0);
    scroll_ = from + (target - from) * t;
    if (t >= 1.0) co_return;
    co_await brindle::NextFrame{};
  }
}

ItemStore* StoreController::Item(const std::string& id) {
  auto it = std::find_if(items_.begin(), items_.end(), [&id](const ItemStore& i) { return i.Id == id; });
  return it == items_.end() ? nullptr : &*it;
}

const ItemStore* StoreController::Item(const std::string& id) const {
  // The cast only shares the lookup, which changes nothing; the result becomes const again on
  // return.
  return const_cast<StoreController*>(this)->Item(id);
}

ItemStore* StoreController::FreeCrateItem() {
  auto it = std::find_if(items_.begin(), items_.end(), [this](const ItemStore& i) {
    return i.Kind == StoreItemKind::Crate && i.RvEnable && i.IdItem == freeCrate_.Id;
  });
  return it == items_.end() ? nullptr : &*it;
}

const ItemStore* StoreController::FreeCrateItem() const { return const_cast<StoreController*>(this)->FreeCrateItem(); }

}  // namespace lido
