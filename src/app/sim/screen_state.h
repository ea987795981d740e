// The screens' part of a script's "state": screen and tabs, the message shown, the open popup, the map.
#pragma once

#include <nlohmann/json.hpp>

namespace lido {
class GameScene;
}

namespace lido::app {

void AddScreenState(nlohmann::ordered_json& state, const GameScene& scene);
// The store's items and free crate, and the rewarded video shown (added by AddScreenState).
void AddStoreState(nlohmann::ordered_json& state, const GameScene& scene);

}  // namespace lido::app
