/*
 * Prices a cruise's events outside a running game. The configuration and the cruise name are
 * checked first, then a player record is read or made, and an economy manager set up with both
 * does the pricing. The result goes out as one JSON line, while bad input is reported on the error
 * stream with an exit code of 2.
 */
#include "app/sim/pricing_command.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/platform/console_sink.h"
#include "app/platform/data_dir.h"
#include "core/brindle/console.h"
#include "game/config/config_loader.h"
#include "game/economy/economy_manager.h"
#include "game/progression/player_progress.h"

namespace lido::app {

namespace {

constexpr int kBadInput = 2;

// Returns nothing, so Run can leave with "return Fail(...)" and the message and exit code are set
// in one step.
void Fail(SimContext& ctx, const std::string& what) {
  ctx.err << "lido-sim: " << what << "\n";
  ctx.exitCode = kBadInput;
}

// The simulation's debug lines go to the log file only, for the duration of the command.
class LogOnlyConsole {
 public:
  explicit LogOnlyConsole(const std::filesystem::path& logFile) : sink_(logFile, nullptr) {
    brindle::Debug::SetConsole(&sink_);
  }
  ~LogOnlyConsole() {
    // The console is reset only if this sink is still the installed one, so a console set by
    // someone else in the meantime stays.
    if (&brindle::Debug::Console() == &sink_) brindle::Debug::SetConsole(nullptr);
  }
  // The debug console holds the address of this object's own sink, which a copy would not share.
  LogOnlyConsole(const LogOnlyConsole&) = delete;
  LogOnlyConsole& operator=(const LogOnlyConsole&) = delete;

 private:
  ConsoleSink sink_;
};

void Run(SimContext& ctx, const std::string& destination) {
  const ConfigLoadResult loaded = LoadConfiguration(ctx.options.configDir);
  if (!loaded.Ok()) return Fail(ctx, "configuration: " + loaded.Error);
  const CruiseData* cruise = loaded.Model->CruisesMeta.GetCruiseByName(destination);
  if (cruise == nullptr) return Fail(ctx, "--destination: no cruise named '" + destination + "'");

  // The stored progress is only read: without one, a new player's record is priced.
  std::shared_ptr<PlayerProgress> progress;
  const auto text = ctx.Store().GetString(PlayerProgress::PrefKey);
  // An empty text counts as no record, while a text that does not parse ends the command instead
  // of being priced as a new player.
  if (text && !text->empty()) {
    std::string error;
    progress = PlayerProgress::Parse(*text, error);
    if (progress == nullptr)
      return Fail(ctx, std::string("the stored progress under '") + PlayerProgress::PrefKey +
                           "' is not a player record: " + error);
  } else {
    progress = PlayerProgress::CreateDefault(ctx.Clock().Now());
  }

  // Must live until Run returns, so that it covers the set-up and the pricing below.
  LogOnlyConsole quiet(LogFile(ctx.DataDir()));
  EconomyManager economy;
  economy.Init(loaded.Model);
  economy.SetServices({progress, loaded.Model, nullptr});
  // Filled in by the pricing call as its second result.
  int expectedFloor = 0;
  const std::vector<double> prices = economy.GenerateEventsPricing(*cruise, expectedFloor);

  nlohmann::ordered_json out;
  out["prices"] = prices;
  out["expected_floor"] = expectedFloor;
  ctx.out << out.dump() << "\n";
}

}  // namespace

void AddPricingCommand(CLI::App& app, SimContext& ctx) {
  // Shared with the callback, which runs during parsing, after this function has returned.
  auto destination = std::make_shared<std::string>();
  auto* cmd = app.add_subcommand(
      "pricing", "Print the happiness-event prices of a cruise on the stored progress, as {\"prices\": [...], "
                 "\"expected_floor\": N}");
  cmd->add_option("--destination", *destination, "The cruise's name (its destination island)")
      ->type_name("NAME")
      ->required();
  cmd->callback([&ctx, destination] { Run(ctx, *destination); });
}

}  // namespace lido::app
