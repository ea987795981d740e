// The currency bar's part of a script's "state": the figures as shown and the sound setting.
#pragma once

#include <nlohmann/json.hpp>

namespace lido {
class GameScene;
}

namespace lido::app {

void AddCurrencyState(nlohmann::ordered_json& state, const GameScene& scene);

}  // namespace lido::app
