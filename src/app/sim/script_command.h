// The `script` subcommand: plays JSON Lines of actions and answers each with one JSON line.
#pragma once

#include <CLI/CLI.hpp>

#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/sim_context.h"
#include "game/commands/actions.h"

namespace lido::app {

class HeadlessRunner;

void AddScriptCommand(CLI::App& app, SimContext& ctx);

class SimInputs;

// Plays every line of `in` through the inputs (their runner already launched) and writes one answer
// line per action. Returns 0 when every action ran, 1 when any was refused or malformed, ExitSaveFailed
// when any save of the progress failed (that answer holds "saved": false).
int RunScript(SimInputs& inputs, std::istream& in, std::ostream& out);

// One script line on the runner: its answer, {"ok": true, ...} or {"ok": false, "message": ...}.
nlohmann::ordered_json AnswerScriptLine(HeadlessRunner& runner, const std::string& line, int number);
// The same for a line already read: an object (its "do" names the action).
nlohmann::ordered_json AnswerScriptAction(HeadlessRunner& runner, const nlohmann::ordered_json& action);

}  // namespace lido::app
