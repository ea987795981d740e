// The room's links to the reward service and the happiness event bars, kept apart from the room.
#pragma once

#include <string>

#include "core/brindle/event.h"
#include "game/structures/ship_context.h"

namespace lido {

struct ExpertMeta;
class Room;

// Whether roomName is the expert's favourite room.
bool IsFavouriteRoom(const IFavouriteRooms& favourites, const ExpertMeta& expert, const std::string& roomName);
// Joins the happiness event raise for this room (an inactive subscription when there is none).
brindle::Subscription SubscribeHappinessEvents(Room& room);

}  // namespace lido
