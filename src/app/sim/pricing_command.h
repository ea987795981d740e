// The pricing subcommand: the happiness-event prices of a cruise on the stored progress, as JSON.
#pragma once

#include <CLI/CLI.hpp>

#include "app/sim/sim_context.h"

namespace lido::app {

void AddPricingCommand(CLI::App& app, SimContext& ctx);

}  // namespace lido::app
