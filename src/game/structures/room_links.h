// The room's links to the reward service and the happiness event bars, kept apart from the room.
#pragma once

#include <string>

#include "core/brindle/event.h"
#include "game/scene/services.h"

namespace lido {

struct ExpertMeta;
class Room;

// Whether roomName is the expert's favourite room (false without a reward service).
bool IsFavouriteRoom(const Services& services, const ExpertMeta& expert, const std::string& roomName);
// Joins the class-wide happiness event raise for this room (an inactive subscription when there is none).
brindle::Subscription SubscribeHappinessEvents(Room& room);

}  // namespace lido
