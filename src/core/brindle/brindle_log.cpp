#include "core/brindle/brindle_log.h"

namespace brindle {
namespace {

struct LogState {
  std::shared_ptr<IBrindleLogger> initial;
  std::shared_ptr<IBrindleLogger> current;
  LogEvent received;
  Subscription forward;
  const IClock* clock = nullptr;

  LogState() : initial(std::make_shared<EngineLogger>()), current(initial) {
    initial->SetMinLogLevel(LogLevelType::Trace);
    forward = initial->ReceivedLog().Subscribe(
        [this](LogLevelType level, const std::string& line) { received.InvokeIsolated(level, line); }, "BrindleLog",
        "OnReceivedLog");
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

IBrindleLogger* BrindleLog::InternalLogger() { return State().current.get(); }
void BrindleLog::SetInternalLogger(std::shared_ptr<IBrindleLogger> logger) { State().current = std::move(logger); }
std::shared_ptr<IBrindleLogger> BrindleLog::InitialLogger() { return State().initial; }

LogEvent& BrindleLog::ReceivedLog() { return State().received; }

LogLevelType BrindleLog::MinLogLevel() {
  auto* logger = InternalLogger();
  return logger ? logger->MinLogLevel() : LogLevelType::Trace;
}

void BrindleLog::SetMinLogLevel(LogLevelType level) {
  if (auto* logger = InternalLogger()) logger->SetMinLogLevel(level);
}

void BrindleLog::Log(std::string_view message, LogLevelType logLevel, const LogParameters& parameters) {
  if (auto logger = State().current) logger->Log(message, logLevel, parameters);
}

void BrindleLog::SetClock(const IClock* clock) {
  State().clock = clock;
  ResetLogTimeCache();
}

const IClock* BrindleLog::Clock() { return State().clock; }

}  // namespace brindle
