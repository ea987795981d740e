// Runs the lido-sim binary as a child process for end-to-end tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/platform/temp_dir.h"

namespace lido::app {

struct SimRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::filesystem::path& file);
std::size_t LineCount(const std::string& text);

// Runs lido-sim with `home` as its HOME and XDG_DATA_HOME unset, so a default data folder
// would land inside `home`. `input` becomes its standard input.
SimRun RunSim(const std::vector<std::string>& args, const TempDir& home, const std::string& input = "");

}  // namespace lido::app
