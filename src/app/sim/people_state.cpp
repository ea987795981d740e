/*
 * Fills two members of a script's state: the population's guest count, and a list with one entry
 * per room of the ship giving its floor and head counts.
 */
#include "app/sim/people_state.h"

#include "game/entities/human.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/population_manager.h"
#include "game/structures/room.h"
#include "game/structures/work_handler.h"

namespace lido::app {

using Json = nlohmann::ordered_json;

void AddPeopleState(Json& state, const GameScene& scene) {
  state["guests"] = scene.Population().Guests().size();
  Json floors = Json::array();
  for (const Room* room : scene.Ship().Rooms()) {
    std::size_t workers = 0;
    // A handler without a worker is a vacant post, so three handlers with one vacant count as 2.
    for (const auto& handler : room->WorkHandlers()) workers += handler->Worker() != nullptr ? 1 : 0;
    floors.push_back({{"floor", room->Floor()},
                      {"workers", workers},
                      {"guests", room->Guests().size()},
                      {"experts", room->HumanExperts().size()}});
  }
  state["people"] = std::move(floors);
}

}  // namespace lido::app
