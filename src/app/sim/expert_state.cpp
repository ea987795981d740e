/*
 * Turns the loaded scene into the expert members of a script's state, reading it without changing
 * it. AddExpertState is the one entry point: saved progress gives it ownership and placement, live
 * rooms and the economy give the boosts, and the screen objects give what is open. The file-local
 * helpers each return a finished JSON value that it stores under its own key. Null means absence:
 * an expert on no floor, an empty slot or a closed screen.
 */
#include "app/sim/expert_state.h"

#include <string>

#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/expert_progression.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_inventory.h"
#include "game/progression/player_progress.h"
#include "game/progression/ship_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/ui/room_expert_screens.h"

namespace lido::app {

namespace {

using Json = nlohmann::ordered_json;

// The ship and floor holding the expert, first found by ship id and floor; none when unassigned.
Json Placement(const PlayerProgress& progress, const std::string& name) {
  for (const auto& [id, ship] : progress.Ships) {
    if (ship == nullptr) continue;
    for (const auto& [floor, record] : ship->Floors)
      if (record != nullptr && record->HasExpert(name))
        return Json{{"ship", id}, {"floor", floor}, {"room", record->RoomName.value_or("")}};
  }
  // No ship had the expert on a floor, so the member is null. A record that has the expert but no
  // room name gives an empty "room" string instead.
  return nullptr;
}

Json Boosts(const std::map<BoostableUpgradeTypes, float>& table) {
  // Starting from object() makes an empty table come out as {} and not as null.
  Json j = Json::object();
  for (const auto& [type, value] : table) j[ToString(type)] = value;
  return j;
}

Json SlotsState(const RoomExpertAssignment& panel) {
  // This check must stay ahead of GetRoom(), whose result is dereferenced below without a test of
  // its own.
  if (!panel.IsShowing()) return nullptr;
  Json slots = Json::array();
  // Empty slots are pushed as null, not skipped, so an index in the array remains the position of
  // the slot.
  for (const ExpertSlot& slot : panel.Slots())
    slots.push_back(slot.Empty() ? Json(nullptr) : Json{{"expert", slot.Expert}, {"boost", slot.BoostText}});
  return Json{{"floor", panel.GetRoom()->Floor()},
              {"title", panel.TitleText()},
              {"close", panel.CloseButtonOf().Shown && panel.CloseButtonOf().Interactable},
              {"slots", std::move(slots)}};
}

Json SelectionState(const RoomExpertSelection& list) {
  if (!list.IsShowing()) return nullptr;
  Json items = Json::array();
  for (const SelectionItem& item : list.Items())
    items.push_back({{"expert", item.Expert},
                     {"boost", item.BoostText},
                     {"placement", item.PlacementText},
                     {"unassigned", item.Unassigned}});
  return Json{{"floor", list.GetRoom()->Floor()},
              {"close", list.CloseButtonOf().Shown && list.CloseButtonOf().Interactable},
              {"items", std::move(items)}};
}

Json ProfileState(const ExpertProfile& profile) {
  if (!profile.IsShowing()) return nullptr;
  const ExpertBoostLines lines = profile.Boosts();
  Json boosts{{"current", lines.Current}, {"next", lines.Next}};
  // The favourite keys are left out entirely when those lines are hidden; a reader must test for
  // the key, not for null.
  if (lines.FavouriteShown) {
    boosts["favourite_current"] = lines.FavouriteCurrent;
    boosts["favourite_next"] = lines.FavouriteNext;
  }
  // A hidden button makes "upgrade" null. A shown button that cannot be used still gives its
  // price, with "available" false.
  const expert_rules::UpgradeQuote quote = profile.UpgradeQuote();
  return Json{{"expert", profile.NameText()},
              {"level", profile.LevelText()},
              {"progress", profile.ProgressText()},
              {"ready", profile.Ready()},
              {"boosts", std::move(boosts)},
              {"upgrade", quote.ButtonShown ? Json{{"price", profile.PriceText()}, {"available", quote.Available()}}
                                            : Json(nullptr)}};
}

}  // namespace

void AddExpertState(Json& state, const GameScene& scene) {
  const PlayerProgress& progress = scene.Progress();
  // The experts keep their first members; the placement and the cards needed follow.
  Json experts = Json::object();
  // StateSnapshot writes a shorter "experts" with the same level and amount; assigning to a key
  // that already exists in an ordered_json replaces its value and keeps its place.
  for (const auto& [name, expert] : progress.Inventory->Experts)
    if (expert)
      experts[name] = {{"level", expert->Level},
                       {"amount", expert->Amount},
                       {"to_next_level", expert->AmountToNextLevel},
                       {"placement", Placement(progress, name)}};
  state["experts"] = std::move(experts);

  // The shown ship's floors, each with its own table, and the ship-wide values.
  const EconomyManager& economy = scene.Economy();
  Json floors = Json::array();
  for (const Room* room : scene.Ship().Rooms()) {
    if (room == nullptr || room->IsEmptyFloor()) continue;
    Json f{{"floor", room->Floor()}, {"boosts", Boosts(room->ExpertsMultipliers())}};
    const auto record = room->RoomProgression();
    // Income is added for commercial rooms with a progress record only; other floors lack the key.
    // The room's own deck income multiplier goes into the revenue.
    if (room->Category() == RoomCategory::Commercial && record != nullptr)
      f["coins_per_second"] = economy.GetFloorRevenue(RoomCategory::Commercial, record->Level, room->Floor(),
                                                      room->GetExpertMultiplier(BoostableUpgradeTypes::DeckIncome));
    floors.push_back(std::move(f));
  }
  state["floor_boosts"] = std::move(floors);
  Json ship = Json::object();
  for (const BoostableUpgradeTypes type :
       {BoostableUpgradeTypes::CoinPenaltyReduction, BoostableUpgradeTypes::HappinessDecreaseFromDecks,
        BoostableUpgradeTypes::HappinessAtStartOfCruise, BoostableUpgradeTypes::DiscountOnNewDecks,
        BoostableUpgradeTypes::ElevatorSpeed})
    ship[ToString(type)] = economy.GetBoostableUpgradeTypeForCurrentShip(type, false);
  state["ship_boosts"] = std::move(ship);

  const ExpertScreens& screens = scene.Experts();
  Json open{{"slots", SlotsState(screens.Assignment)},
            {"selection", SelectionState(screens.Selection)},
            {"profile", ProfileState(screens.Profile)}};
  // Worked out before `open` is moved from. With just the profile open the object stays, with null
  // for the other two; with nothing open the whole member is null.
  const bool any = !open["slots"].is_null() || !open["selection"].is_null() || !open["profile"].is_null();
  state["expert_screens"] = any ? std::move(open) : Json(nullptr);
}

}  // namespace lido::app
