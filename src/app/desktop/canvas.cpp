#include "app/desktop/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace lido::app {

namespace {

static_assert(sizeof(Rgba) == sizeof(SDL_Color));

bool SameClip(const Box& a, const Box& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameColour(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

void ClipTo(SDL_Renderer* renderer, const Box& clip) {
  if (clip.w > 0 && clip.h > 0) {
    const SDL_Rect rect{static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
                        static_cast<int>(std::ceil(clip.w)), static_cast<int>(std::ceil(clip.h))};
    SDL_RenderSetClipRect(renderer, &rect);
  } else {
    SDL_RenderSetClipRect(renderer, nullptr);
  }
}

// A shape in whole pixels, cut the way SDL's own rectangle calls cut it, so the picture stays as it was:
// a fill is at least a pixel each way, a frame runs through the first and last whole pixel of its box.
// Returns how many of the four rectangles it takes.
int ToPixels(const Canvas::Shape& s, Canvas::PixelRect out[4]) {
  if (s.filled) {
    out[0] = {static_cast<int>(s.box.x), static_cast<int>(s.box.y), std::max(static_cast<int>(s.box.w), 1),
              std::max(static_cast<int>(s.box.h), 1)};
    return 1;
  }
  const auto ends = [](float from, float size) {
    const int a = static_cast<int>(from), b = static_cast<int>(from + size - 1.0f);
    return std::pair{std::min(a, b), std::max(a, b)};
  };
  const auto [x0, x1] = ends(s.box.x, s.box.w);
  const auto [y0, y1] = ends(s.box.y, s.box.h);
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  // Four sides that never overlap, so a translucent frame is as even as an opaque one.
  int n = 0;
  out[n++] = {x0, y0, w, 1};
  if (h > 1) out[n++] = {x0, y1, w, 1};
  if (h > 2) {
    out[n++] = {x0, y0 + 1, 1, h - 2};
    if (w > 1) out[n++] = {x1, y0 + 1, 1, h - 2};
  }
  return n;
}

}  // namespace

void Canvas::Bar(Box box, float fill, Rgba track, Rgba colour) {
  // A NaN fill would reach the renderer as a garbage width.
  const float f = std::isfinite(fill) ? std::clamp(fill, 0.0f, 1.0f) : 0.0f;
  Fill(box, track);
  if (f > 0.0f) Fill({box.x, box.y, box.w * f, box.h}, colour);
}

void Canvas::Flush(SDL_Renderer* renderer) {
  if (!rects_.empty()) {
    static_assert(sizeof(PixelRect) == sizeof(SDL_Rect));
    SDL_SetRenderDrawColor(renderer, rectsColour_.r, rectsColour_.g, rectsColour_.b, rectsColour_.a);
    SDL_RenderFillRects(renderer, reinterpret_cast<const SDL_Rect*>(rects_.data()), static_cast<int>(rects_.size()));
    rects_.clear();
  }
  if (!indices_.empty()) {
    SDL_RenderGeometryRaw(renderer, nullptr, &vertices_[0].x, sizeof(Vertex),
                          reinterpret_cast<const SDL_Color*>(&vertices_[0].colour), sizeof(Vertex), nullptr, 0,
                          static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()),
                          sizeof(int));
    vertices_.clear();
    indices_.clear();
  }
}

void Canvas::Paint(SDL_Renderer* renderer) {
  rects_.clear();
  vertices_.clear();
  indices_.clear();
  for (std::size_t i = 0; i < shapes_.size(); ++i) {
    const Shape& s = shapes_[i];
    const bool opaque = s.colour.a == 255;
    if (i == 0 || !SameClip(s.clip, shapes_[i - 1].clip) || opaque != (shapes_[i - 1].colour.a == 255)) {
      Flush(renderer);
      ClipTo(renderer, s.clip);
      // Opaque paint hides what is under it in either mode, and unblended rectangles are copied
      // instead of mixed pixel by pixel: the software renderer's fast path.
      SDL_SetRenderDrawBlendMode(renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    PixelRect pixels[4];
    const int n = ToPixels(s, pixels);
    if (opaque) {
      // One call per run of one colour; runs keep their order, so overlaps stay as drawn.
      if (!rects_.empty() && !SameColour(rectsColour_, s.colour)) Flush(renderer);
      rectsColour_ = s.colour;
      rects_.insert(rects_.end(), pixels, pixels + n);
    } else {
      // Translucent shapes in one batch of coloured triangles.
      for (int k = 0; k < n; ++k) {
        const PixelRect& r = pixels[k];
        const int first = static_cast<int>(vertices_.size());
        const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
        const float x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
        vertices_.push_back({x0, y0, s.colour});
        vertices_.push_back({x1, y0, s.colour});
        vertices_.push_back({x1, y1, s.colour});
        vertices_.push_back({x0, y1, s.colour});
        for (int v : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + v);
      }
    }
  }
  Flush(renderer);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void Canvas::PaintOneCallPerShape(SDL_Renderer* renderer) const {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (const Shape& s : Shapes()) {
    if (s.clip.w > 0 && s.clip.h > 0) {
      const SDL_Rect clip{static_cast<int>(std::floor(s.clip.x)), static_cast<int>(std::floor(s.clip.y)),
                          static_cast<int>(std::ceil(s.clip.w)), static_cast<int>(std::ceil(s.clip.h))};
      SDL_RenderSetClipRect(renderer, &clip);
    } else {
      SDL_RenderSetClipRect(renderer, nullptr);
    }
    SDL_SetRenderDrawColor(renderer, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
    const SDL_FRect rect{s.box.x, s.box.y, s.box.w, s.box.h};
    if (s.filled)
      SDL_RenderFillRectF(renderer, &rect);
    else
      SDL_RenderDrawRectF(renderer, &rect);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace lido::app
