// The short texts the front-end puts on screen from the game's values (amounts, levels, time left).
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "game/economy/economy_utils.h"

namespace lido::app {

// The big-number text without the blank the suffix column leaves below a thousand.
inline std::string Amount(double value) { return EconomyUtils::AmountText(value); }

// The overlays' texts are laid out for two lines on the phone; the desktop shows them on one.
inline std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
      continue;
    }
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

inline std::string TimeLeft(double seconds) {
  if (!(seconds > 0.0)) return EconomyUtils::TimeSpanToString(std::chrono::milliseconds(0));
  // Counted up so the label reaches "0s" only when the time is really over.
  const double ms = seconds * 1000.0 + 999.0;
  const double capped = ms < 1e15 ? ms : 1e15;
  return EconomyUtils::TimeSpanToString(std::chrono::milliseconds(static_cast<long long>(capped)));
}

}  // namespace lido::app
