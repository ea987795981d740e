#include "app/platform/console_sink.h"

#include <iostream>

namespace lido::app {

ConsoleSink::ConsoleSink(const std::filesystem::path& logFile, std::ostream* echo)
    : log_(logFile, std::ios::out | std::ios::app | std::ios::binary), echo_(echo) {
  if (!log_.is_open() && echo_)
    *echo_ << "[warning] cannot open log file '" << logFile.string() << "'; logging to standard error only\n";
}

ConsoleSink::ConsoleSink(const std::filesystem::path& logFile) : ConsoleSink(logFile, &std::cerr) {}

void ConsoleSink::Write(std::string_view level, std::string_view line) {
  if (echo_) *echo_ << '[' << level << "] " << line << '\n' << std::flush;
  if (log_.is_open()) {
    // Flushed per line so that the last words before a crash reach the file.
    log_ << '[' << level << "] " << line << '\n' << std::flush;
  }
}

}  // namespace lido::app
