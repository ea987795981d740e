// The loggers of the foundation library: the logger interface, the basic formatting logger and the
// logger that writes to the platform console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/args.h>
#include <fmt/format.h>

#include "core/brindle/event.h"
#include "core/brindle/log_level_type.h"

namespace brindle {

// Arguments of a composite format ("{0}", "{1}", ...), kept by value.
class LogParameters {
 public:
  LogParameters() = default;
  template <class... A>
  explicit LogParameters(const A&... args) {
    (Push(args), ...);
  }
  template <class T>
  void Push(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
      store_.push_back(std::string(std::string_view(value)));
    else
      store_.push_back(value);
    ++count_;
  }
  bool Empty() const { return count_ == 0; }
  std::size_t Size() const { return count_; }
  // Throws fmt::format_error when message does not fit the arguments.
  std::string Format(std::string_view message) const { return fmt::vformat(message, store_); }

 private:
  fmt::dynamic_format_arg_store<fmt::format_context> store_;
  std::size_t count_ = 0;
};

template <class T>
concept NotLogParameters = !std::is_same_v<std::remove_cvref_t<T>, LogParameters>;

// Raised for a log level outside the enumeration.
class ArgumentOutOfRangeError : public std::out_of_range {
 public:
  ArgumentOutOfRangeError(std::string paramName, const std::string& message)
      : std::out_of_range(message), paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

using LogEvent = Event<LogLevelType, const std::string&>;

class FrameLoop;
class IClock;

// Where the loggers of one process read the frame number and the local time. The time text is made
// at most once per frame and shared by all of them, so lines of one frame carry the same time.
class LogClock {
 public:
  // Neither is owned. Without a loop every line reads frame 0 and the time afresh; without a
  // clock, the system's local time.
  explicit LogClock(const FrameLoop* frames = nullptr, const IClock* clock = nullptr)
      : frames_(frames), clock_(clock) {}
  LogClock(const LogClock&) = delete;
  LogClock& operator=(const LogClock&) = delete;

  std::int64_t FrameCount() const;
  // The local time as 12-hour "hh:mm:ss".
  std::string TimeText();

 private:
  const FrameLoop* frames_;
  const IClock* clock_;
  std::int64_t frame_ = 0;
  std::optional<std::string> text_;
};

class IBrindleLogger {
 public:
  virtual ~IBrindleLogger() = default;
  // Every formatted line with its level, listeners called separately.
  virtual LogEvent& ReceivedLog() = 0;
  virtual const std::string& LogPrefix() const = 0;
  virtual void SetLogPrefix(std::string prefix) = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetIsEnabled(bool enabled) = 0;
  virtual LogLevelType MinLogLevel() const = 0;
  virtual void SetMinLogLevel(LogLevelType level) = 0;
  virtual void Log(std::string_view message, LogLevelType logLevel, const LogParameters& parameters) = 0;

  void Log(std::string_view message, LogLevelType logLevel = LogLevelType::Log) {
    Log(message, logLevel, LogParameters{});
  }
  template <NotLogParameters... A>
    requires(sizeof...(A) > 0)
  void Log(std::string_view message, LogLevelType logLevel, const A&... parameters) {
    Log(message, logLevel, LogParameters(parameters...));
  }
};

// An object that carries its own logger.
class IBrindleLoggable {
 public:
  virtual ~IBrindleLoggable() = default;
  virtual IBrindleLogger* InternalLogger() const = 0;
  virtual void SetInternalLogger(IBrindleLogger* logger) = 0;
};

// Filters by level, formats "[TIME (FRAME) - LEVEL] message" (after "[prefix] " when the prefix given
// at construction is not empty), raises ReceivedLog and hands the line to OnLogged.
// The frame number and the time text come from the process's LogClock.
class BasicLogger : public IBrindleLogger {
 public:
  // The clock is not owned and must outlive the logger.
  explicit BasicLogger(LogClock& clock, std::string logPrefix = "");

  LogEvent& ReceivedLog() override { return receivedLog_; }
  const std::string& LogPrefix() const override { return logPrefix_; }
  // The line pattern keeps the prefix given at construction.
  void SetLogPrefix(std::string prefix) override { logPrefix_ = std::move(prefix); }
  bool IsEnabled() const override { return isEnabled_; }
  void SetIsEnabled(bool enabled) override { isEnabled_ = enabled; }
  LogLevelType MinLogLevel() const override { return minLogLevel_; }
  void SetMinLogLevel(LogLevelType level) override { minLogLevel_ = level; }

  using IBrindleLogger::Log;
  // A message that does not fit its parameters is written unformatted rather than thrown.
  void Log(std::string_view message, LogLevelType logLevel, const LogParameters& parameters) override;

 protected:
  virtual std::string GetLogTime();
  virtual void OnLogged(LogLevelType logLevel, const std::string& formattedMessage);

 private:
  LogClock& clock_;
  std::string logPrefix_;
  std::string linePrefix_;  // "[prefix] " or empty, fixed at construction
  bool isEnabled_ = true;
  LogLevelType minLogLevel_ = LogLevelType::Trace;
  LogEvent receivedLog_;
};

// Writes each line to the platform console: Trace and Log as information, Warn as a warning, Error and
// Exception as errors. Any other level throws ArgumentOutOfRangeError on "logLevel".
class EngineLogger : public BasicLogger {
 public:
  using BasicLogger::BasicLogger;

 protected:
  void OnLogged(LogLevelType logLevel, const std::string& formattedMessage) override;
};

}  // namespace brindle
