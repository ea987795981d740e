#include "game/commands/player_commands.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "core/brindle/preference_store.h"
#include "game/controllers/in_game_purchase_handler.h"
#include "game/cruises/crate_opening.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_utils.h"
#include "game/progression/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/scene/cruise_info_panel.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/tutorial/tutorial_skip.h"
#include "game/ui/message_prompter.h"
#include "game/ui/pp_popup.h"
#include "game/ui/room_ui.h"

namespace lido {

namespace {

// Runs a tap and turns a refusal notice the prompter showed meanwhile into the command's answer.
CommandResult Tap(const MessagePrompter& prompter, const std::function<CommandResult()>& tap) {
  std::optional<PrompterType> shown;
  auto listening = MessagePrompter::MessageShown.Subscribe([&shown](PrompterType type) { shown = type; },
                                                           "PlayerCommands", "OnMessageShown");
  CommandResult result = tap();
  if (shown && *shown != PrompterType::MaxFloorReached) return CommandResult::Refused(prompter.TextFor(*shown));
  return result;
}

// The big-number text without the blank the suffix column leaves below a thousand.
std::string FormatCoins(double coins) {
  std::string text = EconomyUtils::BigNumberToString(coins, "N0");
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::optional<UpgradePower> PlayerCommands::ParsePower(std::string_view text) {
  if (text == "x1") return UpgradePower::x1;
  if (text == "x10") return UpgradePower::x10;
  if (text == "x50") return UpgradePower::x50;
  if (text == "MAX") return UpgradePower::MAX;
  return std::nullopt;
}

std::string_view PlayerCommands::PowerName(UpgradePower power) {
  switch (power) {
    case UpgradePower::x1: return "x1";
    case UpgradePower::x10: return "x10";
    case UpgradePower::x50: return "x50";
    case UpgradePower::MAX: return "MAX";
  }
  return "?";
}

CommandResult PlayerCommands::SkipTutorial() {
  // The skip belongs to the tutorial's screens; once every stage is done it is not offered, and
  // skipping again would end the running cruise.
  const TutorialProgress& t = *scene_.Progress().TutorialProgress;
  if (t.DidBasicLoop && t.DidElevatorUpgrade && t.DidBankUpgrade && t.DidSecondCommecialFloor && t.DidCruiseStart &&
      t.DidHappiness && t.DidExperts)
    return CommandResult::Refused("the tutorial is done already");
  lido::SkipTutorial(scene_.GetServices());
  return CommandResult::Done();
}

CommandResult PlayerCommands::BuyFloor(CurrencyTypes currency) {
  if (currency != CurrencyTypes::Coins && currency != CurrencyTypes::Gems)
    return CommandResult::Refused("a floor is bought with coins or gems");
  const auto& rooms = scene_.Ship().Rooms();
  const auto empty = std::find_if(rooms.begin(), rooms.end(), [](const Room* r) { return r->IsEmptyFloor(); });
  if (empty == rooms.end()) return CommandResult::Refused("the ship has no empty floor to buy");
  RoomUI* overlay = scene_.RoomUIOf(*empty);
  if (overlay == nullptr) return CommandResult::Refused("the empty floor has no overlay yet");
  if (overlay->IsPurchasing()) return CommandResult::Refused("the floor is being bought already");
  const int floor = (*empty)->Floor();
  return Tap(scene_.Prompter(), [&] {
    const double coins = overlay->CoinPrice();
    const int gems = overlay->GemPrice();
    (currency == CurrencyTypes::Coins ? overlay->GetCoinPurchaseButton() : overlay->GetGemsPurchaseButton()).Click();
    if (!overlay->IsPurchasing()) return CommandResult::Refused("the floor purchase did not start");
    return CommandResult::Done(currency == CurrencyTypes::Coins
                                   ? "floor " + std::to_string(floor) + " bought for " + FormatCoins(coins) + " coins"
                                   : "floor " + std::to_string(floor) + " bought for " + std::to_string(gems) + " gems");
  });
}

CommandResult PlayerCommands::Upgrade(UpgradeTarget target, UpgradePower power) {
  RoomProfile& panel = scene_.Profile();
  IUpgradeable* upgradeable = nullptr;
  if (target.Elevator) {
    upgradeable = scene_.Ship().Elevator();
    if (upgradeable == nullptr) return CommandResult::Refused("the ship has no elevator");
    panel.ShowOnElevator(upgradeable);
  } else {
    Room* room = scene_.Ship().GetRoomInFloor(target.Floor);
    if (room == nullptr) return CommandResult::Refused("the ship has no floor " + std::to_string(target.Floor));
    upgradeable = room;
    panel.ShowOnRoom(room, room);
  }
  const std::string what = target.Elevator ? "the elevator" : "floor " + std::to_string(target.Floor);
  if (panel.Target() != upgradeable || !panel.IsShown())
    return CommandResult::Refused("the room panel does not open on " + what);

  CommandResult result = Tap(scene_.Prompter(), [&] {
    // The power already chosen needs no tap (its button may be greyed while the upgrade is affordable).
    if (panel.CurrentPower() != power) panel.PowerButton(power).Click();
    if (panel.CurrentPower() != power)
      return CommandResult::Refused("power " + std::string(PowerName(power)) + " is not available");
    const int before = panel.RoomLevel();
    panel.GetUpgradeButton().Click();
    const int after = panel.RoomLevel();
    if (after == before) return CommandResult::Refused("nothing to upgrade");
    return CommandResult::Done(what + " upgraded to level " + std::to_string(after));
  });
  panel.CloseButton().Click();
  return result;
}

CommandResult PlayerCommands::StartCruise(std::string_view destination) {
  const MetaModel& meta = scene_.Meta();
  const CruiseData* cruise = meta.CruisesMeta.GetCruiseByName(destination);
  if (cruise == nullptr) return CommandResult::Refused("no destination named '" + std::string(destination) + "'");
  PlayerProgress& progress = scene_.Progress();
  // The port offers no cruise button to a ship that is still holding one (its reward is not paid yet).
  const auto ship = progress.GetSelectedShipProgress();
  if (progress.TutorialProgress->DidCruiseStart && ship != nullptr && ship->CurrentCruiseProgression != nullptr)
    return CommandResult::Refused("the ship is on a cruise");
  const int arena = meta.CruisesMeta.GetArenaIndexOfCruise(*cruise);
  return Tap(scene_.Prompter(), [&] {
    if (arena < 0 || progress.SelectedShip < meta.CruisesMeta.Arenas[static_cast<std::size_t>(arena)].MinimumShipId) {
      scene_.Prompter().ShowMessage(PrompterType::LargerShip, MessagePrompter::DefaultDuration);
      return CommandResult::Refused("");
    }
    CruiseInfoPanel::CruiseStarted.Invoke(*cruise);
    return CommandResult::Done("cruise to " + cruise->CruiseName + " started");
  });
}

CommandResult PlayerCommands::BuyShip() {
  PlayerProgress& progress = scene_.Progress();
  if (!progress.TutorialProgress->DidCruiseStart) return CommandResult::Refused("the port sells ships after the first cruise");
  const auto& ships = scene_.Meta().ShipsMeta.Ships;
  int next = 0;
  while (next < static_cast<int>(ships.size()) && progress.GetShipProgress(next) != nullptr) ++next;
  if (next >= static_cast<int>(ships.size())) return CommandResult::Refused("every ship is owned");
  const double price = ships[static_cast<std::size_t>(next)].Price;
  return Tap(scene_.Prompter(), [&] {
    if (progress.Coins < price) {
      scene_.Prompter().ShowMessage(PrompterType::NoCoins, MessagePrompter::DefaultDuration);
      return CommandResult::Refused("");
    }
    if (!scene_.Purchases().OnShipPurchased(next, price)) return CommandResult::Refused("the ship is owned already");
    return CommandResult::Done("ship " + std::to_string(next) + " bought for " + FormatCoins(price) + " coins");
  });
}

CommandResult PlayerCommands::SelectShip(int shipId) {
  PlayerProgress& progress = scene_.Progress();
  if (progress.GetShipProgress(shipId) == nullptr)
    return CommandResult::Refused("ship " + std::to_string(shipId) + " is not owned");
  if (shipId != 0 && !progress.TutorialProgress->DidCruiseStart)
    return CommandResult::Refused("the port offers only the first ship before the first cruise");
  if (progress.SelectedShip != shipId) progress.SetSelectedShip(shipId);
  return CommandResult::Done("ship " + std::to_string(shipId) + " selected");
}

CommandResult PlayerCommands::OpenCrate() {
  return Tap(scene_.Prompter(), [&] {
    if (scene_.Progress().Inventory->Crates.empty()) {
      scene_.Prompter().ShowMessage(PrompterType::NoCrates, MessagePrompter::DefaultDuration);
      return CommandResult::Refused("");
    }
    const auto prizes = scene_.Crates().OpenNewestCrate();
    if (!prizes) return CommandResult::Refused("the crate could not be opened");
    return CommandResult::Done("crate opened: " + std::to_string(prizes->size()) + " prizes");
  });
}

CommandResult PlayerCommands::CollectOffline() {
  OfflineManager& offline = scene_.Offline();
  if (!offline.IsPopupShown()) return CommandResult::Refused("no offline earnings to collect");
  const std::string amount = offline.AmountText();
  offline.ClosePopup();
  return CommandResult::Done(amount + " coins collected");
}

CommandResult PlayerCommands::Cheat(std::string_view name) {
  PlayerProgress& progress = scene_.Progress();
  if (name == "add_experience") {
    progress.AddXP(CheatExperience, CheatExperience);
  } else if (name == "double_coins") {
    progress.ChangeCoins(progress.Coins);
  } else if (name == "add_50_gems") {
    progress.ChangeGems(50);
  } else if (name == "double_expert_points") {
    progress.ChangeScience(progress.Science);
  } else if (name == "level_down") {
    if (progress.Level <= 0) return CommandResult::Refused("the player is at the lowest level");
    progress.Level -= 1;
    progress.Save();
  } else if (name == "make_poor") {
    progress.ChangeCoins(-progress.Coins);
  } else {
    return CommandResult::Refused("unknown cheat '" + std::string(name) + "'");
  }
  return CommandResult::Done();
}

CommandResult AcceptPrivacy(PPPopup& popup) {
  if (!popup.IsActive()) return CommandResult::Refused("the privacy popup is not shown");
  popup.CloseButton(0).Click();
  if (popup.IsActive()) return CommandResult::Refused("the privacy popup did not close");
  return CommandResult::Done();
}

CommandResult DeleteProgress(brindle::IPreferenceStore& store) {
  store.DeleteAll();
  store.Flush();
  return CommandResult::Done();
}

}  // namespace lido
