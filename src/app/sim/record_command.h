// The `record` subcommand: plays a run or a script and writes it as a replay file.
#pragma once

#include <CLI/CLI.hpp>

#include "app/sim/sim_context.h"

namespace lido::app {

void AddRecordCommand(CLI::App& app, SimContext& ctx);

}  // namespace lido::app
