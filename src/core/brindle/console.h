// The platform console (information, warning, error) and the facade that writes to the calling thread's.
#pragma once

#include <string>
#include <string_view>

namespace brindle {

class IConsole {
 public:
  virtual ~IConsole() = default;
  virtual void Info(std::string_view line) = 0;
  virtual void Warning(std::string_view line) = 0;
  virtual void Error(std::string_view line) = 0;
};

// Drops every line: for benchmarks and fuzzing, where the game's lines are noise.
class SilentConsole final : public IConsole {
 public:
  void Info(std::string_view) override {}
  void Warning(std::string_view) override {}
  void Error(std::string_view) override {}
};

// The game's own debug, warning and error lines go straight here.
// Without an installed console, lines go to standard error.
class Debug {
 public:
  // The calling thread's console; nullptr restores the standard-error console.
  static void SetConsole(IConsole* console);
  static IConsole& Console();
  static void Log(std::string_view line) { Console().Info(line); }
  static void LogWarning(std::string_view line) { Console().Warning(line); }
  static void LogError(std::string_view line) { Console().Error(line); }
};

}  // namespace brindle
