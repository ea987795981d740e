// Shared helpers of the test executables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/brindle/console.h"

namespace lido::testing {

// The repository's root (tests run with LIDO_SOURCE_DIR set by ctest).
std::string SourceDir();

// Collects console lines while alive and restores the previous console afterwards.
class CapturedConsole : public brindle::IConsole {
 public:
  struct Line {
    char level;  // 'I', 'W' or 'E'
    std::string text;
  };
  CapturedConsole();
  ~CapturedConsole() override;
  void Info(std::string_view line) override { lines.push_back({'I', std::string(line)}); }
  void Warning(std::string_view line) override { lines.push_back({'W', std::string(line)}); }
  void Error(std::string_view line) override { lines.push_back({'E', std::string(line)}); }
  std::size_t Count(char level) const;

  std::vector<Line> lines;

 private:
  brindle::IConsole* previous_;
};

}  // namespace lido::testing
