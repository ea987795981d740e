// The expert screens of the game scene and the moves between them: a floor's expert button opens its
// panel, a slot's add button opens the selection for that floor.
#pragma once

#include <vector>

#include "core/brindle/event.h"
#include "game/ui/room_expert_assignment.h"
#include "game/ui/room_expert_profile.h"
#include "game/ui/room_expert_selection.h"

namespace lido {

struct GameEvents;

struct ExpertScreens {
  ExpertScreens(const MetaModel& meta, const EconomyManager& economy, PlayerProgress& progress, const CruiseShip& ship,
                const IFavouriteRooms& favourites, GameEvents& events);
  ExpertScreens(const ExpertScreens&) = delete;
  ExpertScreens& operator=(const ExpertScreens&) = delete;

  RoomExpertAssignment Assignment;
  RoomExpertSelection Selection;
  ExpertProfile Profile;
  // A floor's expert button was tapped; its panel is open.
  brindle::Event<Room*> ExpertButtonTapped;

 private:
  std::vector<brindle::Subscription> routes_;
};

}  // namespace lido
