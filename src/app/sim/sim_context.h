// What every lido-sim subcommand shares: the global options and the services opened on demand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/preference_store.h"

namespace lido::app {

// The global options, filled in by the command line before any subcommand runs.
struct SimOptions {
  std::filesystem::path dataDir;    // empty: the default data folder
  std::filesystem::path configDir;  // empty: the configuration built into the program
  std::uint64_t seed = 1;
  bool localVideos = false;  // --videos local: videos a script ends; else none is ever available
};

// The exit code of a run or script in which a save of the progress failed: the store holds older
// progress than the run reports.
inline constexpr int ExitSaveFailed = 3;

// A failure a subcommand reports as one line ("lido-sim: <what>") and exit code 1.
class SimError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SimContext {
 public:
  SimContext(std::ostream& out, std::ostream& err);
  ~SimContext();
  SimContext(const SimContext&) = delete;
  SimContext& operator=(const SimContext&) = delete;

  SimOptions options;
  std::ostream& out;  // reports and results
  std::ostream& err;  // diagnostics
  int exitCode = 0;   // a subcommand sets it to fail without throwing

  // The data folder, created on first use.
  const std::filesystem::path& DataDir();
  // The preference store in the data folder, opened on first use.
  platform::IPreferenceStore& Store();
  // The console (standard error and the log file), installed as the process console on first use.
  platform::IConsole& Console();
  // The device's real clock.
  platform::IClock& Clock();

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<platform::IPreferenceStore> store_;
  std::unique_ptr<platform::IConsole> console_;
  std::unique_ptr<platform::IClock> clock_;
};

}  // namespace lido::app
