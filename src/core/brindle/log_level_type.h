// Log levels of the foundation's loggers, ordered from least to most severe, and their line names.
#pragma once

#include <string>

namespace brindle {

enum class LogLevelType { Trace = 0, Log = 1, Warn = 2, Error = 3, Exception = 4 };

// "TRACE", "LOG", "WARN", "ERROR", "EXCEPTION"; the number itself for a value outside the enumeration.
std::string LogLevelName(LogLevelType level);

}  // namespace brindle
