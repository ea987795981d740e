/*
 * Time moves only when told to: a default clock delegates to the start time built by At, and
 * AdvanceSeconds shifts the stored local time by whole milliseconds.
 */
#include "platform/testing/manual_clock.h"

#include <cmath>

namespace lido::platform {

ManualClock::ManualClock() : ManualClock(At(2024, 1, 1, 12)) {}

ManualClock::ManualClock(DateTime localNow, std::chrono::minutes utcOffset) : now_(localNow), utcOffset_(utcOffset) {}

void ManualClock::AdvanceSeconds(double seconds) {
  // Beyond ~292 million years the millisecond count would overflow; such a step is a caller's bug.
  constexpr double kLimit = 9.0e15;
  if (!std::isfinite(seconds)) return;
  // Truncation goes toward zero in both directions: 1.2345 s adds 1234 ms, and -1.2345 s takes
  // 1234 ms away.
  const double ms = std::trunc(seconds * 1000.0);
  if (std::fabs(ms) > kLimit) return;
  now_ += brindle::Milliseconds(static_cast<long long>(ms));
}

DateTime ManualClock::At(int year, unsigned month, unsigned day, int hour, int minute, int second, int millisecond) {
  using namespace std::chrono;
  // A day past the month's end rolls over, so 30 February 2024 becomes 1 March.
  const local_days date{year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}}};
  return DateTime(date) + hours(hour) + minutes(minute) + seconds(second) + milliseconds(millisecond);
}

}  // namespace lido::platform
