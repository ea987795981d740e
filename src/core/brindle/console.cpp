/*
 * Keeps the calling thread's console pointer and falls back to a shared standard-error writer when
 * none is set. The pointer is not owned, so a console must be unset before it is destroyed.
 */
#include "core/brindle/console.h"

#include <cstdio>

namespace brindle {
namespace {

class StdErrConsole final : public IConsole {
 public:
  void Info(std::string_view line) override { Write("", line); }
  void Warning(std::string_view line) override { Write("warning: ", line); }
  void Error(std::string_view line) override { Write("error: ", line); }

 private:
  static void Write(const char* tag, std::string_view line) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
  }
};

StdErrConsole& Fallback() {
  static StdErrConsole console;
  return console;
}

// Each thread runs its own games and writes to its own console.
thread_local IConsole* current = nullptr;

}  // namespace

void Debug::SetConsole(IConsole* console) { current = console; }
IConsole& Debug::Console() { return current ? *current : Fallback(); }

}  // namespace brindle
