#include "game/structures/room_links.h"

#include "game/structures/room.h"

namespace lido {

bool IsFavouriteRoom(const IFavouriteRooms& favourites, const ExpertMeta& expert, const std::string& roomName) {
  const auto favourite = favourites.GetFavoriteExpertRoom(expert);
  return favourite && *favourite == roomName;
}

// The happiness event bars are not part of the scene yet; the room still reacts to
// Room::OnHappinessEventStarted when called.
brindle::Subscription SubscribeHappinessEvents(Room& /*room*/) { return {}; }

}  // namespace lido
