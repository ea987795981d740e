// What the fuzz targets share: a console that drops every line, so a run prints only findings.
#pragma once

#include "core/brindle/console.h"

namespace lido::fuzz {

class SilentConsole final : public brindle::IConsole {
 public:
  void Info(std::string_view) override {}
  void Warning(std::string_view) override {}
  void Error(std::string_view) override {}
};

// Installs the silent console once for the whole process.
inline void Silence() {
  static SilentConsole console;
  static const bool installed = (brindle::Debug::SetConsole(&console), true);
  (void)installed;
}

}  // namespace lido::fuzz
