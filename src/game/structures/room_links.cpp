#include "game/structures/room_links.h"

#include "game/controllers/reward_manager.h"
#include "game/structures/room.h"

namespace lido {

bool IsFavouriteRoom(const Services& services, const ExpertMeta& expert, const std::string& roomName) {
  if (!services.Rewards) return false;
  const auto favourite = services.Rewards->GetFavoriteExpertRoom(expert);
  return favourite && *favourite == roomName;
}

// The happiness event bars are not part of the scene yet; the room still reacts to
// Room::OnHappinessEventStarted when called.
brindle::Subscription SubscribeHappinessEvents(Room& /*room*/) { return {}; }

}  // namespace lido
