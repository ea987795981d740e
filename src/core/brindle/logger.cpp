#include "core/brindle/logger.h"

#include <array>
#include <chrono>
#include <ctime>
#include <optional>

#include "core/brindle/brindle_log.h"
#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"

namespace brindle {
namespace {

constexpr std::array<const char*, 5> kLevelNames{"TRACE", "LOG", "WARN", "ERROR", "EXCEPTION"};

// The time text of the frame it was made in, shared by every logger.
struct TimeCache {
  const FrameLoop* loop = nullptr;
  std::int64_t frame = 0;
  std::optional<std::string> text;
};

TimeCache& Cache() {
  static TimeCache cache;
  return cache;
}

struct TimeOfDay {
  long long hours, minutes, seconds;
};

TimeOfDay LocalTimeOfDay() {
  if (const IClock* clock = BrindleLog::Clock()) {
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

void ResetLogTimeCache() { Cache() = TimeCache{}; }

BasicLogger::BasicLogger(std::string logPrefix)
    : logPrefix_(std::move(logPrefix)), linePrefix_(logPrefix_.empty() ? "" : "[" + logPrefix_ + "] ") {}

void BasicLogger::Log(std::string_view message, LogLevelType logLevel, const LogParameters& parameters) {
  if (!isEnabled_ || logLevel < minLogLevel_) return;
  std::string text(message);
  if (!parameters.Empty()) {
    try {
      text = parameters.Format(message);
    } catch (const fmt::format_error&) {
      // A log call must never take its caller down; the raw message still says what happened.
    }
  }
  const FrameLoop* loop = FrameLoop::Current();
  const std::int64_t frame = loop ? loop->FrameCount() : 0;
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

std::string BasicLogger::GetLogTime() {
  const FrameLoop* loop = FrameLoop::Current();
  if (!loop) return TwelveHourText(LocalTimeOfDay());  // no frames to share a text within
  TimeCache& cache = Cache();
  if (!cache.text || cache.loop != loop || cache.frame != loop->FrameCount()) {
    cache.loop = loop;
    cache.frame = loop->FrameCount();
    cache.text = TwelveHourText(LocalTimeOfDay());
  }
  return *cache.text;
}

void BasicLogger::OnLogged(LogLevelType, const std::string&) {}

void EngineLogger::OnLogged(LogLevelType logLevel, const std::string& formattedMessage) {
  switch (logLevel) {
    case LogLevelType::Trace:
    case LogLevelType::Log: Debug::Log(formattedMessage); return;
    case LogLevelType::Warn: Debug::LogWarning(formattedMessage); return;
    case LogLevelType::Error:
    case LogLevelType::Exception: Debug::LogError(formattedMessage); return;
  }
  throw ArgumentOutOfRangeError("logLevel",
                                "Log level " + std::to_string(static_cast<int>(logLevel)) + " is unsupported");
}

}  // namespace brindle
