// Console that writes each line to standard error and appends it to a log file.
#pragma once

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string_view>

#include "platform/console.h"

namespace lido::app {

class ConsoleSink final : public platform::IConsole {
 public:
  // The log file is appended to; when it cannot be opened the sink still writes to `echo`
  // and says so once there. `echo` may be nullptr (log file only).
  explicit ConsoleSink(const std::filesystem::path& logFile, std::ostream* echo);
  // Writes to standard error.
  explicit ConsoleSink(const std::filesystem::path& logFile);

  void Info(std::string_view line) override { Write("info", line); }
  void Warning(std::string_view line) override { Write("warning", line); }
  void Error(std::string_view line) override { Write("error", line); }

  bool LogFileOpen() const { return log_.is_open(); }

 private:
  void Write(std::string_view level, std::string_view line);

  std::ofstream log_;
  std::ostream* echo_;
};

// The name of the log file in the data folder.
inline constexpr const char* kLogFileName = "lido.log";

}  // namespace lido::app
