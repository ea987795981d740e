#include "app/desktop/screenshot.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <cstdint>
#include <vector>

namespace lido::app {

std::string SaveScreenshot(SDL_Renderer* renderer, const std::filesystem::path& file) {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0)
    return std::string("cannot read the frame size: ") + SDL_GetError();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  // ABGR8888 is R, G, B, A in memory on a little-endian machine; RGBA32 names that order everywhere.
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0)
    return std::string("cannot read the frame: ") + SDL_GetError();
  // Opaque: the window has no alpha, whatever the read-back left in that channel.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  if (stbi_write_png(file.string().c_str(), w, h, 4, pixels.data(), w * 4) == 0)
    return "cannot write the screenshot " + file.string();
  return {};
}

}  // namespace lido::app
