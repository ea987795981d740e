#include "app/desktop/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace lido::app {

void Canvas::Bar(Box box, float fill, Rgba track, Rgba colour) {
  // A NaN fill would reach the renderer as a garbage width.
  const float f = std::isfinite(fill) ? std::clamp(fill, 0.0f, 1.0f) : 0.0f;
  Fill(box, track);
  if (f > 0.0f) Fill({box.x, box.y, box.w * f, box.h}, colour);
}

void Canvas::Paint(SDL_Renderer* renderer) const {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (const Shape& s : shapes_) {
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
