// The logging facade of one process: its current logger and the lines of its initial logger.
#pragma once

#include <memory>
#include <string_view>

#include "core/brindle/date_time.h"
#include "core/brindle/logger.h"

namespace brindle {

// At construction the current logger is an EngineLogger without prefix at level Trace, and its lines
// are raised again on ReceivedLog. Replacing the logger does not move that subscription.
// The frame loop of a process owns its facade (FrameLoop::Log).
class BrindleLog {
 public:
  // Lines carry the frames' count and the clock's local time; neither is owned.
  explicit BrindleLog(const FrameLoop* frames = nullptr, const IClock* clock = nullptr);
  BrindleLog(const BrindleLog&) = delete;
  BrindleLog& operator=(const BrindleLog&) = delete;

  IBrindleLogger* InternalLogger() const { return current_.get(); }
  // nullptr leaves no logger: Log then does nothing.
  void SetInternalLogger(std::shared_ptr<IBrindleLogger> logger) { current_ = std::move(logger); }
  // The initial EngineLogger (the one ReceivedLog follows).
  std::shared_ptr<IBrindleLogger> InitialLogger() const { return initial_; }
  // The frame number and time of this process's lines, for loggers made to replace the initial one.
  LogClock& Clock() { return clock_; }

  LogEvent& ReceivedLog() { return received_; }

  LogLevelType MinLogLevel() const;
  void SetMinLogLevel(LogLevelType level);

  void Log(std::string_view message, LogLevelType logLevel, const LogParameters& parameters);
  void Log(std::string_view message, LogLevelType logLevel = LogLevelType::Log) {
    Log(message, logLevel, LogParameters{});
  }
  template <NotLogParameters... A>
    requires(sizeof...(A) > 0)
  void Log(std::string_view message, LogLevelType logLevel, const A&... parameters) {
    Log(message, logLevel, LogParameters(parameters...));
  }

 private:
  LogClock clock_;
  std::shared_ptr<IBrindleLogger> initial_;
  std::shared_ptr<IBrindleLogger> current_;
  LogEvent received_;
  Subscription forward_;
};

}  // namespace brindle
