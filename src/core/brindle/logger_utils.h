// Logging through a logger that may be absent.
#pragma once

#include <string_view>

#include "core/brindle/logger.h"

namespace brindle {

class LoggerUtils {
 public:
  // Logs through target when it is present, else does nothing.
  template <class... A>
  static void SafeLog(IBrindleLogger* target, std::string_view message, LogLevelType logLevel = LogLevelType::Log,
                      const A&... parameters) {
    if (target) target->Log(message, logLevel, parameters...);
  }
};

}  // namespace brindle
