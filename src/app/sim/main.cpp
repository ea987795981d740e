// lido-sim: the headless runner. Each subcommand lives in its own file and registers itself here.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "app/sim/balance_command.h"
#include "app/sim/config_command.h"
#include "app/sim/demo_command.h"
#include "app/sim/economy_command.h"
#include "app/sim/events_server_command.h"
#include "app/sim/pricing_command.h"
#include "app/sim/record_command.h"
#include "app/sim/replay_command.h"
#include "app/sim/run_command.h"
#include "app/sim/save_command.h"
#include "app/sim/script_command.h"
#include "app/sim/sim_context.h"
#include "app/platform/command_line.h"


// The order matters here: options are bound to the context, the subcommands register, the line is
// parsed, and a call without a subcommand falls through to the demo. The exit code comes from the
// parser, the catch block or the context.
int main(int argc, char** argv) {
  using namespace lido::app;
  // Declared ahead of the app because the option bindings and the video lambda point into it.
  SimContext ctx(std::cout, std::cerr);

  CLI::App app{"lido-sim: runs Lido without a window (reports, scripted scenarios, checks)", "lido-sim"};
  app.set_version_flag("--version", std::string("lido-sim ") + LIDO_VERSION, "Print the version and exit");
  app.add_option("--data-dir", ctx.options.dataDir, "Folder of the preference store and the log (default $XDG_DATA_HOME/lido or ~/.local/share/lido)")
      ->type_name("DIR");
  app.add_option("--config", ctx.options.configDir, "Folder of configuration files to load instead of the built-in ones")
      ->type_name("DIR");
  app.add_option("--seed", ctx.options.seed, "Seed of the random source (default 1)")
      ->type_name("N")
      ->check(CLI::Validator([](const std::string& t) { return CheckWholeNumber<std::uint64_t>(t, 0, UINT64_MAX); }, "N"));
  // The word becomes a flag: "local" gives true and "none" gives false. The membership check
  // refuses other words before the lambda runs.
  app.add_option_function<std::string>(
         "--videos", [&ctx](const std::string& v) { ctx.options.localVideos = v == "local"; },
         "Rewarded videos: none (default, no video is ever available) or local (a script's video action ends each)")
      ->type_name("none|local")
      ->check(CLI::IsMember({"none", "local"}));
  // Zero is allowed because a bare call plays the demo.
  app.require_subcommand(0, 1);
  // Global options may also follow the subcommand: `lido-sim save show --data-dir DIR`.
  app.fallthrough();

  AddDemoCommand(app, ctx);
  AddSaveCommand(app, ctx);
  AddConfigCommand(app, ctx);
  AddRunCommand(app, ctx);
  AddScriptCommand(app, ctx);
  AddEconomyCommand(app, ctx);
  AddPricingCommand(app, ctx);
  AddEventsServerCommand(app, ctx);
  AddRecordCommand(app, ctx);
  AddReplayCommand(app, ctx);
  AddBalanceCommand(app, ctx);

  try {
    // CLI11 runs a subcommand's callback while parsing, so the chosen command has done its work by
    // the time this returns. A set value is an exit code that ends the program here.
    if (auto done = ParseCommandLine(app, argc, argv, "lido-sim")) return *done;
    if (app.get_subcommands().empty()) RunDemo(ctx);
  } catch (const std::exception& e) {
    std::cerr << "lido-sim: " << FirstLine(e.what()) << "\n";
    return RunErrorExitCode;
  }
  // Commands that report a failure without throwing leave their code here, such as 2 from pricing
  // for an unknown cruise.
  return ctx.exitCode;
}
