#include "game/cruises/happiness_events.h"

#include <cmath>

#include "core/brindle/frame_loop.h"
#include "game/cruises/rewarded_videos.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"

namespace lido {

namespace {

float RoomValue(const Room* room, BoostableUpgradeTypes type) {
  return room != nullptr ? room->GetExpertMultiplier(type) : 1.0f;
}

}  // namespace

// --- EventBar ---

double EventBar::CoinPrice() const {
  const auto cruise = owner_->Cruise();
  if (cruise == nullptr) return -1.0;
  const double listed = cruise->GetEventPrice();
  if (listed < 0.0) return listed;
  // Without a discount expert the room's value is 1: the list price less 1 %.
  const double d = RoomValue(owner_->HappinessRoom(), BoostableUpgradeTypes::EventDiscount);
  return listed * (100.0 - d) / 100.0;
}

double EventBar::Price() const {
  switch (event_->Currency) {
    case CurrencyTypes::Gems: {
      const auto cruise = owner_->Cruise();
      if (cruise == nullptr) return -1.0;
      return owner_->economy_.GetHappinessEventGemPrice(cruise->EventsMade);
    }
    case CurrencyTypes::RV:
      return 0.0;
    default:
      return CoinPrice();
  }
}

float EventBar::Happiness() const {
  const float one = owner_->economy_.HappinessGeneratedFromEvent() * static_cast<float>(event_->EventsCount);
  return one * RoomValue(owner_->HappinessRoom(), BoostableUpgradeTypes::HappinessMultiplier);
}

std::string EventBar::WhyUnavailable() const {
  const auto cruise = owner_->Cruise();
  if (cruise == nullptr) return "the ship is not on a cruise";
  if (locked_) return event_->Name + " is cooling down";
  const bool didHappiness = owner_->progress_.TutorialProgress->DidHappiness;
  const PlayerProgress& player = owner_->progress_;
  switch (event_->Currency) {
    case CurrencyTypes::RV:
      if (!didHappiness) return event_->Name + " is offered after the tutorial's happiness step";
      if (!owner_->videos_.IsRVAvailable()) return "no video is available for " + event_->Name;
      return {};
    case CurrencyTypes::Gems: {
      if (!didHappiness) return event_->Name + " is offered after the tutorial's happiness step";
      const double price = Price();
      if (price < 0.0) return "the cruise has no event prices";
      if (price > player.Gems) return "not enough gems for " + event_->Name + ": it costs " + EconomyUtils::AmountText(price);
      return {};
    }
    case CurrencyTypes::Coins: {
      const double price = Price();
      // A cruise without prices would otherwise sell its events for a negative amount.
      if (!(price >= 0.0)) return "the cruise has no event prices";
      if (!(player.Coins >= price)) return "not enough coins for " + event_->Name + ": it costs " + EconomyUtils::AmountText(price);
      return {};
    }
    default:
      return event_->Name + " cannot be paid for";
  }
}

std::string EventBar::PriceText() const {
  if (event_->Currency == CurrencyTypes::RV) return "Free";
  const double price = Price();
  return price < 0.0 ? "-" : EconomyUtils::AmountText(price);
}

std::string EventBar::HappinessText() const { return "+" + EconomyUtils::AmountText(Happiness()); }

std::string EventBar::CurrencyIconName() const {
  switch (event_->Currency) {
    case CurrencyTypes::Gems: return "gem";
    case CurrencyTypes::RV: return "video";
    default: return "coin";
  }
}

bool EventBar::Press() {
  if (!IsAvailable()) return false;
  PlayerProgress& player = owner_->progress_;
  const float happiness = Happiness();
  switch (event_->Currency) {
    case CurrencyTypes::RV: {
      std::weak_ptr<HappinessEvents*> alive = owner_->alive_;
      EventBar* self = this;
      owner_->videos_.ShowRV(
          [alive, self, happiness](bool watched) {
            // Nothing is charged for a video; a failed one starts nothing.
            if (!watched || alive.expired() || self->locked_ || (*alive.lock())->Cruise() == nullptr) return;
            self->Start(happiness);
          },
          HappinessEvents::VideoPlacement);
      return true;
    }
    case CurrencyTypes::Gems:
      player.ChangeGems(-static_cast<int>(Price()));
      break;
    case CurrencyTypes::Coins:
      player.ChangeCoins(-Price());
      break;
    default:
      return false;
  }
  Start(happiness);
  return true;
}

void EventBar::Start(float happiness) {
  if (const auto cruise = owner_->Cruise()) cruise->IncreaseEventsMade();
  locked_ = true;
  cooldownLeft_ = event_->CooldownTime;
  owner_->HappinessEventStarted.InvokeIsolated(*event_, happiness);
  owner_->host_.Start(owner_->Cooldown(*this, event_->CooldownTime));
}

// --- HappinessEvents ---

HappinessEvents::HappinessEvents(PlayerProgress& progress, CruiseShip& ship, EconomyManager& economy,
                                 const MetaModel& meta, brindle::FrameLoop& frames, IRewardedVideos& videos)
    : progress_(progress),
      ship_(ship),
      economy_(economy),
      meta_(meta),
      videos_(videos),
      alive_(std::make_shared<HappinessEvents*>(this)),
      host_(frames) {
  bars_.reserve(meta_.EventsMeta.Events.size());
  for (const HappinessEventMeta& event : meta_.EventsMeta.Events) bars_.emplace_back(*this, event);
}

EventBar* HappinessEvents::Bar(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= bars_.size()) return nullptr;
  return &bars_[static_cast<std::size_t>(index)];
}

const EventBar* HappinessEvents::Bar(int index) const { return const_cast<HappinessEvents*>(this)->Bar(index); }

std::shared_ptr<CruiseProgression> HappinessEvents::Cruise() const {
  const auto ship = progress_.GetSelectedShipProgress();
  return ship != nullptr ? ship->CurrentCruiseProgression : nullptr;
}

const CruiseProgression* HappinessEvents::CruisePtr() const {
  const auto it = progress_.Ships.find(progress_.SelectedShip);
  return it != progress_.Ships.end() && it->second != nullptr ? it->second->CurrentCruiseProgression.get() : nullptr;
}

Room* HappinessEvents::HappinessRoom() const {
  // Between a switch and the rebuild the shown rooms still belong to the previous ship.
  if (!ship_.IsBuilt() || ship_.CurrentShip() != progress_.SelectedShip) return nullptr;
  return ship_.HappinessRoom();
}

brindle::Routine HappinessEvents::Cooldown(EventBar& bar, double seconds) {
  // Whole seconds of game time: a cooldown of 2.5 unlocks after 3.
  double left = seconds;
  while (left > 0.0) {
    bar.cooldownLeft_ = left;
    co_await brindle::WaitForSeconds(1.0);
    left -= 1.0;
  }
  bar.cooldownLeft_ = 0.0;
  bar.locked_ = false;
}

}  // namespace lido
