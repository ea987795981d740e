// The window and its frame loop: SDL events to the session, the interface drawn each frame, screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/desktop/desktop_session.h"

namespace lido::app {

struct WindowOptions {
  int width = 450;
  int height = 800;
  std::optional<std::int64_t> frames;         // quit after that many frames
  std::optional<std::filesystem::path> screenshot;  // the last frame goes there
};

// Opens the window, runs until it is closed (or the frame count is reached), then raises the quit
// notice so the game saves. Throws DesktopError when the window or the screenshot fails.
void RunDesktop(DesktopSession& session, const WindowOptions& options);

}  // namespace lido::app
