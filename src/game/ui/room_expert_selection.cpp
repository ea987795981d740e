/*
 * Lists the owned experts that may go on one floor and moves the chosen one there. Show remembers
 * the floor and builds the list once; TapItem checks the choice again, places it and closes. The
 * room is looked up anew through GetRoom at each use, so a switch of ship makes the list count as
 * not showing.
 */
#include "game/ui/room_expert_selection.h"

#include <algorithm>

#include "game/data/meta_model.h"
#include "game/progression/player_inventory.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/ui/room_expert_rules.h"

namespace lido {

RoomExpertSelection::RoomExpertSelection(const MetaModel& meta, const EconomyManager& economy,
                                         PlayerProgress& progress, const CruiseShip& ship,
                                         const IFavouriteRooms& favourites)
    : meta_(meta), economy_(economy), progress_(progress), ship_(ship), favourites_(favourites) {
  PopupBase::Start();
}

void RoomExpertSelection::Show(Room* room) {
  if (room == nullptr) return;
  // The ship and floor numbers are kept instead of the pointer, which could outlive a room that is
  // rebuilt.
  ship_id_ = ship_.CurrentShip();
  floor_ = room->Floor();
  PopupBase::Show();
  // This has to follow the base Show: BuildItems goes through GetRoom, which gives no room while
  // the popup is inactive.
  items_ = BuildItems();
}

void RoomExpertSelection::Close() {
  SetActive(false);
  ship_id_ = -1;
  items_.clear();
}

Room* RoomExpertSelection::GetRoom() const {
  if (!IsActive() || ship_id_ != ship_.CurrentShip()) return nullptr;
  Room* room = ship_.GetRoomInFloor(floor_);
  return room != nullptr && room->RoomProgression() != nullptr ? room : nullptr;
}

std::vector<SelectionItem> RoomExpertSelection::BuildItems() const {
  std::vector<SelectionItem> items;
  const Room* room = GetRoom();
  if (room == nullptr) return items;
  for (const auto& [name, owned] : progress_.Inventory->Experts) {
    if (owned == nullptr || !expert_rules::WhyNotPlaceable(meta_, progress_, *room, name).empty()) continue;
    // The lookup cannot be null here, as WhyNotPlaceable gives a reason for an expert without meta
    // data.
    const ExpertMeta& expert = *meta_.GetExpertByName(name);
    SelectionItem item;
    item.Expert = name;
    item.BoostText = expert_rules::BoostText(meta_, economy_, expert, owned->Level,
                                             expert_rules::InFavouriteRoom(favourites_, expert, *room));
    const PlayerProgress::ExpertStatus status = progress_.GetExpertStatus(name);
    item.Unassigned = !status.ExpertInCurrentShip && !status.ExpertInOtherShip;
    item.InOtherShip = status.ExpertInOtherShip;
    item.PlacementText = item.Unassigned ? UnassignedText : status.ExpertInRoom;
    items.push_back(std::move(item));
  }
  return items;
}

void RoomExpertSelection::TapItem(const std::string& expert) {
  Room* room = GetRoom();
  if (room == nullptr) return;
  const bool listed = std::any_of(items_.begin(), items_.end(), [&](const SelectionItem& i) { return i.Expert == expert; });
  // The list dates from Show and the player's data may have changed since, so the rule is asked
  // once more before anything moves.
  if (!listed || !expert_rules::WhyNotPlaceable(meta_, progress_, *room, expert).empty()) return;
  expert_rules::Place(progress_, *room, expert);
  ExpertSelected.Invoke();
  Close();
  ItemTapped.Invoke(expert);
}

void RoomExpertSelection::TapClose() {
  // A tap counts only while the list has a valid room and its close button is both visible and
  // enabled.
  if (!IsShowing() || !CloseButtonOf().Shown || !CloseButtonOf().Interactable) return;
  PopupBase::TapClose(0);
  CloseTapped.Invoke();
}

}  // namespace lido
