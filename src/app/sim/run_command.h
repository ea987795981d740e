// The `run` subcommand: plays the game for a span of simulated time and prints a summary.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <iosfwd>

#include "app/sim/sim_context.h"

namespace lido::app {

class SimInputs;

// What run plays: a span of play and the player's part in it.
struct RunOptions {
  double minutes = 0.0;
  double hours = 0.0;
  bool fast = false;
  bool skipTutorial = false;
  bool autoplay = false;
  bool json = false;
};

void AddRunCommand(CLI::App& app, SimContext& ctx);
// Adds run's options (span, --fast, --skip-tutorial, --autoplay) to a command; `finish` runs in its
// callback once a missing span has its default.
void AddRunOptions(CLI::App& cmd, RunOptions& options, std::function<void()> finish);
// The span of play in seconds; SimError when it is negative or more than a year.
double RunSeconds(const RunOptions& options);
// Plays the span on a launched runner through the inputs (privacy, tutorial, autoplayer, advances);
// a progress bar on `progress` when it is a terminal.
void PlayRun(SimInputs& inputs, const RunOptions& options, std::ostream* progress = nullptr);

}  // namespace lido::app
