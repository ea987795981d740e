/*
 * Works out the data folder from the environment, creates it on request and names the files inside
 * it.
 */
#include "app/platform/data_dir.h"

#include <cstdlib>
#include <system_error>

#include "app/platform/console_sink.h"

namespace lido::app {

std::filesystem::path DefaultDataDir(const char* xdgDataHome, const char* home) {
  // The base directory specification says relative values are to be ignored.
  if (xdgDataHome && *xdgDataHome) {
    std::filesystem::path base(xdgDataHome);
    // "/data" gives "/data/lido". A relative "data" is passed over, and a HOME of "/home/u" then
    // gives "/home/u/.local/share/lido".
    if (base.is_absolute()) return base / "lido";
  }
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "lido";
  throw DataDirError("cannot find a data folder: neither XDG_DATA_HOME nor HOME is set (use --data-dir)");
}

std::filesystem::path DefaultDataDir() {
  return DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// A folder that already exists is no error, so this can be called on every start.
void EnsureDataDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw DataDirError("cannot create data folder '" + dir.string() + "': " + ec.message());
  // The error_code overload keeps filesystem exceptions out, so callers see DataDirError here too.
  if (!std::filesystem::is_directory(dir, ec))
    throw DataDirError("data folder '" + dir.string() + "' is not a folder");
}

std::filesystem::path PreferenceFile(const std::filesystem::path& dataDir) { return dataDir / "preferences.sqlite3"; }

std::filesystem::path LogFile(const std::filesystem::path& dataDir) { return dataDir / kLogFileName; }

}  // namespace lido::app
