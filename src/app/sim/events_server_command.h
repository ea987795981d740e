// The `events-server` subcommand: a loopback event server that prints every event the game posts.
#pragma once

#include <CLI/CLI.hpp>

#include "app/sim/sim_context.h"

namespace lido::app {

void AddEventsServerCommand(CLI::App& app, SimContext& ctx);

}  // namespace lido::app
