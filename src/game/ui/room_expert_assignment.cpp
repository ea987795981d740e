/*
 * Presents the experts of one floor and passes on the player's taps. It remembers a ship and a
 * floor number, and GetRoom turns them into a room again on each call. The title, the slots and
 * the taps all depend on that lookup, so they become empty or do nothing once the ship changes.
 * Slots are rebuilt from the current progress each time, with no cached copy to refresh.
 */
#include "game/ui/room_expert_assignment.h"

#include "game/data/meta_model.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_inventory.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"

namespace lido {

RoomExpertAssignment::RoomExpertAssignment(const MetaModel& meta, const EconomyManager& economy,
                                           PlayerProgress& progress, const CruiseShip& ship,
                                           const IFavouriteRooms& favourites)
    : meta_(meta), economy_(economy), progress_(progress), ship_(ship), favourites_(favourites) {
  PopupBase::Start();
}

void RoomExpertAssignment::Show(Room* room) {
  if (room == nullptr) return;
  ship_id_ = ship_.CurrentShip();
  floor_ = room->Floor();
  PopupBase::Show();
}

void RoomExpertAssignment::Close() {
  SetActive(false);
  ship_id_ = -1;
}

Room* RoomExpertAssignment::GetRoom() const {
  if (!IsActive() || ship_id_ != ship_.CurrentShip()) return nullptr;
  Room* room = ship_.GetRoomInFloor(floor_);
  // A room without progression counts as no room, which lets Slots use the progression unchecked.
  return room != nullptr && room->RoomProgression() != nullptr ? room : nullptr;
}

std::string RoomExpertAssignment::TitleText() const {
  const Room* room = GetRoom();
  return room != nullptr && room->RoomData() != nullptr ? room->RoomData()->Name : std::string();
}

std::array<ExpertSlot, expert_rules::Slots> RoomExpertAssignment::Slots() const {
  std::array<ExpertSlot, expert_rules::Slots> slots;
  const Room* room = GetRoom();
  if (room == nullptr) return slots;
  std::size_t i = 0;
  for (const std::string& name : room->RoomProgression()->ExpertsInRoom) {
    if (i == slots.size()) break;
    ExpertSlot& slot = slots[i++];
    slot.Expert = name;
    const ExpertMeta* expert = meta_.GetExpertByName(name);
    const auto owned = progress_.Inventory->GetExpertProgression(name);
    // An expert missing from the data or the inventory still holds its slot by name, without a
    // boost, so TapRemove can detach it.
    if (expert == nullptr || owned == nullptr) continue;
    slot.Favourite = expert_rules::InFavouriteRoom(favourites_, *expert, *room);
    slot.BoostText = expert_rules::BoostText(meta_, economy_, *expert, owned->Level, slot.Favourite);
  }
  return slots;
}

void RoomExpertAssignment::TapAdd(int slot) {
  Room* room = GetRoom();
  // The range is checked before the array is indexed. With two experts on the floor, slots 0 and 1
  // do nothing, and 2 to 5 raise the events.
  if (room == nullptr || slot < 0 || slot >= expert_rules::Slots || !Slots()[static_cast<std::size_t>(slot)].Empty())
    return;
  AddExpertClickedOnRoom.Invoke(room);
  AddTapped.Invoke(slot);
}

void RoomExpertAssignment::TapRemove(int slot) {
  if (slot < 0 || slot >= expert_rules::Slots) return;
  // Copied, because the array Slots returns is gone after this statement.
  const std::string name = Slots()[static_cast<std::size_t>(slot)].Expert;
  if (name.empty()) return;
  progress_.DetachExpert(name);
  progress_.Save();
}

void RoomExpertAssignment::TapClose() {
  if (!IsShowing() || !CloseButtonOf().Shown || !CloseButtonOf().Interactable) return;
  PopupBase::TapClose(0);
  CloseTapped.Invoke();
}

}  // namespace lido
