/*
 * Plays a headless game for a span of simulated time and reports where it ended. Options are
 * checked while parsing and again as a total in RunSeconds, then PlayWithProgress advances the
 * runner in steps, with the autoplayer acting between them if asked. Run adds the session, the
 * summary and the leaving around that loop. PlayRun and AddRunOptions expose the loop and the
 * options to other commands, so these play by the same rules.
 */
#include "app/sim/run_command.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <iomanip>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/sim/autoplay.h"
#include "app/sim/headless_runner.h"
#include "app/sim/progress_bar.h"
#include "app/sim/sim_inputs.h"
#include "game/commands/player_commands.h"
#include "game/economy/economy_utils.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/ui/pp_popup.h"

namespace lido::app {

namespace {

using Json = nlohmann::ordered_json;

// The longest run: a year of play.
constexpr double MaxRunSeconds = 365.0 * 86400.0;
// How often the autoplayer takes a turn, in seconds of play.
constexpr double AutoplayTurn = 1.0;

Json Summary(HeadlessRunner& runner, double wallSeconds) {
  Json j;
  Json snapshot = StateSnapshot(runner);
  // Holds the first place in the ordered output; Run puts in the real seed.
  j["seed"] = nullptr;
  // Outside the game scene these members stay absent, and PrintSummary tests for "coins" to tell
  // the two cases apart.
  if (runner.InGame()) {
    j["coins"] = snapshot["coins"];
    j["gems"] = snapshot["gems"];
    j["science"] = snapshot["science"];
    j["level"] = snapshot["level"];
    Json ships = Json::array();
    for (const Json& ship : snapshot["ships"]) {
      Json levels = Json::array();
      for (const Json& floor : ship["floors"]) levels.push_back(floor["level"]);
      ships.push_back({{"id", ship["id"]},
                       {"floors", ship["floors"].size()},
                       {"levels", levels},
                       {"elevator_level", ship["elevator"]["level"]}});
    }
    j["ships"] = ships;
    j["crates"] = snapshot["crates"].size();
    j["experts"] = snapshot["experts"];
  }
  j["cruises_completed"] = runner.CruisesCompleted();
  j["simulated_seconds"] = runner.SimulatedSeconds();
  j["frames"] = runner.FramesStepped();
  j["wall_seconds"] = wallSeconds;
  return j;
}

void PrintSummary(const Json& s, std::ostream& out) {
  if (s.contains("coins")) {
    // The formatted number may end in spaces, which are trimmed before printing.
    std::string coins = EconomyUtils::BigNumberToString(s["coins"].get<double>(), "N0");
    while (!coins.empty() && coins.back() == ' ') coins.pop_back();
    out << "coins: " << coins << "\n";
    out << "gems: " << s["gems"] << ", science: " << s["science"] << ", level: " << s["level"] << "\n";
    for (const Json& ship : s["ships"]) {
      out << "ship " << ship["id"] << ": " << ship["floors"] << " floors, levels";
      for (const Json& level : ship["levels"]) out << " " << level;
      out << ", elevator level " << ship["elevator_level"] << "\n";
    }
    out << "crates: " << s["crates"] << "\n";
    out << "experts: " << s["experts"].size();
    // The first expert opens the bracket and later ones add a comma, giving "experts: 2 (a level
    // 1, b level 3)". With none, no bracket is opened or closed.
    for (const auto& [name, expert] : s["experts"].items())
      out << (name == s["experts"].begin().key() ? " (" : ", ") << name << " level " << expert["level"];
    out << (s["experts"].empty() ? "" : ")") << "\n";
  } else {
    out << "the game scene was not reached\n";
  }
  out << "cruises completed: " << s["cruises_completed"] << "\n";
  // A stream of its own keeps the fixed precision from sticking to the caller's output.
  std::ostringstream sim;
  sim << std::fixed << std::setprecision(1) << s["simulated_seconds"].get<double>();
  out << "simulated time: " << sim.str() << " s in " << s["frames"] << " frames\n";
  std::ostringstream wall;
  wall << std::fixed << std::setprecision(3) << s["wall_seconds"].get<double>();
  out << "wall time: " << wall.str() << " s\n";
}

void PlayWithProgress(SimInputs& inputs, const RunOptions& options, std::ostream* progress) {
  const double seconds = RunSeconds(options);
  HeadlessRunner& runner = inputs.Runner();
  // An active popup at the start is taken as the privacy one and accepted before play begins.
  if (runner.Popup() != nullptr && runner.Popup()->IsActive()) inputs.AcceptPrivacy();
  Autoplayer autoplayer(inputs);
  std::optional<ProgressBar> bar;
  if (progress != nullptr) bar.emplace(*progress);

  // Starts as handled when no skip was asked for, so the check in the loop costs nothing.
  bool tutorialHandled = !options.skipTutorial;
  double done = 0.0;
  // Autoplay needs a turn per second of play. Otherwise the span is cut into 200 parts of at least
  // a second: 10 minutes gives steps of 3 s, while 1 minute gives 1 s, not 0.3 s.
  const double chunk = options.autoplay ? AutoplayTurn : std::max(1.0, seconds / 200.0);
  while (done < seconds) {
    // Tested on each pass because the game scene may not be up yet when play starts.
    if (!tutorialHandled && runner.InGame()) {
      if (!runner.Scene()->Progress().TutorialProgress->AllDone()) inputs.Execute(SkipTutorialAction{});
      tutorialHandled = true;
    }
    if (options.autoplay) autoplayer.Act();
    // The last step is cut to what remains, so 2.5 s of autoplay runs as 1, 1 and 0.5.
    const double step = std::min(chunk, seconds - done);
    inputs.Advance(step, options.fast);
    done += step;
    if (bar) bar->Show(done, seconds);
  }
  if (bar) bar->Finish();
}

void Run(SimContext& ctx, const RunOptions& options) {
  // Refuses a bad span before a session is opened; the result is not needed here.
  RunSeconds(options);
  const auto wallStart = std::chrono::steady_clock::now();

  SimSession session(ctx);
  HeadlessRunner& runner = session.Runner();
  runner.Launch();
  SimInputs inputs(runner);
  PlayWithProgress(inputs, options, &ctx.err);

  // Measured before the summary is built, so it covers the launch and the play but not the
  // printing or the leaving.
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  Json summary = Summary(runner, wall);
  summary["seed"] = ctx.options.seed;
  if (options.json)
    ctx.out << summary.dump() << "\n";
  else
    PrintSummary(summary, ctx.out);
  // Leaving the way a player does: the progress and the time of leaving are stored.
  runner.Quit();
  FinishDeviceRun(ctx, runner);
}

}  // namespace

double RunSeconds(const RunOptions& options) {
  const double seconds = options.minutes * 60.0 + options.hours * 3600.0;
  // The sum is tested for being finite too, since NaN would pass both comparisons.
  if (!std::isfinite(seconds) || seconds < 0.0) throw SimError("the span of play must not be negative");
  if (seconds > MaxRunSeconds) throw SimError("the span of play is more than a year");
  return seconds;
}

void PlayRun(SimInputs& inputs, const RunOptions& options, std::ostream* progress) {
  PlayWithProgress(inputs, options, progress);
}

void AddRunCommand(CLI::App& app, SimContext& ctx) {
  auto options = std::make_shared<RunOptions>();
  auto* cmd = app.add_subcommand("run", "Play the game headless for a span of simulated time and print a summary");
  cmd->add_flag("--json", options->json, "Print the summary as one JSON object");
  AddRunOptions(*cmd, *options, [&ctx, options] { Run(ctx, *options); });
}

// The options are bound by address and not owned, so the caller must keep them alive until the
// command has run. The callers here do so by holding a shared pointer in finish.
void AddRunOptions(CLI::App& app, RunOptions& opts, std::function<void()> finish) {
  CLI::App* cmd = &app;
  RunOptions* options = &opts;
  // A span is a finite, non-negative number of at most a year: anything else is a usage error.
  const auto span = [](double perUnit) {
    return CLI::Validator(
        [perUnit](const std::string& text) -> std::string {
          double value = 0.0;
          try {
            std::size_t used = 0;
            value = std::stod(text, &used);
            // stod stops at the first character it cannot use: "5x" uses 1 of 2 characters and is
            // refused.
            if (used != text.size()) throw std::invalid_argument(text);
          } catch (const std::exception&) {
            return "'" + text + "' is not a number";
          }
          // The limit is tested in seconds: 8760 hours make 31536000 s, exactly a year, and pass,
          // while 8761 do not.
          if (!std::isfinite(value) || value < 0.0 || value * perUnit > MaxRunSeconds)
            return "'" + text + "' must be a number from 0 to a year";
          return {};
        },
        "SPAN");
  };
  auto* minutes = cmd->add_option("--minutes", options->minutes, "Minutes of play (default 10; at most a year, about 4 minutes of wall time with --autoplay --fast)")
                      ->type_name("M")
                      ->check(span(60.0));
  auto* hours = cmd->add_option("--hours", options->hours, "Hours of play (at most a year)")->type_name("H")->check(span(3600.0));
  // Both at once is a usage error, so a parsed span comes from a single option.
  minutes->excludes(hours);
  cmd->add_flag("--fast", options->fast, "Step straight to the next due moment instead of 1/60 s frames");
  cmd->add_flag("--skip-tutorial", options->skipTutorial, "Skip the tutorial once the game scene is up");
  cmd->add_flag("--autoplay", options->autoplay, "Let a simple player cruise, buy floors and upgrade");
  cmd->callback([options, minutes, hours, finish = std::move(finish)] {
    // The default applies only when neither option was given, so an explicit "--hours 0" stays a
    // span of zero. It must be set before finish, which reads the span.
    if (minutes->count() == 0 && hours->count() == 0) options->minutes = 10.0;
    finish();
  });
}

}  // namespace lido::app
