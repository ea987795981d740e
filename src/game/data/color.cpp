/*
 * Converts colours to and from "#RRGGBBAA" text and samples colour gradients. Parse rejects
 * malformed text instead of guessing, and ToString writes a form that Parse reads back unchanged.
 * Evaluate finds the pair of keys around t and blends each channel, alpha included.
 */
#include "game/data/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lido {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::uint8_t Blend(std::uint8_t a, std::uint8_t b, float t) {
  // Blending 0 and 255 at 0.5 gives 127.5, which rounds to 128; the clamp keeps the narrowing cast
  // within a byte.
  const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  if (text.size() != 9 || text[0] != '#') return std::nullopt;
  std::uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) {
    const int hi = HexDigit(text[1 + 2 * i]);
    const int lo = HexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::string Color::ToString() const {
  // Nine characters and the terminating zero.
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", R, G, B, A);
  return buffer;
}

Color ColorGradient::Evaluate(float t) const {
  if (Keys.empty()) return {};
  if (!(t > Keys.front().Time)) return Keys.front().Color;  // also NaN
  for (std::size_t i = 1; i < Keys.size(); ++i) {
    const GradientKey& a = Keys[i - 1];
    const GradientKey& b = Keys[i];
    // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25. The first match wins, so Keys must ascend
    // by Time.
    if (t <= b.Time) {
      const float span = b.Time - a.Time;
      const float f = span > 0.0f ? (t - a.Time) / span : 1.0f;
      return {Blend(a.Color.R, b.Color.R, f), Blend(a.Color.G, b.Color.G, f), Blend(a.Color.B, b.Color.B, f),
              Blend(a.Color.A, b.Color.A, f)};
    }
  }
  return Keys.back().Color;
}

}  // namespace lido
