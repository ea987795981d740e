// The crates' part of a script's "state": the crates button, the crate-opening screen, the collection.
#pragma once

#include <nlohmann/json.hpp>

namespace lido {
class GameScene;
}

namespace lido::app {

void AddCrateState(nlohmann::ordered_json& state, const GameScene& scene);

}  // namespace lido::app
