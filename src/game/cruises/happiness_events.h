// The happiness events on sale during a cruise: one bar per configured event, priced from the selected
// ship's cruise and its happiness deck, locked for the event's cooldown after a purchase.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/data/enums.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

class CruiseProgression;
class CruiseShip;
class EconomyManager;
class HappinessEvents;
class IRewardedVideos;
class PlayerProgress;
class Room;
struct HappinessEventMeta;
struct MetaModel;

// One offer. What it shows is read from the game's state when asked, so coin or gem changes need no
// refresh; only the lock is its own. It never keeps a room: the happiness deck is looked up on the
// shown ship each time, since selecting another ship rebuilds every room.
class EventBar {
 public:
  EventBar(HappinessEvents& owner, const HappinessEventMeta& event) : owner_(&owner), event_(&event) {}

  const HappinessEventMeta& Event() const { return *event_; }
  // The price of the next purchase in the event's currency (gems for a gem event, 0 for a video);
  // negative when the cruise has no prices.
  double Price() const;
  // The coin price after the deck's event discount, before the currency decides.
  double CoinPrice() const;
  float Happiness() const;
  bool IsLocked() const { return locked_; }
  // Seconds until the lock lifts (whole steps of the cooldown still to wait).
  double CooldownLeft() const { return locked_ ? cooldownLeft_ : 0.0; }
  // Whether the buy button takes a press now; the reason when it does not.
  bool IsAvailable() const { return WhyUnavailable().empty(); }
  std::string WhyUnavailable() const;
  std::string PriceText() const;
  std::string HappinessText() const;
  // Coin, gem or video icon (the styling's names).
  std::string CurrencyIconName() const;

  // The buy button: pays and starts the event. False when the press is ignored (unavailable); a video
  // starts the event only once watched.
  bool Press();
  // Kept for the panel, which refreshes its bars on every showing; nothing is cached to refresh.
  void RefreshPurchaseButton() {}

 private:
  friend class HappinessEvents;
  void Start(float happiness);

  HappinessEvents* owner_;
  const HappinessEventMeta* event_;
  bool locked_ = false;
  double cooldownLeft_ = 0.0;
};

// The long-lived scene service behind the bars: owns them, their cooldowns and the purchase notice,
// so closing the panel stops no countdown.
class HappinessEvents {
 public:
  // The video placement of a happiness event.
  static constexpr const char* VideoPlacement = "HappinessEvent";

  HappinessEvents(PlayerProgress& progress, CruiseShip& ship, EconomyManager& economy, const MetaModel& meta,
                  brindle::FrameLoop& frames, IRewardedVideos& videos);
  HappinessEvents(const HappinessEvents&) = delete;
  HappinessEvents& operator=(const HappinessEvents&) = delete;

  // One purchase: the event and the happiness it adds. Raised with each listener isolated.
  brindle::Event<const HappinessEventMeta&, float> HappinessEventStarted;

  std::vector<EventBar>& Bars() { return bars_; }
  const std::vector<EventBar>& Bars() const { return bars_; }
  EventBar* Bar(int index);
  const EventBar* Bar(int index) const;

  // The selected ship's cruise, or none; and the happiness deck of the shown ship, or none.
  std::shared_ptr<CruiseProgression> Cruise() const;
  // The same cruise, borrowed: no count is taken, for a look within one call.
  const CruiseProgression* CruisePtr() const;
  Room* HappinessRoom() const;

 private:
  friend class EventBar;
  brindle::Routine Cooldown(EventBar& bar, double seconds);

  PlayerProgress& progress_;
  CruiseShip& ship_;
  EconomyManager& economy_;
  const MetaModel& meta_;
  IRewardedVideos& videos_;
  std::vector<EventBar> bars_;
  // A video's answer may come after the scene is gone.
  std::shared_ptr<HappinessEvents*> alive_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
