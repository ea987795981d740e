/*
 * Finds the source directory through the environment, or uses the current one, and swaps the
 * global console while a capture lives.
 */
#include "support/test_support.h"

#include <cstdlib>

namespace lido::testing {

std::string SourceDir() {
  const char* dir = std::getenv("LIDO_SOURCE_DIR");
  return dir ? dir : ".";
}

// Nested captures must end in reverse order, since each restores the console it found.
CapturedConsole::CapturedConsole() : previous_(&brindle::Debug::Console()) { brindle::Debug::SetConsole(this); }
CapturedConsole::~CapturedConsole() { brindle::Debug::SetConsole(previous_); }

std::size_t CapturedConsole::Count(char level) const {
  std::size_t n = 0;
  for (const auto& l : lines) n += l.level == level;
  return n;
}

}  // namespace lido::testing
