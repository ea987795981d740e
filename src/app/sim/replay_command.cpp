/*
 * Checks a replay file and then plays it in a session built from its header. Reading and checking
 * come first, so an unusable file is refused before a game starts. The seed, the video setting and
 * the start record come from the header, while the configuration is the one in use here. The exit
 * code becomes 2 for a file that cannot be played and 1 for a game that departs from its
 * recording.
 */
#include "app/sim/replay_command.h"

#include <fstream>
#include <memory>
#include <string>

#include "app/sim/headless_runner.h"
#include "app/sim/replay_session.h"

namespace lido::app {

namespace {

using Json = nlohmann::ordered_json;

struct ReplayOptions {
  std::string file;
  bool anyConfig = false;
};

// The files whose hash differs from the recording's, named: "economy.json differs".
std::string ConfigDifference(const Json& recorded, const Json& here) {
  std::string names;
  int count = 0;
  const Json files = recorded.value("config_files", Json::object());
  // Goes through the files in use here, so both a changed file and one the recording lacks are
  // named.
  for (const auto& [name, hash] : here["config_files"].items())
    if (!files.contains(name) || files[name] != hash) {
      names += (names.empty() ? "" : ", ") + name;
      ++count;
    }
  // Reached when the files here all match but the fingerprints still differ, for example when the
  // recording lists a file that is absent here.
  if (count == 0) return "the list of files differs";
  return names + (count == 1 ? " differs" : " differ");
}

void Replay(SimContext& ctx, const ReplayOptions& options) {
  std::ifstream in(options.file, std::ios::binary);
  if (!in) {
    ctx.err << "lido-sim: cannot read replay '" << options.file << "'\n";
    ctx.exitCode = 2;
    return;
  }
  std::vector<Json> lines;
  try {
    lines = ReadReplayLines(in);
    const Json& header = lines.front();
    // The seed is read as an unsigned 64-bit number further down, so a negative, fractional or
    // text value is refused here.
    if (!header.contains("seed") || !header["seed"].is_number_unsigned())
      throw ReplayError("the header has no seed");
    const Json here = ConfigurationFingerprint(ConfigurationTexts(ctx.options.configDir));
    // A header without a fingerprint yields null, which never equals the text here, so it counts
    // as another configuration.
    if (header.value("config", Json()) != here["config"]) {
      const std::string message = "it was recorded with another configuration: " + ConfigDifference(header, here) +
                                  " (recorded " + header.value("config", std::string("(none)")) + ", here " +
                                  here["config"].get<std::string>() + ")";
      // With --any-config the same message becomes a warning and playback goes on, though the
      // hashes may then depart.
      if (!options.anyConfig) throw ReplayError(message + "; --any-config plays it anyway");
      ctx.err << "lido-sim: replay '" << options.file << "': " << message << "\n";
    }
  } catch (const ReplayError& e) {
    ctx.err << "lido-sim: replay '" << options.file << "': " << e.what() << "\n";
    ctx.exitCode = 2;
    return;
  }

  // A replay plays on a fresh store of its own, never on the player's data folder.
  SimContext fresh(ctx.out, ctx.err);
  fresh.options.configDir = ctx.options.configDir;
  fresh.options.seed = lines.front()["seed"].get<std::uint64_t>();
  fresh.options.localVideos = lines.front().value("videos", std::string()) == "local";
  ReplayOutcome outcome;
  try {
    // The start record is put into the store through this callback, and a header without one
    // restores from an empty object.
    SimSession session(fresh, [&lines](brindle::IPreferenceStore& store) {
      RestoreStartRecord(lines.front().value("start", Json::object()), store);
    });
    HeadlessRunner& runner = session.Runner();
    runner.Launch();
    outcome = PlayReplay(lines, runner);
  } catch (const ReplayError& e) {
    ctx.err << "lido-sim: replay '" << options.file << "': " << e.what() << "\n";
    ctx.exitCode = 2;
    return;
  } catch (const nlohmann::json::exception& e) {  // a member of the wrong kind in a resealed file
    ctx.err << "lido-sim: replay '" << options.file << "': a line is malformed: " << e.what() << "\n";
    ctx.exitCode = 2;
    return;
  }
  ctx.out << outcome.Report << "\n";
  // A departure is a result, not a bad file: its report goes to the normal output and only the
  // exit code tells it from a success.
  if (!outcome.Ok) ctx.exitCode = 1;
}

}  // namespace

void AddReplayCommand(CLI::App& app, SimContext& ctx) {
  // Shared with the callback so the parsed values outlive this function.
  auto options = std::make_shared<ReplayOptions>();
  auto* cmd = app.add_subcommand("replay", "Play a replay file back: ok and the final hash, or where the game departs");
  cmd->add_option("FILE", options->file, "The replay file")->required();
  cmd->add_flag("--any-config", options->anyConfig, "Play a replay recorded with another configuration anyway");
  cmd->callback([&ctx, options] { Replay(ctx, *options); });
}

}  // namespace lido::app
