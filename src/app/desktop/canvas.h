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
  struct Shape {
    Box box;
    Rgba colour;
    Box clip;
    bool filled;
  };

  // Later shapes are clipped to this box until the next call; a zero-sized box clips nothing.
  void SetClip(Box clip) { clip_ = clip; }
  void Fill(Box box, Rgba colour) { shapes_.push_back({box, colour, clip_, true}); }
  // A one-pixel frame just inside the box.
  void Outline(Box box, Rgba colour) { shapes_.push_back({box, colour, clip_, false}); }
  // A bar filled from the left to `fill` (clamped to 0..1) over its track.
  void Bar(Box box, float fill, Rgba track, Rgba colour);

  // Paints the shapes in order, in batches: opaque rectangles of one colour together, translucent
  // shapes as one run of triangles, each under its clip.
  void Paint(SDL_Renderer* renderer);
  // The plain way, one SDL call per shape: the picture Paint must match, and the benchmark's reference.
  void PaintOneCallPerShape(SDL_Renderer* renderer) const;
  void Clear() { shapes_.clear(); clip_ = {}; }
  std::size_t Size() const { return shapes_.size(); }
  const std::vector<Shape>& Shapes() const { return shapes_; }

  struct PixelRect {
    int x, y, w, h;
  };

 private:
  struct Vertex {
    float x, y;
    Rgba colour;
  };
  void Flush(SDL_Renderer* renderer);

  std::vector<Shape> shapes_;
  Box clip_;
  // Kept between frames so a frame allocates nothing once the ship's size is reached.
  std::vector<PixelRect> rects_;
  Rgba rectsColour_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace lido::app
