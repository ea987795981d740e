/*
 * Plays a game through a recorder that logs its inputs and state hashes. The header is completed
 * first, with the configuration's fingerprint, the seed and the start record, because the recorder
 * writes it as soon as it is built. The game then follows either a script or the run options, and
 * the finished file is renamed into place. Failures are thrown as SimError for the caller to
 * report.
 */
#include "app/sim/record_command.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "app/platform/command_line.h"
#include "app/sim/headless_runner.h"
#include "app/sim/replay_session.h"
#include "app/sim/run_command.h"
#include "app/sim/script_command.h"

namespace lido::app {

namespace {

using Json = nlohmann::ordered_json;

struct RecordOptions {
  std::string file;
  std::string script;
  std::int64_t every = DefaultHashEvery;
  RunOptions run;
};

void Record(SimContext& ctx, const RecordOptions& options) {
  std::ifstream scriptStream;
  if (!options.script.empty()) {
    scriptStream.open(options.script);
    if (!scriptStream) throw SimError("cannot read script '" + options.script + "'");
  } else {
    // Called for its check alone: a bad span throws here, before a session starts or a file is
    // created.
    RunSeconds(options.run);
  }
  Json header{{"replay", ReplayFormatVersion}};
  header.update(ConfigurationFingerprint(ConfigurationTexts(ctx.options.configDir)));
  header["seed"] = ctx.options.seed;
  // Left out when videos are off, since playback reads a missing member as not local.
  if (ctx.options.localVideos) header["videos"] = "local";
  SimSession session(ctx, [&header](brindle::IPreferenceStore& store) { header["start"] = StartRecord(store); });
  HeadlessRunner& runner = session.Runner();
  runner.Launch();

  // Written aside and moved into place once whole, so a failed recording never stands as a replay.
  const std::filesystem::path target(options.file);
  // The suffix is added to the whole name, so "a.rec" is written as "a.rec.part" in the same
  // folder, where a rename can replace the target.
  std::filesystem::path part = target;
  part += ".part";
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  if (!out) throw SimError("cannot write '" + part.string() + "'");
  std::string hash;
  int inputs = 0;
  {
    // The inner scope ends the recorder, and with it its frame hook, before the stream is closed.
    ReplayRecorder recorder(runner, out, header, options.every);
    if (!options.script.empty()) {
      RunScript(recorder, scriptStream, ctx.out);
      // The end of the script is normal; bad() is set only by a real read error.
      if (scriptStream.bad()) throw SimError("reading script '" + options.script + "' failed");
    } else {
      PlayRun(recorder, options.run, &ctx.err);
      // Leaving the way a player does, as run does.
      recorder.Line(Json{{"do", "quit"}}.dump(), 0);
    }
    hash = recorder.Finish();
    inputs = recorder.Inputs();
  }
  // Closing flushes what is still buffered, so the stream is tested afterwards to catch a late
  // write error such as a full disk.
  out.close();
  if (!out) throw SimError("writing '" + part.string() + "' failed");
  std::error_code ec;
  std::filesystem::rename(part, target, ec);
  if (ec) throw SimError("cannot move '" + part.string() + "' to '" + target.string() + "': " + ec.message());
  // Reached only when the replay file is in place.
  runner.RememberDeviceClock();
  ctx.out << "recorded " << target.string() << ": " << inputs << " inputs, " << runner.FramesStepped()
          << " frames, hash " << hash << "\n";
}

}  // namespace

void AddRecordCommand(CLI::App& app, SimContext& ctx) {
  auto options = std::make_shared<RecordOptions>();
  auto* cmd = app.add_subcommand("record", "Play a run (run's options) or a script and write it as a replay file");
  cmd->add_option("FILE", options->file, "The replay file to write")->required();
  cmd->add_option("--script", options->script, "Play this script instead of a run")->type_name("SCRIPT");
  cmd->add_option("--every", options->every, "A state hash every N frames (default 600)")
      ->type_name("N")
      ->check(CLI::Validator([](const std::string& t) { return CheckWholeNumber<std::int64_t>(t, 1, 1000000000); }, "N"));
  // The run options are bound by reference inside the shared object. The lambda holds a share of
  // it, which keeps them alive until the command runs.
  AddRunOptions(*cmd, options->run, [&ctx, options] { Record(ctx, *options); });
}

}  // namespace lido::app
