// Local civil date-times of the device clock, in milliseconds, and the clock interface.
#pragma once

#include <chrono>
#include <cstdint>

namespace brindle {

// A local wall-clock date-time (no time zone attached), millisecond precision.
using DateTime = std::chrono::local_time<std::chrono::milliseconds>;
using Milliseconds = std::chrono::milliseconds;

class IClock {
 public:
  virtual ~IClock() = default;
  // The device's local date-time now.
  virtual DateTime Now() const = 0;
  // The same moment in UTC (as a local_time value holding UTC fields).
  virtual DateTime UtcNow() const = 0;
};

}  // namespace brindle
