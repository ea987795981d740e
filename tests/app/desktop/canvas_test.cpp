// The canvas paints in batches what SDL's rectangle calls painted one by one, pixel for pixel.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/desktop/canvas.h"

namespace lido::app {
namespace {

// The cases below rely on these bounds: a box at (100.4, 80.6) of 40 by 40 runs past both the
// right and the bottom edge.
constexpr int W = 120;
constexpr int H = 90;

// One SDL call per rectangle: what the canvas must look like.
void PaintOneByOne(const Canvas& canvas, SDL_Renderer* renderer) { canvas.PaintOneCallPerShape(renderer); }

// An off-screen picture of W by H pixels that owns its surface and the software renderer drawing
// into it. When either cannot be created Renderer() is null, which callers check before they
// clear, paint or read pixels.
class Target {
 public:
  Target() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  }
  ~Target() {
    // The renderer draws into the surface, so it has to go first.
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  // A copy would destroy the same renderer and surface twice.
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  SDL_Renderer* Renderer() const { return renderer_; }
  std::vector<std::uint32_t> Pixels() const {
    // SDL may queue draw calls; without the flush the surface could still lack the last of them.
    SDL_RenderFlush(renderer_);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(W * H));
    // The pitch is a row's length in bytes, so a quarter of it is the step in 32-bit pixels. It
    // may include padding, while the output rows are exactly W long: pixel (3, 2) lands at 2 * 120
    // + 3 = 243.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        out[static_cast<std::size_t>(y * W + x)] =
            static_cast<const std::uint32_t*>(surface_->pixels)[y * surface_->pitch / 4 + x];
    return out;
  }
  void Clear() const {
    // Gives both renderers the same draw state and background, so a difference can come only from
    // how the shapes were painted.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 20, 48, 84, 255);
    SDL_RenderClear(renderer_);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// Where the two pictures first differ, or empty.
std::string FirstDifference(Canvas& canvas) {
  Target reference, batched;
  // The text is not empty, so a missing renderer fails the test and does not pass as "no
  // difference".
  if (reference.Renderer() == nullptr || batched.Renderer() == nullptr) return "no software renderer";
  reference.Clear();
  batched.Clear();
  PaintOneByOne(canvas, reference.Renderer());
  canvas.Paint(batched.Renderer());
  const auto a = reference.Pixels(), b = batched.Pixels();
  // Scans row by row, so the topmost difference is reported; index 245 gives pixel (5, 2).
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return "pixel (" + std::to_string(i % W) + ", " + std::to_string(i / W) + ")";
  return {};
}

constexpr Rgba Opaque{200, 40, 40, 255};
// Translucent, so a pixel painted twice shows: over the grey 90 used below, one blend gives about
// 168 and a second about 209. An opaque colour would hide it.
constexpr Rgba Glass{255, 255, 255, 120};

TEST(Canvas, BatchedShapesPaintTheSamePixelsAsOneCallEach) {
  const struct {
    const char* name;
    Box box;
    Rgba colour;
    bool filled;
  } cases[] = {
      {"whole", {10, 10, 30, 20}, Opaque, true},
      {"fractional", {10.6f, 11.4f, 30.7f, 20.2f}, Opaque, true},
      {"thinner than a pixel", {5.2f, 5.0f, 0.6f, 12.0f}, Opaque, true},
      {"zero width", {5.0f, 5.0f, 0.0f, 12.0f}, Opaque, true},
      {"negative size", {50.0f, 50.0f, -10.0f, 8.0f}, Opaque, true},
      {"above the top edge", {-7.5f, -3.3f, 40.0f, 20.0f}, Opaque, true},
      {"past the bottom right", {100.4f, 80.6f, 40.0f, 40.0f}, Opaque, true},
      {"translucent", {12, 12, 40, 40}, Glass, true},
      {"outline", {10, 10, 30, 20}, Opaque, false},
      {"fractional outline", {10.6f, 11.4f, 30.7f, 20.2f}, Opaque, false},
      {"translucent outline", {12.5f, 12.5f, 40.0f, 40.0f}, Glass, false},
      // One pixel thin, SDL's frame goes over its middle twice; opaque, that cannot show.
      {"outline one pixel high", {10, 10, 30, 1}, Opaque, false},
      {"outline one pixel wide", {10, 10, 1, 30}, Opaque, false},
      {"outline thinner than a pixel", {10, 10, 0.5f, 30}, Opaque, false},
      {"outline of negative width", {30, 10, -12, 30}, Glass, false},
      {"outline two by two", {10, 10, 2, 2}, Glass, false},
      {"outline off the left", {-5.5f, 4.0f, 20.0f, 20.0f}, Glass, false},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    // An opaque ground under each case gives translucent shapes something known to mix with, and
    // means the batch holds more than the shape being tested.
    canvas.Fill({0, 0, W, H}, {90, 90, 90, 255});
    if (c.filled)
      canvas.Fill(c.box, c.colour);
    else
      canvas.Outline(c.box, c.colour);
    // EXPECT lets the remaining cases run after a failure, and the name tells which one differed.
    EXPECT_EQ(FirstDifference(canvas), "") << c.name;
  }
}

TEST(Canvas, OrderAndClipsSurviveBatching) {
  // Overlapping translucent shapes under changing clips: order and clip per shape both show.
  std::mt19937 random(11);
  // Positions reach beyond the canvas on every side, so some shapes are cut by its edges or miss
  // it.
  std::uniform_real_distribution<float> at(-20.0f, 130.0f), size(0.0f, 60.0f);
  std::uniform_int_distribution<int> byte(0, 255);
  Canvas canvas;
  for (int i = 0; i < 300; ++i) {
    // The clip changes every 40 shapes, alternating between Box{} at 0, 80, 160 and 240 and a
    // random box at 40, 120, 200 and 280.
    if (i % 40 == 0) canvas.SetClip(i % 80 == 0 ? Box{} : Box{at(random), at(random), size(random), size(random)});
    Box box{at(random), at(random), size(random), size(random)};
    // Values in braces are evaluated left to right, so the order of the random draws is fixed.
    const Rgba colour{static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
                      static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random))};
    if (i % 3 == 0) {
      // At least two whole pixels each way: see the thin frames above.
      box = {std::floor(box.x), std::floor(box.y), box.w + 2.0f, box.h + 2.0f};
      canvas.Outline(box, colour);
    } else {
      // Dividing by 60 brings the size range down to a fraction from 0 to 1. The second colour
      // reuses the first one's channels in another order at full alpha, so one call mixes a mostly
      // translucent colour with an opaque one.
      canvas.Bar(box, size(random) / 60.0f, colour, {colour.b, colour.r, colour.g, 255});
    }
  }
  EXPECT_EQ(FirstDifference(canvas), "");
  // Painting twice reuses the buffers and gives the same picture.
  EXPECT_EQ(FirstDifference(canvas), "");
}

}  // namespace
}  // namespace lido::app
