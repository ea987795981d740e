// The demo subcommand: shows what the program is and checks its data folder and preference store.
#pragma once

#include <CLI/CLI.hpp>

#include "app/sim/sim_context.h"

namespace lido::app {

void AddDemoCommand(CLI::App& app, SimContext& ctx);
// Also what lido-sim does when started without a subcommand.
void RunDemo(SimContext& ctx);

}  // namespace lido::app
