// Clock whose local time a test or the headless runner sets and advances by hand.
#pragma once

#include <chrono>

#include "platform/clock.h"

namespace lido::platform {

class ManualClock final : public IClock {
 public:
  // Starts at 2024-01-01 12:00:00 local time, UTC offset 0.
  ManualClock();
  explicit ManualClock(DateTime localNow, std::chrono::minutes utcOffset = std::chrono::minutes(0));

  DateTime Now() const override { return now_; }
  DateTime UtcNow() const override { return now_ - utcOffset_; }

  void Set(DateTime localNow) { now_ = localNow; }
  void Advance(brindle::Milliseconds step) { now_ += step; }
  // Fractions of a millisecond are dropped; a NaN or infinite step is ignored.
  void AdvanceSeconds(double seconds);
  void SetUtcOffset(std::chrono::minutes offset) { utcOffset_ = offset; }

  // A local date-time from its fields (month and day from 1).
  static DateTime At(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
                     int millisecond = 0);

 private:
  DateTime now_;
  std::chrono::minutes utcOffset_{0};
};

}  // namespace lido::platform
