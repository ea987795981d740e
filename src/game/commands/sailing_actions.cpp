/*
 * Checks and performs happiness events, the opening of the ship catalogue and ship purchases.
 * Query returns either a refusal or a Done with price and currency; Execute takes that result as
 * its quote, acts through the scene's objects and adds a message to a copy of it. BuyShipAction
 * chains the catalogue's two steps, opening and buying, by reusing their code. Execute methods
 * rely on the state Query has just checked.
 */
#include "game/commands/sailing_actions.h"

#include <cmath>

#include "game/cruises/happiness_events.h"
#include "game/cruises/port_controller.h"
#include "game/cruises/ships_catalog.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_utils.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/ui/room_profile.h"

namespace lido {

namespace {

CommandResult Priced(double price, CurrencyTypes currency) {
  CommandResult r = CommandResult::Done();
  r.Price = price;
  r.Currency = currency;
  return r;
}

std::string Ship(int id) { return "ship " + std::to_string(id); }

}  // namespace

// --- Happiness events ---

CommandResult HappinessEventAction::Query(const GameScene& scene) const {
  const HappinessEvents& events = scene.Happiness();
  // The bar is looked up first because the later refusals need its event's name and cooldown.
  // Cruise and room are tested for null before anything is read from them.
  const EventBar* bar = events.Bar(Index);
  if (bar == nullptr)
    return CommandResult::Refused("no event bar " + std::to_string(Index) + "; the panel lists " +
                                  std::to_string(events.Bars().size()));
  const auto cruise = events.Cruise();
  if (cruise == nullptr) return CommandResult::Refused("the ship is not on a cruise");
  // Rounded up, so that 12.3 seconds read as 13 and a last 0.2 as 1 instead of 0.
  if (bar->IsLocked())
    return CommandResult::Refused(bar->Event().Name + " is cooling down: " +
                                  std::to_string(static_cast<int>(std::ceil(bar->CooldownLeft()))) + " s left");
  const Room* room = events.HappinessRoom();
  if (room == nullptr) return CommandResult::Refused("the ship has no happiness deck");
  // The panel stays shut while the deck plays an event.
  if (!scene.Profile().CanShowOnRoom(room)) return CommandResult::Refused("the room panel does not open on the happiness deck");
  // Reaching the requirement exactly counts as full: 100 of 100 is refused, 99 of 100 goes on.
  if (!(cruise->HappinessGathered < cruise->HappinessRequirement))
    return CommandResult::Refused("the guests' happiness is full");
  if (const std::string why = bar->WhyUnavailable(); !why.empty()) return CommandResult::Refused(why);
  return Priced(bar->Price(), bar->Event().Currency);
}

CommandResult HappinessEventAction::Execute(GameScene& scene, const CommandResult& quote) const {
  EventBar& bar = *scene.Happiness().Bar(Index);
  // Read before Press, so that the message gives the happiness on offer at the moment of the tap.
  const float happiness = bar.Happiness();
  if (!bar.Press()) return CommandResult::Refused(bar.Event().Name + " was not started");
  CommandResult done = quote;
  const std::string& name = bar.Event().Name;
  switch (bar.Event().Currency) {
    case CurrencyTypes::RV:
      // For a video event a successful Press does not yet mean a start. A bar that is locked
      // afterwards has begun its cooldown, so the event ran; otherwise the video has only been
      // requested.
      done.message = bar.IsLocked() ? name + " started after a video: +" + EconomyUtils::AmountText(happiness) + " happiness"
                                    : "a video for " + name + " was asked for";
      break;
    case CurrencyTypes::Gems:
      done.message = name + " started: +" + EconomyUtils::AmountText(happiness) + " happiness for " + EconomyUtils::AmountText(quote.Price) + " gems";
      break;
    default:
      done.message = name + " started: +" + EconomyUtils::AmountText(happiness) + " happiness for " + EconomyUtils::AmountText(quote.Price) + " coins";
      break;
  }
  return done;
}

// --- Catalogue ---

CommandResult OpenCatalogAction::Query(const GameScene& scene) const {
  // The first cruise comes before the slot test, so a new player reads about the cruise even when
  // the port is full too.
  if (!scene.Progress().TutorialProgress->DidCruiseStart)
    return CommandResult::Refused("the port's plus button works after the first cruise");
  if (!scene.Port().HasEmptySlot()) return CommandResult::Refused("the port has no empty slot");
  if (scene.Catalog().IsShown()) return CommandResult::Refused("the catalogue is open already");
  return CommandResult::Done();
}

CommandResult OpenCatalogAction::Execute(GameScene& scene, const CommandResult&) const {
  // The plus button's event is raised instead of showing the catalogue directly, so its listeners
  // react as they do to a tap.
  scene.Port().AddShipClicked.Invoke();
  return CommandResult::Done("the catalogue is open");
}

namespace {

// The refusal or price of a catalogue item's buy button, the catalogue being open.
CommandResult QueryPurchase(const GameScene& scene, int shipId) {
  const ShipCatalogItem item = scene.Catalog().Item(shipId);
  // Both signs are needed to call an id unknown: an item without a name whose ship is in the meta
  // data still goes on to the state checks.
  if (item.Name.empty() && scene.Meta().ShipsMeta.FindShip(shipId) == nullptr)
    return CommandResult::Refused("the catalogue has no " + Ship(shipId));
  switch (item.State) {
    case CatalogItemState::Owned: return CommandResult::Refused(Ship(shipId) + " is owned already");
    case CatalogItemState::Locked: return CommandResult::Refused(Ship(shipId) + " is locked; the ships before it come first");
    case CatalogItemState::Buyable: break;
  }
  // The ship is buyable by this point, so an unavailable button is put down to missing coins and
  // gets the prompter's notice.
  if (!item.ButtonAvailable)
    return CommandResult::RefusedWith(PrompterType::NoCoins, scene.Prompter().TextFor(PrompterType::NoCoins));
  return Priced(item.Price, CurrencyTypes::Coins);
}

CommandResult ExecutePurchase(GameScene& scene, int shipId, const CommandResult& quote) {
  if (!scene.Catalog().Purchase(shipId)) return CommandResult::Refused(Ship(shipId) + " was not bought");
  CommandResult done = quote;
  // The price comes from the quote and is not asked for again, since the item is no longer for
  // sale.
  done.message = Ship(shipId) + " bought for " + EconomyUtils::AmountText(quote.Price) + " coins";
  return done;
}

}  // namespace

CommandResult BuyCatalogShipAction::Query(const GameScene& scene) const {
  if (!scene.Catalog().IsShown()) return CommandResult::Refused("the catalogue is not open");
  return QueryPurchase(scene, ShipId);
}

CommandResult BuyCatalogShipAction::Execute(GameScene& scene, const CommandResult& quote) const {
  return ExecutePurchase(scene, ShipId, quote);
}

namespace {

// The shortcut: the plus button, then the next ship's buy button.
int NextShipInLine(const GameScene& scene) {
  const auto& ships = scene.Meta().ShipsMeta.Ships;
  // The index doubles as the ship id. With four ships and progress on 0 and 1 the result is 2;
  // with progress on all four it is 4, the list's size, which Query reads as every ship owned.
  int next = 0;
  while (next < static_cast<int>(ships.size()) && scene.Progress().GetShipProgress(next) != nullptr) ++next;
  return next;
}

}  // namespace

CommandResult BuyShipAction::Query(const GameScene& scene) const {
  if (!scene.Progress().TutorialProgress->DidCruiseStart)
    return CommandResult::Refused("the port sells ships after the first cruise");
  const int next = NextShipInLine(scene);
  if (next >= static_cast<int>(scene.Meta().ShipsMeta.Ships.size())) return CommandResult::Refused("every ship is owned");
  // An open catalogue skips this query, because OpenCatalogAction refuses when it is open already.
  // When it is shut, a refusal such as a port without an empty slot is passed on unchanged.
  if (!scene.Catalog().IsShown()) {
    const CommandResult open = OpenCatalogAction{}.Query(scene);
    if (!open.ok) return open;
  }
  return QueryPurchase(scene, next);
}

CommandResult BuyShipAction::Execute(GameScene& scene, const CommandResult& quote) const {
  // Opening comes before buying, as with the two separate taps. The next ship is worked out again
  // here and matches the quoted one as long as no ship was gained since Query.
  if (!scene.Catalog().IsShown()) OpenCatalogAction{}.Execute(scene, CommandResult::Done());
  return ExecutePurchase(scene, NextShipInLine(scene), quote);
}

// --- Port ---

PlayerAction PortCruiseButton(int shipId) { return OpenMapAction{shipId}; }

}  // namespace lido
