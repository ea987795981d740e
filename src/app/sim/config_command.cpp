#include "app/sim/config_command.h"

#include <memory>
#include <ostream>
#include <string>

#include "game/config/config_loader.h"

namespace lido::app {

namespace {
constexpr int kBadConfiguration = 2;
}

void AddConfigCommand(CLI::App& app, SimContext& ctx) {
  auto* config = app.add_subcommand("config", "Work with the designers' configuration");
  config->require_subcommand(1);
  auto dir = std::make_shared<std::string>();
  auto* check = config->add_subcommand(
      "check", "Validate a configuration folder (default: --config, else the built-in data); prints ok or the first "
               "violation as 'file: path.to.member: reason' (exit 2)");
  check->add_option("DIR", *dir, "Folder holding the nine configuration files")->type_name("DIR");
  check->callback([&ctx, dir] {
    const std::filesystem::path folder = dir->empty() ? ctx.options.configDir : std::filesystem::path(*dir);
    const ConfigLoadResult result = LoadConfiguration(folder);
    if (result.Ok()) {
      ctx.out << "ok\n";
    } else {
      ctx.err << result.Error << "\n";
      ctx.exitCode = kBadConfiguration;
    }
  });
}

}  // namespace lido::app
