/*
 * Turns one millisecond reading of the system clock into date-time fields, as UTC or shifted by
 * the local zone's offset at that instant.
 */
#include "app/platform/system_clock.h"

#include <time.h>

#include <chrono>

namespace lido::app {

namespace {

using std::chrono::milliseconds;

std::chrono::sys_time<milliseconds> SystemNow() {
  // The one place in the program that reads the system clock.
  return std::chrono::time_point_cast<milliseconds>(std::chrono::system_clock::now());
}

// Converts no zone: any offset is the caller's to add.
platform::DateTime AsLocalFields(std::chrono::sys_time<milliseconds> t) {
  return platform::DateTime(t.time_since_epoch());
}

}  // namespace

platform::DateTime SystemClock::Now() const {
  const auto now = SystemNow();
  const time_t seconds = std::chrono::system_clock::to_time_t(now);
  struct tm local{};
  long offset = 0;
  // Seconds east of UTC, daylight saving included: 7200 turns 10:00 UTC into 12:00. On failure the
  // offset stays 0 and the result is UTC.
  if (localtime_r(&seconds, &local) != nullptr) offset = local.tm_gmtoff;
  return AsLocalFields(now) + std::chrono::seconds(offset);
}

platform::DateTime SystemClock::UtcNow() const { return AsLocalFields(SystemNow()); }

}  // namespace lido::app
