// The ship's rectangles of one frame, collected while the interface is laid out and painted under it.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Renderer;

namespace lido::app {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class Canvas {
 public:
  // Later shapes are clipped to this box until the next call; a zero-sized box clips nothing.
  void SetClip(Box clip) { clip_ = clip; }
  void Fill(Box box, Rgba colour) { shapes_.push_back({box, colour, clip_, true}); }
  void Outline(Box box, Rgba colour) { shapes_.push_back({box, colour, clip_, false}); }
  // A bar filled from the left to `fill` (clamped to 0..1) over its track.
  void Bar(Box box, float fill, Rgba track, Rgba colour);

  void Paint(SDL_Renderer* renderer) const;
  void Clear() { shapes_.clear(); clip_ = {}; }
  std::size_t Size() const { return shapes_.size(); }

 private:
  struct Shape {
    Box box;
    Rgba colour;
    Box clip;
    bool filled;
  };
  std::vector<Shape> shapes_;
  Box clip_;
};

}  // namespace lido::app
