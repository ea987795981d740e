// Where the program keeps its data (preferences, log): finding the default folder and creating it.
#pragma once

#include <filesystem>
#include <stdexcept>

namespace lido::app {

class DataDirError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// $XDG_DATA_HOME/lido when that is an absolute path, else $HOME/.local/share/lido.
// Throws DataDirError when neither variable gives a usable folder.
std::filesystem::path DefaultDataDir();
// The same rule over given values (nullptr for an unset variable).
std::filesystem::path DefaultDataDir(const char* xdgDataHome, const char* home);

// Creates the folder (and its parents) when missing; throws DataDirError naming it when it
// cannot be created or is not a folder.
void EnsureDataDir(const std::filesystem::path& dir);

// The preference store's file inside a data folder.
std::filesystem::path PreferenceFile(const std::filesystem::path& dataDir);
// The log file inside a data folder.
std::filesystem::path LogFile(const std::filesystem::path& dataDir);

}  // namespace lido::app
