// The `run` subcommand: plays the game for a span of simulated time and prints a summary.
#pragma once

#include <CLI/CLI.hpp>

#include "app/sim/sim_context.h"

namespace lido::app {

void AddRunCommand(CLI::App& app, SimContext& ctx);

}  // namespace lido::app
