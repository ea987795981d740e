#include "app/sim/demo_command.h"

#include <cstdint>
#include <ostream>
#include <string>

#include "app/platform/data_dir.h"

namespace lido::app {

namespace {
constexpr const char* kRunsKey = "LidoSimDemoRuns";
}

void AddDemoCommand(CLI::App& app, SimContext& ctx) {
  app.add_subcommand("demo", "Show what lido-sim is and check the data folder and the preference store")
      ->callback([&ctx] { RunDemo(ctx); });
}

void RunDemo(SimContext& ctx) {
  auto& out = ctx.out;
  out << "lido-sim " << LIDO_VERSION << ": the headless runner of Lido, an idle cruise-ship management game.\n";
  const auto& dataDir = ctx.DataDir();
  out << "data folder: " << dataDir.string() << "\n";
  out << "preference store: " << PreferenceFile(dataDir).string() << "\n";
  out << "log file: " << LogFile(dataDir).string() << "\n";

  auto& store = ctx.Store();
  const int before = store.GetInt(kRunsKey).value_or(0);
  const int runs = before < 0 ? 1 : before + (before == INT32_MAX ? 0 : 1);
  store.SetInt(kRunsKey, runs);
  const auto readBack = store.GetInt(kRunsKey);
  if (readBack != runs) throw SimError("preference '" + std::string(kRunsKey) + "' did not read back as written");
  out << "preference '" << kRunsKey << "': was " << before << ", wrote " << runs << ", read back " << *readBack
      << "\n";
  ctx.Console().Info("lido-sim demo run " + std::to_string(runs) + " with seed " + std::to_string(ctx.options.seed));
  out << "This demo only checks the data folder and the preference store; to play the game, use run, script "
         "or economy (lido-sim --help lists them).\n";
}

}  // namespace lido::app
