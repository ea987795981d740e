// The real device clock: local date-time from the system time and the local time-zone offset.
#pragma once

#include "platform/clock.h"

namespace lido::app {

class SystemClock final : public platform::IClock {
 public:
  platform::DateTime Now() const override;
  platform::DateTime UtcNow() const override;
};

}  // namespace lido::app
