// lido: the desktop game. A portrait window on the real clock; the progress is kept in the data folder.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "app/desktop/desktop_app.h"
#include "app/desktop/desktop_session.h"
#include "app/platform/command_line.h"


// Option values land in settings, window and two locals, and only once they pass is a session
// built and handed to RunDesktop. The exit code is 0 when RunDesktop returns normally,
// UsageErrorExitCode for an empty screenshot name and RunErrorExitCode after an exception.
int main(int argc, char** argv) {
  using namespace lido::app;
  DesktopSettings settings;
  WindowOptions window;
  std::int64_t frames = 0;
  std::string screenshot;

  CLI::App app{"lido: the cruise ship idle game in a window", "lido"};
  app.set_version_flag("--version", std::string("lido ") + LIDO_VERSION, "Print the version and exit");
  app.add_option("--data-dir", settings.dataDir,
                 "Folder of the saved progress and the log (default $XDG_DATA_HOME/lido or ~/.local/share/lido)")
      ->type_name("DIR");
  app.add_option("--config", settings.configDir, "Folder of configuration files to load instead of the built-in ones")
      ->type_name("DIR");
  app.add_option("--seed", settings.seed, "Seed of the random source (default 1)")
      ->type_name("N")
      ->check(CLI::Validator(
          [](const std::string& t) { return CheckWholeNumber<std::uint64_t>(t, 0, UINT64_MAX); }, "N"));
  // The callback runs only when the option is given, so otherwise localVideos keeps its default.
  // IsMember restricts the text to the two names, so anything but "local" means none.
  app.add_option_function<std::string>(
         "--videos", [&settings](const std::string& v) { settings.localVideos = v == "local"; },
         "Rewarded videos: local (default, a short countdown overlay plays each) or none (no video is ever available)")
      ->type_name("local|none")
      ->check(CLI::IsMember({"none", "local"}));
  auto* framesOption = app.add_option("--frames", frames, "Quit after N frames (for tests and screenshots)")
                           ->type_name("N")
                           ->check(CLI::Validator(
                               [](const std::string& t) { return CheckWholeNumber<std::int64_t>(t, 1, INT64_MAX); }, "N"));
  app.add_option("--record", settings.recordFile, "Record the game as a replay file, written at the quit (lido-sim replay plays it)")
      ->type_name("FILE");
  app.add_flag("--skip-tutorial", settings.skipTutorial, "Skip the guided stages once the game scene is up");
  auto* shotOption =
      app.add_option("--screenshot", screenshot, "Write the last frame to this PNG file")->type_name("FILE.png");

  // A value here is the exit code to end with, before any session exists.
  if (auto done = ParseCommandLine(app, argc, argv, "lido")) return *done;
  // The count tells a given option from one left out, so the initial 0 in frames never reaches the
  // window options.
  if (framesOption->count() > 0) window.frames = frames;
  if (shotOption->count() > 0) {
    if (screenshot.empty()) {
      std::cerr << "lido: --screenshot: the file name is empty\n";
      return UsageErrorExitCode;
    }
    window.screenshot = screenshot;
  }

  // Declared outside the try so the handler can still reach it; it stays null if the constructor
  // itself throws.
  std::unique_ptr<DesktopSession> session;
  try {
    session = std::make_unique<DesktopSession>(settings);
    RunDesktop(*session, window);
  } catch (const std::exception& e) {
    // Whatever failed, what the player earned is stored before the program ends.
    if (session != nullptr) {
      // A second failure while quitting is swallowed so that the first error is still the one
      // printed and the exit code stays the same.
      try {
        session->Quit();
      } catch (const std::exception&) {
      }
    }
    std::cerr << "lido: " << FirstLine(e.what()) << "\n";
    return RunErrorExitCode;
  }
  return 0;
}
