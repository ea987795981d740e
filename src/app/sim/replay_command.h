// The `replay` subcommand: plays a replay file back and reports where the game departs from it.
#pragma once

#include <CLI/CLI.hpp>

#include "app/sim/sim_context.h"

namespace lido::app {

void AddReplayCommand(CLI::App& app, SimContext& ctx);

}  // namespace lido::app
