#include "game/structures/room_links.h"

#include "game/structures/room.h"

namespace lido {

bool IsFavouriteRoom(const IFavouriteRooms& favourites, const ExpertMeta& expert, const std::string& roomName) {
  const auto favourite = favourites.GetFavoriteExpertRoom(expert);
  return favourite && *favourite == roomName;
}

// The happiness events belong to the scene, which passes each purchase to the shown ship's deck
// (Room::OnHappinessEventStarted): a room never holds on to the events' service.
brindle::Subscription SubscribeHappinessEvents(Room& /*room*/) { return {}; }

}  // namespace lido
