/*
 * Turns each player action into a check and a change on the scene. Query reads the scene through a
 * const reference and answers with a refusal or a pass, which carries price and currency if the
 * action costs something. Execute receives that answer as its quote, finds its objects again and
 * applies the change. It relies on what Query established, so it has to follow a passing Query
 * with the scene unchanged in between. Purchases and upgrades alter the player's progress
 * directly, while starting a cruise and selecting a ship are sent out as events.
 */
#include "game/commands/actions.h"

#include <algorithm>

#include "game/production/in_game_purchase_handler.h"
#include "game/rewards/crate_opening.h"
#include "game/cruises/cruise_controller.h"
#include "game/cruises/port_controller.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"
#include "game/progression/floor_progression.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/shared/game_events.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/room_profile.h"
#include "game/ui/room_ui.h"
#include "game/ui/crate_screens.h"

namespace lido {

namespace {

// Takes the text from the scene's prompter, so message and Notice in the result describe the same
// refusal.
CommandResult Notice(const GameScene& scene, PrompterType type) {
  return CommandResult::RefusedWith(type, scene.Prompter().TextFor(type));
}

// A passing answer that doubles as the quote: Execute charges this Price instead of working it out
// again.
CommandResult Priced(double price, CurrencyTypes currency) {
  CommandResult r = CommandResult::Done();
  r.Price = price;
  r.Currency = currency;
  return r;
}

// The empty floor of the shown ship with its overlay, or the reason there is none to buy.
struct EmptyFloor {
  Room* room = nullptr;
  RoomUI* overlay = nullptr;
  // Empty means the floor can be bought and both pointers are set. Otherwise room or overlay may
  // be null, so test this first.
  std::string refusal;
};

// Picks the first empty floor in the order of Rooms(). Query and Execute both come through here,
// so they agree on the floor as long as the scene does not change between them.
EmptyFloor FindEmptyFloor(const GameScene& scene) {
  const auto& rooms = scene.Ship().Rooms();
  const auto empty = std::find_if(rooms.begin(), rooms.end(), [](const Room* r) { return r->IsEmptyFloor(); });
  if (empty == rooms.end()) return {nullptr, nullptr, "the ship has no empty floor to buy"};
  RoomUI* overlay = scene.RoomUIOf(*empty);
  if (overlay == nullptr) return {*empty, nullptr, "the empty floor has no overlay yet"};
  // Stops a second charge for a floor whose purchase sequence is still running.
  if (overlay->IsPurchasing()) return {*empty, overlay, "the floor is being bought already"};
  return {*empty, overlay, {}};
}

// What an upgrade works on, as the room panel would show it.
struct UpgradeSite {
  IUpgradeable* target = nullptr;
  Room* room = nullptr;  // none for the elevator
  std::string what;
  std::string refusal;
};

// Fills in what before any check, because the refusals and the messages of both callers use it. On
// a refusal target can be null.
UpgradeSite FindUpgradeSite(const GameScene& scene, const UpgradeTarget& t) {
  UpgradeSite site;
  site.what = t.Elevator ? "the elevator" : "floor " + std::to_string(t.Floor);
  const RoomProfile& panel = scene.Profile();
  if (t.Elevator) {
    site.target = scene.Ship().Elevator();
    if (site.target == nullptr) site.refusal = "the ship has no elevator";
    else if (!panel.CanShowOnElevator(site.target)) site.refusal = "the room panel does not open on " + site.what;
    return site;
  }
  site.room = scene.Ship().GetRoomInFloor(t.Floor);
  // Converting a null Room pointer gives a null target, so the test of room below covers both.
  site.target = site.room;
  if (site.room == nullptr) site.refusal = "the ship has no floor " + std::to_string(t.Floor);
  else if (!panel.CanShowOnRoom(site.room)) site.refusal = "the room panel does not open on " + site.what;
  return site;
}

// Needs a site without a refusal, since target is dereferenced at once.
UpgradeSubject SubjectOf(const UpgradeSite& site) {
  UpgradeSubject subject;
  subject.Category = site.target->GetRoomCategory();
  // The elevator is priced as a floor-one deck.
  subject.Floor = site.room != nullptr ? site.target->GetFloor() : 1;
  // A target without a progression record counts as level 1.
  const auto record = site.target->GetFloorProgression();
  subject.Level = record != nullptr ? record->Level : 1;
  // The discount comes from the room's experts. The elevator has no room and keeps the default of
  // UpgradeSubject.
  if (site.room != nullptr) subject.Discount = site.room->GetExpertMultiplier(BoostableUpgradeTypes::UpgradeDiscount);
  return subject;
}

}  // namespace

// --- Tutorial ---

CommandResult SkipTutorialAction::Query(const GameScene& scene) const {
  // The skip belongs to the tutorial's screens; once every stage is done it is not offered, and
  // skipping again would end the running cruise.
  if (scene.Progress().TutorialProgress->AllDone()) return CommandResult::Refused("the tutorial is done already");
  return CommandResult::Done();
}

CommandResult SkipTutorialAction::Execute(GameScene& scene, const CommandResult&) const {
  scene.Tutorial().SkipTutorial();
  return CommandResult::Done();
}

// --- The empty floor ---

CommandResult BuyFloorAction::Query(const GameScene& scene) const {
  // Checked first because everything below treats a currency other than coins as gems.
  if (Currency != CurrencyTypes::Coins && Currency != CurrencyTypes::Gems)
    return CommandResult::Refused("a floor is bought with coins or gems");
  const EmptyFloor empty = FindEmptyFloor(scene);
  if (!empty.refusal.empty()) return CommandResult::Refused(empty.refusal);
  if (!empty.overlay->OffersPurchase(Currency)) return CommandResult::Refused("the floor purchase did not start");
  // The price the overlay offers (the gem price follows the fleet's income as of its last refresh).
  const FloorPrice price{empty.overlay->CoinPrice(), empty.overlay->GemPrice()};
  const PlayerProgress& progress = scene.Progress();
  if (Currency == CurrencyTypes::Coins) {
    if (!(price.Coins <= progress.Coins)) return Notice(scene, PrompterType::NoCoins);
    return Priced(price.Coins, Currency);
  }
  if (progress.Gems < price.Gems) return Notice(scene, PrompterType::NoGems);
  return Priced(price.Gems, Currency);
}

// Finds the floor again and uses room and overlay without a test, which holds because Query has
// already ruled out each refusal.
CommandResult BuyFloorAction::Execute(GameScene& scene, const CommandResult& quote) const {
  const EmptyFloor empty = FindEmptyFloor(scene);
  const int floor = empty.room->Floor();
  // The quote carries gems as a double too, so they are cast back to a whole number before being
  // taken.
  if (Currency == CurrencyTypes::Coins)
    scene.Progress().ChangeCoins(-quote.Price);
  else
    scene.Progress().ChangeGems(-static_cast<int>(quote.Price));
  empty.overlay->StartPurchaseSequence(Currency);
  // Starting from the quote keeps Price and Currency in the answer, so the caller can see what was
  // spent.
  CommandResult done = quote;
  done.message = Currency == CurrencyTypes::Coins
                     ? "floor " + std::to_string(floor) + " bought for " + EconomyUtils::AmountText(quote.Price) + " coins"
                     : "floor " + std::to_string(floor) + " bought for " + std::to_string(static_cast<int>(quote.Price)) + " gems";
  return done;
}

// --- Upgrades ---

std::optional<UpgradePower> UpgradeAction::ParsePower(std::string_view text) {
  // The match is exact, including case: "max" or "10" gives nullopt. These spellings must stay in
  // step with PowerName.
  if (text == "x1") return UpgradePower::x1;
  if (text == "x10") return UpgradePower::x10;
  if (text == "x50") return UpgradePower::x50;
  if (text == "MAX") return UpgradePower::MAX;
  return std::nullopt;
}

// The inverse of ParsePower for the four powers. The views point to string literals and so never
// dangle.
std::string_view UpgradeAction::PowerName(UpgradePower power) {
  switch (power) {
    case UpgradePower::x1: return "x1";
    case UpgradePower::x10: return "x10";
    case UpgradePower::x50: return "x50";
    case UpgradePower::MAX: return "MAX";
  }
  return "?";
}

CommandResult UpgradeAction::Query(const GameScene& scene) const {
  const UpgradeSite site = FindUpgradeSite(scene, Target);
  if (!site.refusal.empty()) return CommandResult::Refused(site.refusal);
  const RoomCategory category = site.target->GetRoomCategory();
  if (!RoomProfile::OffersUpgrade(category)) return CommandResult::Refused("the panel of " + site.what + " has no upgrade");
  const UpgradeSubject subject = SubjectOf(site);
  const EconomyManager& economy = scene.Economy();
  const double coins = scene.Progress().Coins;
  // One level needs no count: the walk covers up to a thousand prices.
  const int affordable = Power == UpgradePower::x1 ? 0 : upgrade_rules::AffordableCount(economy, subject, coins);
  // The panel opens on one level; any other power is a tap on its button, which needs the coins for it.
  if (Power != UpgradePower::x1 &&
      (!RoomProfile::OffersPowers(category) || !upgrade_rules::PowerAvailable(Power, affordable)))
    return CommandResult::Refused("power " + std::string(PowerName(Power)) + " is not available");
  const int levels = upgrade_rules::LevelsOf(Power, affordable);
  // If levels is 0, one level is priced instead. A player who cannot pay for even that gets the
  // NoCoins notice, and the plain refusal below is left for the remaining cases.
  const double price = upgrade_rules::PriceOfLevels(economy, subject, std::max(1, levels));
  // Written as a negation so that a price that is not a number is refused as well; price > coins
  // would be false for it and let it through.
  if (!(price <= coins)) return Notice(scene, PrompterType::NoCoins);
  if (levels < 1) return CommandResult::Refused("nothing to upgrade");
  return Priced(price, CurrencyTypes::Coins);
}

CommandResult UpgradeAction::Execute(GameScene& scene, const CommandResult& quote) const {
  const UpgradeSite site = FindUpgradeSite(scene, Target);
  // Taken before OnUpgrade, because subject.Level has to stay the old level for the milestone test
  // further down.
  const UpgradeSubject subject = SubjectOf(site);
  // MAX is counted again from the current coins, so this must come before the charge, and the
  // coins must be the same as at Query or the levels would no longer match quote.Price. The fixed
  // powers pass 0, so their level count must not depend on that argument.
  const int levels = Power == UpgradePower::MAX
                         ? upgrade_rules::AffordableCount(scene.Economy(), subject, scene.Progress().Coins)
                         : upgrade_rules::LevelsOf(Power, 0);
  const int level = upgrade_rules::LevelAfter(subject.Level, levels);
  site.target->OnUpgrade(level);
  // Looks at the whole step from the old level to the new one. At most one gem is paid per
  // upgrade, however many levels it covers.
  const bool gem = upgrade_rules::EarnsMilestoneGem(scene.Economy(), subject.Category, subject.Level, level);
  if (gem) scene.Progress().ChangeGems(1);
  scene.Progress().ChangeCoins(-quote.Price);
  // The open panel reads the new level itself; only the prize pulse is its to play.
  RoomProfile& panel = scene.Profile();
  if (gem && panel.IsShown() && panel.Target() == site.target) panel.CelebrateMilestone();
  // Read again after the upgrade so that the message shows the recorded level. The calculated one
  // stands in when there is no record.
  const auto record = site.target->GetFloorProgression();
  CommandResult done = quote;
  done.message = site.what + " upgraded to level " + std::to_string(record != nullptr ? record->Level : level);
  return done;
}

// --- Cruises and ships ---

CommandResult StartCruiseAction::Query(const GameScene& scene) const {
  const MetaModel& meta = scene.Meta();
  const CruiseData* cruise = meta.CruisesMeta.GetCruiseByName(Destination);
  if (cruise == nullptr) return CommandResult::Refused("no destination named '" + Destination + "'");
  const PlayerProgress& progress = scene.Progress();
  // The port offers no cruise button to a ship that is still holding one (its reward is not paid yet).
  const auto ship = progress.GetSelectedShipProgress();
  // All three conditions are needed: a cruise left on the ship does not block the start while
  // DidCruiseStart is still false.
  if (progress.TutorialProgress->DidCruiseStart && ship != nullptr && ship->CurrentCruiseProgression != nullptr)
    return CommandResult::Refused("the ship is on a cruise");
  // A negative index means no arena was found. Testing it first keeps it away from the cast and
  // the array access, and the player sees the same LargerShip notice as for a ship id below the
  // arena's minimum.
  const int arena = meta.CruisesMeta.GetArenaIndexOfCruise(*cruise);
  if (arena < 0 || progress.SelectedShip < meta.CruisesMeta.Arenas[static_cast<std::size_t>(arena)].MinimumShipId)
    return Notice(scene, PrompterType::LargerShip);
  return CommandResult::Done();
}

CommandResult StartCruiseAction::Execute(GameScene& scene, const CommandResult&) const {
  const CruiseData* cruise = scene.Meta().CruisesMeta.GetCruiseByName(Destination);
  // Nothing in progress is changed here; the listeners of this event carry out the start.
  scene.Events().CruiseInfoPanel.CruiseStarted.Invoke(*cruise);
  return CommandResult::Done("cruise to " + cruise->CruiseName + " started");
}

// The ship purchase and its shortcut are with the catalogue's actions.

CommandResult SelectShipAction::Query(const GameScene& scene) const {
  const PlayerProgress& progress = scene.Progress();
  // A ship counts as owned when it has a progress record.
  if (progress.GetShipProgress(ShipId) == nullptr) return CommandResult::Refused("ship " + std::to_string(ShipId) + " is not owned");
  // Ship 0 passes at any time once owned. Ship 2, even if owned, is refused until the first cruise
  // has started.
  if (ShipId != 0 && !progress.TutorialProgress->DidCruiseStart)
    return CommandResult::Refused("the port offers only the first ship before the first cruise");
  return CommandResult::Done();
}

CommandResult SelectShipAction::Execute(GameScene& scene, const CommandResult&) const {
  // The port slot's select button: the screens bring that ship up.
  scene.Port().ShipSelected.Invoke(ShipId);
  return CommandResult::Done("ship " + std::to_string(ShipId) + " selected");
}

// --- Rewards ---

CommandResult OpenCrateAction::Query(const GameScene& scene) const {
  const RewardOpening& opening = scene.CrateUi().Opening;
  // An opening under way can be finished even when the inventory holds no more crates. At the
  // summary that crate is done, so the next one has to come from the inventory.
  if (opening.IsShowing() && opening.Stage() != RewardOpening::Stages::Summary) return CommandResult::Done();
  if (scene.Progress().Inventory->Crates.empty()) return Notice(scene, PrompterType::NoCrates);
  return CommandResult::Done();
}

CommandResult OpenCrateAction::Execute(GameScene& scene, const CommandResult&) const {
  RewardOpening& opening = scene.CrateUi().Opening;
  // Closes a summary left on the screen, so that Show below starts on a new crate instead of the
  // finished one being reported again.
  if (opening.Stage() == RewardOpening::Stages::Summary) opening.Hide();
  // A crate that is already showing is carried on with. Show can still fail after a passing Query,
  // and then the action is refused here.
  if (!opening.IsShowing() && !opening.Show()) return CommandResult::Refused("the crate could not be opened");
  // The taps in the condition do the work, so the body is empty. Stopping on None keeps a tap
  // without effect from looping forever.
  while (opening.Stage() != RewardOpening::Stages::Summary && opening.Tap() != RewardOpening::TapResults::None) {
  }
  // Counted before Hide, so the number does not depend on what closing does to the summary.
  const std::size_t prizes = opening.Summary().size();
  opening.Hide();
  return CommandResult::Done("crate opened: " + std::to_string(prizes) + " prizes");
}

CommandResult CollectOfflineAction::Query(const GameScene& scene) const {
  if (!scene.Offline().IsPopupShown()) return CommandResult::Refused("no offline earnings to collect");
  return CommandResult::Done();
}

CommandResult CollectOfflineAction::Execute(GameScene& scene, const CommandResult&) const {
  OfflineManager& offline = scene.Offline();
  // The text is taken while the popup is still open. No coins are added in this method; it leaves
  // everything else to ClosePopup.
  const std::string amount = offline.AmountText();
  offline.ClosePopup();
  return CommandResult::Done(amount + " coins collected");
}

// --- Cheats ---

CommandResult CheatAction::Query(const GameScene& scene) const {
  // A name added to SceneCheats passes here at once, but it also needs a branch in Execute, which
  // otherwise does nothing and still answers Done.
  if (std::find(std::begin(SceneCheats), std::end(SceneCheats), Name) == std::end(SceneCheats))
    return CommandResult::Refused("unknown cheat '" + Name + "'");
  // Keeps level_down from taking the level below 0, since Execute subtracts without checking.
  if (Name == "level_down" && scene.Progress().Level <= 0) return CommandResult::Refused("the player is at the lowest level");
  return CommandResult::Done();
}

CommandResult CheatAction::Execute(GameScene& scene, const CommandResult&) const {
  PlayerProgress& progress = scene.Progress();
  if (Name == "add_experience") {
    // The same constant is passed as the grant and as the size of a level, so one use is worth one
    // level.
    progress.AddXP(CheatExperience, CheatExperience);
  } else if (Name == "double_coins") {
    // Adding the balance to itself doubles it: 500 becomes 1000, and 0 stays 0.
    progress.ChangeCoins(progress.Coins);
  } else if (Name == "add_50_gems") {
    progress.ChangeGems(50);
  } else if (Name == "double_expert_points") {
    progress.ChangeScience(progress.Science);
  } else if (Name == "level_down") {
    // The level is written straight into the field, so this branch calls Save itself.
    progress.Level -= 1;
    progress.Save();
  } else if (Name == "make_poor") {
    progress.ChangeCoins(-progress.Coins);
  }
  return CommandResult::Done();
}

}  // namespace lido
