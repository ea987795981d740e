#include "app/sim/economy_command.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/config/config_loader.h"
#include "game/economy/economy_manager.h"
#include "game/progression/player_progress.h"

namespace lido::app {

namespace {

constexpr int kBadInput = 2;
constexpr int kMaxLevel = 1000000;
constexpr int kMaxFloor = 200000;

struct EconomyOptions {
  std::string category;
  int floor = 0;
  std::string levels;
  int ship = 0;
  int rooms = 3;
};

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// "A-B" or a single level "A", within 1 .. kMaxLevel and A <= B.
std::optional<std::pair<int, int>> ParseLevels(const std::string& text) {
  const auto dash = text.find('-');
  const auto first = ParseInt(std::string_view(text).substr(0, dash));
  const auto last = dash == std::string::npos ? first : ParseInt(std::string_view(text).substr(dash + 1));
  if (!first || !last || *first < 1 || *last < *first || *last > kMaxLevel) return std::nullopt;
  return std::pair{*first, *last};
}

// The shortest text that reads back as the same double.
std::string Number(double value) { return fmt::format("{}", value); }

void Fail(SimContext& ctx, const std::string& what) {
  ctx.err << "lido-sim: " << what << "\n";
  ctx.exitCode = kBadInput;
}

void Run(SimContext& ctx, const EconomyOptions& options) {
  const auto category = Parse<RoomCategory>(options.category);
  if (!category)
    return Fail(ctx, "--category: unknown room category '" + options.category +
                         "' (Bank, Residential, Commercial, Happiness or Elevator)");
  if (options.floor < 1 || options.floor > kMaxFloor)
    return Fail(ctx, "--floor: " + std::to_string(options.floor) + " is not a floor from 1 to " + std::to_string(kMaxFloor));
  const auto levels = ParseLevels(options.levels);
  if (!levels)
    return Fail(ctx, "--levels: '" + options.levels + "' is not a range A-B of levels with 1 <= A <= B <= " +
                         std::to_string(kMaxLevel));
  if (options.rooms < 1) return Fail(ctx, "--rooms: " + std::to_string(options.rooms) + " is not a room count (1 or above)");

  const ConfigLoadResult loaded = LoadConfiguration(ctx.options.configDir);
  if (!loaded.Ok()) return Fail(ctx, "configuration: " + loaded.Error);
  const int ships = static_cast<int>(loaded.Model->ShipsMeta.Ships.size());
  if (options.ship < 0 || options.ship >= ships)
    return Fail(ctx, "--ship: no ship " + std::to_string(options.ship) + " (the configuration has ships 0 to " +
                         std::to_string(ships - 1) + ")");
  if (loaded.Model->EconomyMeta.FindCategory(*category) == nullptr)
    return Fail(ctx, "--category: the configuration has no economy for " + options.category);

  auto progress = std::make_shared<PlayerProgress>();
  progress->SelectedShip = options.ship;
  EconomyManager economy;
  economy.Init(loaded.Model);
  const int rooms = options.rooms;
  economy.SetServices({progress, loaded.Model, [rooms] { return rooms; }});

  constexpr UpgradeTypes kColumns[] = {UpgradeTypes::CoinsPerCycle, UpgradeTypes::ServiceSpeed,
                                       UpgradeTypes::WorkerSpeed,   UpgradeTypes::LoadCapacity,
                                       UpgradeTypes::TotalCapacity, UpgradeTypes::Workers,
                                       UpgradeTypes::HappinessPerMinute, UpgradeTypes::Generic};
  std::string text =
      "Level,CoinsPerCycle,ServiceSpeed,WorkerSpeed,LoadCapacity,TotalCapacity,Workers,HappinessPerMinute,Generic,"
      "UpgradePrice,Revenue\n";
  constexpr const char* kNames[] = {"CoinsPerCycle", "ServiceSpeed",  "WorkerSpeed", "LoadCapacity",
                                     "TotalCapacity", "Workers", "HappinessPerMinute", "Generic",
                                     "UpgradePrice",  "Revenue"};
  std::vector<double> row(std::size(kNames));
  for (int level = levels->first; level <= levels->second; ++level) {
    for (std::size_t i = 0; i < std::size(kColumns); ++i)
      row[i] = economy.GetParameterValue(*category, kColumns[i], level, options.floor);
    row[8] = economy.GetFloorUpgradePrice(*category, options.floor, level);
    row[9] = economy.GetFloorRevenue(*category, level, options.floor, 1.0f);
    // A value past every double ends the table: the rows printed are all numbers.
    for (std::size_t i = 0; i < row.size(); ++i)
      if (!std::isfinite(row[i])) {
        ctx.out << text;
        ctx.err << "lido-sim: economy: the table stops at level " << level << ": " << kNames[i]
                << " is not a finite number there\n";
        return;
      }
    text += std::to_string(level);
    for (const double value : row) {
      text += ',';
      text += Number(value);
    }
    text += '\n';
    if (text.size() > (1u << 16)) {
      ctx.out << text;
      text.clear();
    }
  }
  ctx.out << text;
}

}  // namespace

void AddEconomyCommand(CLI::App& app, SimContext& ctx) {
  auto options = std::make_shared<EconomyOptions>();
  auto* cmd = app.add_subcommand(
      "economy", "Print a room category's parameters, upgrade price and revenue per level at one floor, as CSV");
  cmd->add_option("--category", options->category, "Room category: Bank, Residential, Commercial, Happiness, Elevator")
      ->type_name("NAME")
      ->required();
  cmd->add_option("--floor", options->floor, "Floor number, 1 (the bank) to 200000")->type_name("F")->required();
  cmd->add_option("--levels", options->levels, "Levels A-B (or one level A), from 1 to 1000000")
      ->type_name("A-B")
      ->required();
  cmd->add_option("--ship", options->ship, "Index of the selected ship (default 0)")->type_name("S");
  cmd->add_option("--rooms", options->rooms, "Rooms on the ship, for the elevator's trip (default 3)")->type_name("R");
  cmd->callback([&ctx, options] { Run(ctx, *options); });
}

}  // namespace lido::app
