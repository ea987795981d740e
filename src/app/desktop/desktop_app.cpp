#include "app/desktop/desktop_app.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/desktop/canvas.h"
#include "app/desktop/desktop_ui.h"
#include "app/desktop/screenshot.h"

namespace lido::app {

namespace {

// Without vsync (software renderers, no display) frames are paced to about this rate.
constexpr double FrameSeconds = 1.0 / 60.0;
// While paused the picture barely changes; a slow pace spares the machine.
constexpr double PausedFrameSeconds = 1.0 / 15.0;

constexpr const char* NoDisplay =
    "no display to open the window on (SDL_VIDEODRIVER=dummy runs the game without one)";

// The window, renderer and interface context, released in reverse order whatever happens.
class Window {
 public:
  explicit Window(const WindowOptions& options) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool chosen = asked != nullptr && *asked != '\0';
    if (!chosen) {
      // Left to itself SDL falls back to drivers without a screen, and the game would run unseen.
      // Wayland is skipped without its runtime folder, where it could only fail (and say so on stderr).
      SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("XDG_RUNTIME_DIR") != nullptr ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
      if (!chosen) throw DesktopError(NoDisplay);
      throw DesktopError(std::string("cannot start the video system: ") + SDL_GetError());
    }
    sdl_ = true;
    window_ = SDL_CreateWindow("Lido", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) throw DesktopError(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 320, 480);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) throw DesktopError(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_RendererInfo info{};
    // The software renderer takes the vsync flag but has no display to wait for.
    vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
             std::string_view(info.name) != "software";

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Nothing of the layout is worth keeping between runs, and the working folder is not ours.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 6.0f;
    style.FrameRounding = 4.0f;
    style.WindowTitleAlign = ImVec2(0.5f, 0.5f);
    imgui_ = true;
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window_)) throw DesktopError("cannot attach the interface to the window");
    platform_ = true;
    if (!ImGui_ImplSDLRenderer_Init(renderer_)) throw DesktopError("cannot attach the interface to the renderer");
    backend_ = true;
  }

  ~Window() {
    if (backend_) ImGui_ImplSDLRenderer_Shutdown();
    if (platform_) ImGui_ImplSDL2_Shutdown();
    if (imgui_) ImGui::DestroyContext();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (sdl_) SDL_Quit();
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* Handle() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  bool Vsync() const { return vsync_; }

 private:
  bool sdl_ = false;
  bool imgui_ = false;
  bool platform_ = false;
  bool backend_ = false;
  bool vsync_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

struct WindowState {
  bool quit = false;
  bool minimised = false;
  bool focused = true;
  bool Paused() const { return minimised || !focused; }
};

void HandleEvent(const SDL_Event& event, SDL_Window* window, WindowState& state) {
  ImGui_ImplSDL2_ProcessEvent(&event);
  if (event.type == SDL_QUIT) {
    state.quit = true;
    return;
  }
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window)) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: state.quit = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: state.minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: state.minimised = false; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: state.focused = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: state.focused = true; break;
    default: break;
  }
}

}  // namespace

void RunDesktop(DesktopSession& session, const WindowOptions& options) {
  std::string screenshotError;
  {
    Window window(options);
    DesktopUi ui(session);
    Canvas canvas;
    WindowState state;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::int64_t frames = 0;

    while (true) {
      SDL_Event event;
      while (SDL_PollEvent(&event) != 0) HandleEvent(event, window.Handle(), state);
      const bool wasPaused = session.Paused();
      session.SetPaused(state.Paused());
      const auto now = Clock::now();
      // The time spent paused is not played: the game pays it as offline earnings when it resumes.
      const double elapsed = wasPaused ? 0.0 : std::chrono::duration<double>(now - last).count();
      last = now;
      session.Step(elapsed);

      if (state.minimised && !state.quit) {
        SDL_WaitEventTimeout(nullptr, 100);
        continue;
      }

      ImGui_ImplSDLRenderer_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      ImGui::NewFrame();
      const ImGuiIO& io = ImGui::GetIO();
      canvas.Clear();
      ui.Draw(io.DisplaySize.x, io.DisplaySize.y, canvas);
      ImGui::Render();

      SDL_Renderer* renderer = window.Renderer();
      SDL_SetRenderDrawColor(renderer, 20, 48, 84, 255);
      SDL_RenderClear(renderer);
      canvas.Paint(renderer);
      ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
      ++frames;
      const bool lastFrame = state.quit || (options.frames && frames >= *options.frames);
      if (lastFrame && options.screenshot) screenshotError = SaveScreenshot(renderer, *options.screenshot);
      SDL_RenderPresent(renderer);
      if (lastFrame) break;

      const double pace = session.Paused() ? PausedFrameSeconds : (window.Vsync() ? 0.0 : FrameSeconds);
      const double spent = std::chrono::duration<double>(Clock::now() - now).count();
      if (spent < pace) SDL_Delay(static_cast<Uint32>((pace - spent) * 1000.0));
    }
    // Leaving the way a player does: the progress and the time of leaving are stored.
    session.Quit();
  }
  if (!screenshotError.empty()) throw DesktopError(screenshotError);
}

}  // namespace lido::app
