// Player actions and their answers as the script lines every front-end records them in.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "game/commands/actions.h"

namespace lido {

// {"do": "upgrade", "floor": 2, "power": "x10"}, ...: the line that runs the action.
nlohmann::ordered_json ScriptAction(const PlayerAction& action);
// {"ok": true[, "message": TEXT]} or {"ok": false, "message": ONE LINE}.
nlohmann::ordered_json ScriptAnswer(const CommandResult& result);
// A refusal may quote what it refused: a huge text is cut, on a character boundary, and line
// breaks become spaces, so an answer stays one readable line of valid UTF-8.
std::string OneLine(std::string text);

}  // namespace lido
