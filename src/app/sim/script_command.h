// The `script` subcommand: plays JSON Lines of actions and answers each with one JSON line.
#pragma once

#include <CLI/CLI.hpp>

#include <iosfwd>

#include "app/sim/sim_context.h"

namespace lido::app {

class HeadlessRunner;

void AddScriptCommand(CLI::App& app, SimContext& ctx);

// Plays every line of `in` on the runner (already launched) and writes one answer line per action.
// Returns 0 when every action ran, 1 when any was refused or malformed, ExitSaveFailed when any
// save of the progress failed (that answer holds "saved": false).
int RunScript(HeadlessRunner& runner, std::istream& in, std::ostream& out);

}  // namespace lido::app
