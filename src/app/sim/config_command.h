// The config subcommands: check a configuration folder (or the built-in data).
#pragma once

#include <CLI/CLI.hpp>

#include "app/sim/sim_context.h"

namespace lido::app {

void AddConfigCommand(CLI::App& app, SimContext& ctx);

}  // namespace lido::app
