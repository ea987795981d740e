// The economy subcommand: a category's parameters, prices and revenue level by level, as CSV.
#pragma once

#include <CLI/CLI.hpp>

#include "app/sim/sim_context.h"

namespace lido::app {

void AddEconomyCommand(CLI::App& app, SimContext& ctx);

}  // namespace lido::app
