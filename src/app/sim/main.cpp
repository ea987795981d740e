// lido-sim: the headless runner. Each subcommand lives in its own file and registers itself here.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "app/sim/config_command.h"
#include "app/sim/demo_command.h"
#include "app/sim/economy_command.h"
#include "app/sim/pricing_command.h"
#include "app/sim/run_command.h"
#include "app/sim/save_command.h"
#include "app/sim/script_command.h"
#include "app/sim/sim_context.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kRunError = 1;

std::string FirstLine(std::string text) {
  if (auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
  return text;
}

// One line naming what is wrong, in place of CLI11's own multi-line report.
std::string DescribeParseError(const CLI::ParseError& e) {
  std::string message = FirstLine(e.what());
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    const auto colon = message.find(": ");
    std::string first = colon == std::string::npos ? message : message.substr(colon + 2);
    if (auto space = first.find(' '); space != std::string::npos) first.resize(space);
    if (!first.empty() && first[0] == '-') return "unknown option '" + first + "'";
    return "unexpected argument '" + first + "'";
  }
  return message;
}

// CLI11 would wrap a negative number into an unsigned one; accept only plain digits in range.
std::string CheckSeed(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end)
    return "'" + text + "' is not a whole number from 0 to 18446744073709551615";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lido::app;
  SimContext ctx(std::cout, std::cerr);

  CLI::App app{"lido-sim: runs Lido without a window (reports, scripted scenarios, checks)", "lido-sim"};
  app.set_version_flag("--version", std::string("lido-sim ") + LIDO_VERSION, "Print the version and exit");
  app.add_option("--data-dir", ctx.options.dataDir, "Folder of the preference store and the log (default $XDG_DATA_HOME/lido or ~/.local/share/lido)")
      ->type_name("DIR");
  app.add_option("--config", ctx.options.configDir, "Folder of configuration files to load instead of the built-in ones")
      ->type_name("DIR");
  app.add_option("--seed", ctx.options.seed, "Seed of the random source (default 1)")
      ->type_name("N")
      ->check(CLI::Validator(CheckSeed, "N"));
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

  try {
    app.parse(argc, argv);
    if (app.get_subcommands().empty()) RunDemo(ctx);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::ParseError& e) {
    std::cerr << "lido-sim: " << DescribeParseError(e) << "\n";
    return kUsageError;
  } catch (const std::exception& e) {
    std::cerr << "lido-sim: " << FirstLine(e.what()) << "\n";
    return kRunError;
  }
  return ctx.exitCode;
}
