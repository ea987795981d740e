// The room kinds a ship can hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/data/color.h"
#include "game/data/enums.h"

namespace lido {

struct RoomData {
  std::string Name;  // unique; the room's identity in the saved progress
  lido::RoomCategory RoomCategory = lido::RoomCategory::Commercial;
  HumanBehaviors WorkerBehavior = HumanBehaviors::Produce;
  HumanBehaviors GuestBehavior = HumanBehaviors::Stroll;
  AssetId InteriorTemplate;  // the room's interior
};

struct RoomsMeta {
  std::vector<RoomData> Rooms;

  // The rooms whose category is Commercial, in list order (pointers into Rooms).
  std::vector<const RoomData*> CommercialRooms() const;
  // The first room with that exact name, or none.
  const RoomData* FindRoom(std::string_view name) const;
  // The first room of that category, or none.
  const RoomData* FirstRoomOf(lido::RoomCategory category) const;
};

}  // namespace lido
