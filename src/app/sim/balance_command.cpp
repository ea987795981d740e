/*
 * Registers the balance command with its merge child and carries out both. Parsing fills one
 * options object, and a callback then starts a sweep or a merge. A sweep checks the strategy,
 * seeds and shard texts, loads the configuration, plays the runs and writes their folder; a merge
 * reads folders back and writes them as one. Both need the configuration for the ship and arena
 * counts in the report.
 */
#include "app/sim/balance_command.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <optional>

#include "app/platform/command_line.h"
#include "app/sim/balance_report.h"
#include "app/sim/balance_runner.h"
#include "app/sim/progress_bar.h"
#include "game/config/config_loader.h"
#include "game/data/meta_model.h"

namespace lido::app {

namespace {

// The longest sweep: a year of play a run.
constexpr double MaxDays = 365.0;

// Shared by both commands: merge fills mergeDirs and mergeOut, balance the rest. An empty seeds or
// shard means the option was not given.
struct BalanceOptions {
  double days = 28.0;
  int runs = 0;  // 0: every seed of --seeds (or 8 without it)
  std::string seeds;
  std::string strategy = "greedy";
  int jobs = 1;
  std::string shard;
  std::string out;
  std::vector<std::string> mergeDirs;
  std::string mergeOut;
};

// Takes digits only, over the whole text: a sign, a space, an empty text or a value beyond 64 bits
// gives nullopt.
std::optional<std::uint64_t> Whole(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits at the first slash: "2/4" gives {2, 4}, while "1/2/3" fails because "2/3" is not a whole
// number. The limit on N also bounds K, so both casts to int stay in range.
std::pair<int, int> ParseShard(const std::string& text) {
  const auto slash = text.find('/');
  const auto k = slash == std::string::npos ? std::nullopt : Whole(std::string_view(text).substr(0, slash));
  const auto n = slash == std::string::npos ? std::nullopt : Whole(std::string_view(text).substr(slash + 1));
  if (!k || !n || *n < 1 || *k < 1 || *k > *n || *n > 100000)
    throw SimError("--shard '" + text + "' is not K/N with 1 <= K <= N");
  return {static_cast<int>(*k), static_cast<int>(*n)};
}

// Also fills the counts in facts, which is all that Merge wants from it.
std::shared_ptr<const MetaModel> LoadMeta(const SimContext& ctx, BalanceFacts& facts) {
  const auto loaded = LoadConfiguration(ctx.options.configDir);
  if (!loaded.Ok()) throw SimError("configuration: " + loaded.Error);
  facts.Ships = static_cast<int>(loaded.Model->ShipsMeta.Ships.size());
  facts.Arenas = static_cast<int>(loaded.Model->CruisesMeta.Arenas.size());
  return loaded.Model;
}

void RunSweep(SimContext& ctx, const BalanceOptions& options) {
  const auto strategy = ParseStrategy(options.strategy);
  if (!strategy) throw SimError("--strategy '" + options.strategy + "' is not greedy, saver, cruiser or casual");
  std::vector<std::uint64_t> seeds;
  if (!options.seeds.empty()) {
    seeds = ParseSeedRange(options.seeds);
    if (options.runs > static_cast<int>(seeds.size()))
      throw SimError("--runs " + std::to_string(options.runs) + " is more than the " + std::to_string(seeds.size()) +
                     " seeds of --seeds " + options.seeds);
    // Keeps the first seeds of the range, before the shard is cut, so all slices of one sweep need
    // the same --seeds and --runs. With 1-10, --runs 4 and shard 2/2 the seeds left are 3 and 4.
    if (options.runs > 0) seeds.resize(static_cast<std::size_t>(options.runs));
  } else {
    for (int i = 1; i <= (options.runs > 0 ? options.runs : 8); ++i) seeds.push_back(static_cast<std::uint64_t>(i));
  }
  if (!options.shard.empty()) {
    const auto [k, n] = ParseShard(options.shard);
    seeds = ShardOf(seeds, k, n);
  }
  BalanceFacts facts;
  BalanceSweep sweep;
  const auto meta = LoadMeta(ctx, facts);
  sweep.Kind = *strategy;
  sweep.Days = options.days;
  sweep.Seeds = seeds;
  sweep.Jobs = options.jobs;
  ProgressBar bar(ctx.err);
  auto runs = PlayBalanceSweep(meta, sweep, [&bar](int done, int total) { bar.Show(done, total); });
  bar.Finish();
  WriteBalanceFolder(options.out, std::move(runs), facts);
  ctx.out << seeds.size() << " runs of " << options.strategy << " written to " << options.out << "\n";
}

// All folders are in memory before the first write, so the output folder may be one of the inputs.
void Merge(SimContext& ctx, const BalanceOptions& options) {
  std::vector<BalanceRun> runs;
  for (const auto& dir : options.mergeDirs)
    for (auto& run : ReadBalanceFolder(dir)) runs.push_back(std::move(run));
  BalanceFacts facts;
  LoadMeta(ctx, facts);
  const std::size_t count = runs.size();
  WriteBalanceFolder(options.mergeOut, std::move(runs), facts);
  ctx.out << count << " runs merged into " << options.mergeOut << "\n";
}

}  // namespace

// A text without a dash is a range of one seed: "7" gives {7}.
std::vector<std::uint64_t> ParseSeedRange(const std::string& text) {
  const auto dash = text.find('-');
  const auto a = dash == std::string::npos ? Whole(text) : Whole(std::string_view(text).substr(0, dash));
  const auto b = dash == std::string::npos ? a : Whole(std::string_view(text).substr(dash + 1));
  if (!a || !b || *b < *a) throw SimError("--seeds '" + text + "' is not A-B with whole numbers A <= B");
  // The difference is one less than the count: 1-100000 passes, 1-100001 does not.
  if (*b - *a >= 100000) throw SimError("--seeds '" + text + "' holds more than 100000 seeds");
  std::vector<std::uint64_t> seeds;
  // The end is tested after the push: with B the largest 64-bit value, a seed <= B condition would
  // hold forever, as ++seed wraps to 0.
  for (std::uint64_t seed = *a;; ++seed) {
    seeds.push_back(seed);
    if (seed == *b) break;
  }
  return seeds;
}

// The end of slice K is computed like the start of slice K+1, so rounding leaves no gap or
// overlap. Ten seeds in 3 slices split at 0, 3, 6 and 10, giving 3, 3 and 4 seeds. With more
// slices than seeds some are empty.
std::vector<std::uint64_t> ShardOf(const std::vector<std::uint64_t>& seeds, int k, int n) {
  const std::size_t size = seeds.size();
  const std::size_t from = size * static_cast<std::size_t>(k - 1) / static_cast<std::size_t>(n);
  const std::size_t to = size * static_cast<std::size_t>(k) / static_cast<std::size_t>(n);
  return {seeds.begin() + static_cast<std::ptrdiff_t>(from), seeds.begin() + static_cast<std::ptrdiff_t>(to)};
}

void AddBalanceCommand(CLI::App& app, SimContext& ctx) {
  // The callbacks run after this function has returned, so they share ownership of the options;
  // ctx is held by reference and must outlive the parse.
  auto options = std::make_shared<BalanceOptions>();
  auto* cmd = app.add_subcommand("balance", "Play seeded new players with a strategy for days; write CSVs and a report");
  cmd->add_option("--days", options->days, "Days of simulated time a run (default 28)")
      ->type_name("D")
      ->check(CLI::Range(0.0, MaxDays));
  cmd->add_option("--runs", options->runs, "Players to play (default: every seed of --seeds, or 8)")
      ->type_name("N")
      ->check(CLI::Validator([](const std::string& t) { return CheckWholeNumber<int>(t, 1, 100000); }, "N"));
  cmd->add_option("--seeds", options->seeds, "Seeds of the players, A-B (default 1-N)")->type_name("A-B");
  cmd->add_option("--strategy", options->strategy, "greedy, saver, cruiser or casual (default greedy)")->type_name("NAME");
  cmd->add_option("--jobs", options->jobs, "Runs played at once, one thread each (default 1)")
      ->type_name("J")
      ->check(CLI::Validator([](const std::string& t) { return CheckWholeNumber<int>(t, 1, 1024); }, "J"));
  cmd->add_option("--shard", options->shard, "Play only the K-th of N slices of the seeds")->type_name("K/N");
  auto* out = cmd->add_option("--out", options->out, "Folder of runs.csv, milestones.csv and report.html")->type_name("DIR");

  auto* merge = cmd->add_subcommand("merge", "Join the folders of several sweeps or slices into one report");
  merge->add_option("dirs", options->mergeDirs, "Folders written by balance")->required()->type_name("DIR...");
  merge->add_option("--out", options->mergeOut, "Folder of the joined CSVs and report")->required()->type_name("DIR");
  merge->callback([&ctx, options] { Merge(ctx, *options); });

  cmd->require_subcommand(0, 1);
  cmd->callback([&ctx, options, merge, out] {
    // CLI11 runs this callback for "balance merge" too. For the same reason --out is checked by
    // hand below: marked as required, it would be demanded of merge as well.
    if (merge->parsed()) return;
    if (out->count() == 0) throw CLI::RequiredError("--out");
    RunSweep(ctx, *options);
  });
}

}  // namespace lido::app
