// The save subcommands: show, export, import and reset the stored player progress.
#pragma once

#include <CLI/CLI.hpp>

#include "app/sim/sim_context.h"

namespace lido::app {

void AddSaveCommand(CLI::App& app, SimContext& ctx);

}  // namespace lido::app
