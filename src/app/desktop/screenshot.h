// Writes what the renderer drew this frame to a PNG file.
#pragma once

#include <filesystem>
#include <string>

struct SDL_Renderer;

namespace lido::app {

// Reads the frame back before it is presented. Empty on success, else a one-line reason.
std::string SaveScreenshot(SDL_Renderer* renderer, const std::filesystem::path& file);

}  // namespace lido::app
