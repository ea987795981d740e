// The people's part of a script's "state": the guests aboard and who is on each floor.
#pragma once

#include <nlohmann/json.hpp>

namespace lido {
class GameScene;
}

namespace lido::app {

void AddPeopleState(nlohmann::ordered_json& state, const GameScene& scene);

}  // namespace lido::app
