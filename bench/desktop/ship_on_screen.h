// The desktop game's frame drawn offscreen with SDL's software renderer: a returning player's ship of
// 30 floors on a long cruise, its workers busy, laid out and painted as the window does it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/desktop/canvas.h"
#include "app/platform/temp_dir.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace lido::app {
class DesktopSession;
class DesktopUi;
}  // namespace lido::app

namespace lido::bench {

class ShipOnScreen {
 public:
  static constexpr int Floors = 30;
  static constexpr int Width = 450;
  static constexpr int Height = 800;

  // The way the rectangles reach the renderer.
  enum class Painter { OneCallPerShape, Batched };

  ShipOnScreen();
  ~ShipOnScreen();
  ShipOnScreen(const ShipOnScreen&) = delete;
  ShipOnScreen& operator=(const ShipOnScreen&) = delete;

  // One frame of 1/60 s: the game stepped, the interface laid out, everything painted and presented.
  void Frame(Painter painter);
  // Paints the last frame's layout again and returns its pixels.
  std::vector<std::uint32_t> Repaint(Painter painter);
  // Paints the last frame's layout again and presents it.
  void Paint(Painter painter);

  std::size_t Shapes() const { return canvas_.Size(); }
  int InterfaceVertices() const;
  int Rooms() const;

 private:
  void PaintLayout(Painter painter);

  app::TempDir dir_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<app::DesktopSession> session_;
  std::unique_ptr<app::DesktopUi> ui_;
  app::Canvas canvas_;
};

}  // namespace lido::bench
