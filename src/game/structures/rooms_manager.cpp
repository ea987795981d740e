/*
 * Keeps a map from floor to happiness room, filled as rooms announce themselves after furnishing;
 * the first room on a floor keeps the entry.
 */
#include "game/structures/rooms_manager.h"

#include <iterator>

#include "game/shared/game_events.h"
#include "game/structures/room.h"

namespace lido {

void RoomsManager::Start() {
  happinessRooms_.clear();
  progressionSet_ = events_.RoomProgressionSet.Subscribe([this](int floor, Room* room) { OnRoomProgressionSet(floor, room); },
                                                        "RoomsManager", "OnRoomProgressionSet");
}

void RoomsManager::OnRoomProgressionSet(int floor, Room* room) {
  if (room && room->Category() == RoomCategory::Happiness && !happinessRooms_.count(floor))
    happinessRooms_[floor] = room;
}

void RoomsManager::Forget(const Room* room) {
  // Matched by address, not floor, because a room may have moved since it was entered.
  std::erase_if(happinessRooms_, [room](const auto& entry) { return entry.second == room; });
}

}  // namespace lido
