/*
 * Passes log calls to a replaceable current logger, while ReceivedLog keeps repeating the lines of
 * the initial one. With no current logger, messages are dropped and the level reads as Trace.
 */
#include "core/brindle/brindle_log.h"

namespace brindle {

BrindleLog::BrindleLog(const FrameLoop* frames, const IClock* clock)
    : clock_(frames, clock), initial_(std::make_shared<EngineLogger>(clock_)), current_(initial_) {
  initial_->SetMinLogLevel(LogLevelType::Trace);
  forward_ = initial_->ReceivedLog().Subscribe(
      [this](LogLevelType level, const std::string& line) { received_.InvokeIsolated(level, line); }, "BrindleLog",
      "OnReceivedLog");
}

LogLevelType BrindleLog::MinLogLevel() const {
  auto* logger = InternalLogger();
  return logger ? logger->MinLogLevel() : LogLevelType::Trace;
}

void BrindleLog::SetMinLogLevel(LogLevelType level) {
  if (auto* logger = InternalLogger()) logger->SetMinLogLevel(level);
}

void BrindleLog::Log(std::string_view message, LogLevelType logLevel, const LogParameters& parameters) {
  // The local copy shares ownership, so the logger outlives its own call even if that call
  // replaces current_.
  if (auto logger = current_) logger->Log(message, logLevel, parameters);
}

}  // namespace brindle
