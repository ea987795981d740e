/*
 * Turns log calls into finished lines and delivers them. A call must pass the enabled flag and the
 * minimum level; its arguments are then formatted in, and prefix, level, time and frame number go
 * in front. The line reaches the logger's subscribers first and OnLogged second, where
 * EngineLogger passes it to the console. The time text is cached in the LogClock the loggers
 * share.
 */
#include "core/brindle/logger.h"

#include <array>
#include <chrono>
#include <ctime>
#include <optional>

#include "core/brindle/date_time.h"
#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"

namespace brindle {
namespace {

// Indexed by the numeric value of LogLevelType, so the order must follow the enumeration.
constexpr std::array<const char*, 5> kLevelNames{"TRACE", "LOG", "WARN", "ERROR", "EXCEPTION"};

struct TimeOfDay {
  long long hours, minutes, seconds;
};

TimeOfDay LocalTimeOfDay(const IClock* clock) {
  if (clock != nullptr) {
    const DateTime now = clock->Now();
    const auto sinceMidnight = now - std::chrono::floor<std::chrono::days>(now);
    const std::chrono::hh_mm_ss<Milliseconds> tod{std::chrono::duration_cast<Milliseconds>(sinceMidnight)};
    return {tod.hours().count(), tod.minutes().count(), tod.seconds().count()};
  }
  // No clock installed: the system's local time.
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::string TwelveHourText(TimeOfDay t) {
  // Hours 0 and 12 both leave 0 and are shown as 12; 15 becomes 03, with no morning or afternoon
  // mark.
  long long hours = t.hours % 12;
  if (hours == 0) hours = 12;
  return fmt::format("{:02}:{:02}:{:02}", hours, t.minutes, t.seconds);
}

}  // namespace

std::string LogLevelName(LogLevelType level) {
  const auto index = static_cast<int>(level);
  if (index >= 0 && index < static_cast<int>(kLevelNames.size())) return kLevelNames[index];
  return std::to_string(index);
}

std::int64_t LogClock::FrameCount() const { return frames_ ? frames_->FrameCount() : 0; }

std::string LogClock::TimeText() {
  if (!frames_) return TwelveHourText(LocalTimeOfDay(clock_));  // no frames to share a text within
  // text_ is empty until the first call, so a first call in frame 0 still formats although frame_
  // already equals 0.
  if (!text_ || frame_ != frames_->FrameCount()) {
    frame_ = frames_->FrameCount();
    text_ = TwelveHourText(LocalTimeOfDay(clock_));
  }
  return *text_;
}

// linePrefix_ is built from the member logPrefix_, as the argument has been moved from by then;
// logPrefix_ must stay declared before it.
BasicLogger::BasicLogger(LogClock& clock, std::string logPrefix)
    : clock_(clock),
      logPrefix_(std::move(logPrefix)), linePrefix_(logPrefix_.empty() ? "" : "[" + logPrefix_ + "] ") {}

void BasicLogger::Log(std::string_view message, LogLevelType logLevel, const LogParameters& parameters) {
  if (!isEnabled_ || logLevel < minLogLevel_) return;
  std::string text(message);
  // Without parameters the formatter is skipped, so braces in a plain message stay as written.
  if (!parameters.Empty()) {
    try {
      text = parameters.Format(message);
    } catch (const fmt::format_error&) {
      // A log call must never take its caller down; the raw message still says what happened.
    }
  }
  const std::int64_t frame = clock_.FrameCount();
  std::string line = linePrefix_;
  line += "[";
  line += LogLevelName(logLevel);
  line += " (";
  line += GetLogTime();
  line += ") - ";
  line += std::to_string(frame);
  line += "] ";
  line += text;
  receivedLog_.InvokeIsolated(logLevel, line);
  OnLogged(logLevel, line);
}

std::string BasicLogger::GetLogTime() { return clock_.TimeText(); }

void BasicLogger::OnLogged(LogLevelType, const std::string&) {}

void EngineLogger::OnLogged(LogLevelType logLevel, const std::string& formattedMessage) {
  switch (logLevel) {
    case LogLevelType::Trace:
    case LogLevelType::Log: Debug::Log(formattedMessage); return;
    case LogLevelType::Warn: Debug::LogWarning(formattedMessage); return;
    case LogLevelType::Error:
    case LogLevelType::Exception: Debug::LogError(formattedMessage); return;
  }
  // Reached by a value such as 7, which passes the level filter; subscribers have already received
  // the line by then.
  throw ArgumentOutOfRangeError("logLevel",
                                "Log level " + std::to_string(static_cast<int>(logLevel)) + " is unsupported");
}

}  // namespace brindle
