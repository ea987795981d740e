// An RGBA colour of the configuration, written "#RRGGBBAA" in its files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lido {

struct Color {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  std::uint8_t A = 255;

  friend bool operator==(const Color&, const Color&) = default;

  // "#RRGGBBAA" (hex digits in either case), or none for any other text.
  static std::optional<Color> Parse(std::string_view text);
  // "#RRGGBBAA" in upper case.
  std::string ToString() const;
};

// A colour ramp sampled at a point from 0 to 1 (keys sorted by Time).
struct GradientKey {
  float Time = 0.0f;
  lido::Color Color;
};

struct ColorGradient {
  std::vector<GradientKey> Keys;
  // Linear blend between the keys around t (clamped to the first and last key).
  lido::Color Evaluate(float t) const;
};

// Images, templates and sprites are named by asset id; the front-end resolves them.
using AssetId = std::string;

}  // namespace lido
