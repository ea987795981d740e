// The experts' part of a script's state: where each owned expert is, the boosts of the shown ship,
// the open expert screens.
#pragma once

#include <nlohmann/json.hpp>

namespace lido {
class GameScene;
}

namespace lido::app {

void AddExpertState(nlohmann::ordered_json& state, const GameScene& scene);

}  // namespace lido::app
