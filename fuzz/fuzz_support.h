// What the fuzz targets share: a console that drops every line, so a run prints only findings.
#pragma once

#include "core/brindle/console.h"

namespace lido::fuzz {

using brindle::SilentConsole;

// Installs the silent console once for the whole process.
inline void Silence() {
  static SilentConsole console;
  static const bool installed = (brindle::Debug::SetConsole(&console), true);
  (void)installed;
}

}  // namespace lido::fuzz
