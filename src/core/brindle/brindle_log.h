// The process-wide logging facade of the foundation library.
#pragma once

#include <memory>
#include <string_view>

#include "core/brindle/date_time.h"
#include "core/brindle/logger.h"

namespace brindle {

// At first use the current logger is an EngineLogger without prefix at level Trace, and its lines are
// raised again on ReceivedLog. Replacing the logger does not move that subscription.
class BrindleLog {
 public:
  static IBrindleLogger* InternalLogger();
  // nullptr leaves no logger: Log then does nothing.
  static void SetInternalLogger(std::shared_ptr<IBrindleLogger> logger);
  // The initial EngineLogger (the one ReceivedLog follows).
  static std::shared_ptr<IBrindleLogger> InitialLogger();

  static LogEvent& ReceivedLog();

  static LogLevelType MinLogLevel();
  static void SetMinLogLevel(LogLevelType level);

  static void Log(std::string_view message, LogLevelType logLevel, const LogParameters& parameters);
  static void Log(std::string_view message, LogLevelType logLevel = LogLevelType::Log) {
    Log(message, logLevel, LogParameters{});
  }
  template <NotLogParameters... A>
    requires(sizeof...(A) > 0)
  static void Log(std::string_view message, LogLevelType logLevel, const A&... parameters) {
    Log(message, logLevel, LogParameters(parameters...));
  }

  // The clock the loggers read the local time from; nullptr: the system's local time.
  static void SetClock(const IClock* clock);
  static const IClock* Clock();
};

}  // namespace brindle
