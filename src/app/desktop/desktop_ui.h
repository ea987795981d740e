// The desktop interface of one frame: start screen, top bar, ship, cruise bar, panels and popups.
#pragma once

#include <memory>
#include <string>

#include "app/desktop/canvas.h"
#include "app/desktop/hint_spots.h"
#include "app/desktop/sailing_views.h"
#include "app/desktop/experts_view.h"
#include "app/desktop/ship_view.h"
#include "app/desktop/store_views.h"

namespace lido {
class GameScene;
class PlayerCommands;
}  // namespace lido

namespace lido::app {

class DesktopSession;

class DesktopUi {
 public:
  static constexpr float TopBarHeight = 40.0f;
  static constexpr float BottomBarHeight = 118.0f;
  static constexpr float TabBarHeight = 40.0f;
  // Seconds a refusal the prompter does not show stays on screen.
  static constexpr double RefusalSeconds = 2.6;

  explicit DesktopUi(DesktopSession& session) : session_(session) {}
  ~DesktopUi();
  DesktopUi(const DesktopUi&) = delete;
  DesktopUi& operator=(const DesktopUi&) = delete;

  // Lays out the interface for a window of that size between ImGui::NewFrame and ImGui::Render;
  // the ship's rectangles go to the canvas.
  void Draw(float width, float height, Canvas& canvas);

  const ShipView& Ship() const { return ship_; }
  const SailingControls& Sailing() const { return sailing_; }
  const ExpertControls& Experts() const { return experts_; }
  const StoreControls& Store() const { return store_; }
  const VideoOverlay& Video() const { return video_; }
  // Where the last frame drew what the tutorial's hand can point at.
  const HintSpots& Spots() const { return *spots_; }
  // The last frame drew the hand at its target (else the bottom bar names the target).
  bool HandPlaced() const { return handPlaced_; }

 private:
  void DrawStart(float width, float height, Canvas& canvas);
  void DrawMessage(GameScene& scene, Box area);
  void DrawBottomBar(GameScene& scene, PlayerCommands& commands, Box area);
  // The presenter, the hand's target and the back-fade (tutorial_view.cpp).
  void DrawTutorial(GameScene& scene, PlayerCommands& commands);
  // The hand over everything, pointing at its target where the frame drew it (tutorial_view.cpp).
  void DrawHand(GameScene& scene);
  void DrawRoomPanel(GameScene& scene, PlayerCommands& commands, Box area);
  void DrawPort(GameScene& scene, PlayerCommands& commands, Box area);
  void DrawOffline(GameScene& scene, PlayerCommands& commands, Box area);
  void DrawRefusal(Box area);
  void Refuse(const std::string& text);

  DesktopSession& session_;
  ShipView ship_;
  SailingControls sailing_;
  ExpertControls experts_;
  // Shared with the hand's locator, which the scene keeps and may call after this interface is gone.
  std::shared_ptr<HintSpots> spots_ = std::make_shared<HintSpots>();
  GameScene* locatedScene_ = nullptr;
  bool handPlaced_ = false;
  std::string refusal_;
  double refusalUntil_ = 0.0;
  VideoOverlay video_;
  StoreControls store_;
};

}  // namespace lido::app
