// The ship camera: vertical scrolling with inertia, the flight to a tapped floor and back, the intro
// zoom, and the tutorial's scroll lock, on a camera the front-end describes.
#pragma once

#include <functional>

#include "core/brindle/event.h"
#include "core/brindle/math.h"
#include "core/brindle/routine.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

class CruiseShip;
class Room;
struct GameEvents;

// What the front-end tells the controller of its orthographic world camera; a headless run keeps
// the defaults (a 1080 x 1920 portrait screen with no notch).
struct CameraModel {
  float OrthographicSize = 14.4f;  // half the visible height in world units
  brindle::Vec3 Position;          // the rig's position
  float ScreenWidth = 1080.0f;     // pixels
  float ScreenHeight = 1920.0f;
  float SafeWidth = 1080.0f;  // the safe area, pixels
  float SafeHeight = 1920.0f;

  // World units per screen pixel, vertically and horizontally alike.
  float UnitsPerPixel() const { return ScreenHeight > 0 ? 2.0f * OrthographicSize / ScreenHeight : 0.0f; }
  // Pixels from the bottom left corner; the rig sits at the screen's centre.
  brindle::Vec2 WorldToScreen(brindle::Vec3 world) const;
  brindle::Vec3 ScreenToWorld(brindle::Vec2 screen) const;
};

// Lifecycle: Start once (settings read, events subscribed, intro move played), destroyed with the
// scene, which leaves every event.
class CameraController {
 public:
  static constexpr float ReferenceVisibleWidth = 13.491f;

  CameraController(brindle::FrameLoop& frames, GameEvents& events, CruiseShip& ship);
  ~CameraController();
  CameraController(const CameraController&) = delete;
  CameraController& operator=(const CameraController&) = delete;

  // Rig settings (code defaults); defaultHeight and roomProfileZoom are the scene's.
  brindle::Vec3 baseOffset;
  float normalZoom = 14.4f;
  float minAdjustedSize = 10.0f;
  float zoomOutZoom = 25.0f;
  float roomProfileZoom = 9.0f;
  float inertia = 2.0f;
  float roomProfileHeightOffset = -3.0f;
  float defaultHeight = 0.0f;

  void Start();

  void SetScrollLock(bool locked) { isScrollLocked_ = locked; }
  void OnRoomClicked(Room* room);
  void ScrollToRoom(Room* room);
  void MoveAfterProfileClosed();
  void OnRoomDragged(brindle::Vec2 delta);
  void OnRoomEndDrag(brindle::Vec2 delta);
  void PlayIntro();

  // The camera the front-end draws with; it may change the screen's sizes at any time.
  CameraModel& Camera() { return camera_; }
  const CameraModel& Camera() const { return camera_; }
  // The rig's height above baseOffset.
  float Height() const { return camera_.Position.y - baseOffset.y; }
  float AdjustedZoom() const { return adjustedZoom_; }
  float PreRoomClickHeight() const { return preRoomClickHeight_; }
  bool IsScrollLocked() const { return isScrollLocked_; }
  bool IsMoving() const { return move_.IsRunning(); }
  bool IsZooming() const { return zoom_.IsRunning(); }
  // The heights a drag may reach: [1, floor height × rooms − 5.5] (an upper end below 1 is 1).
  float MinHeight() const { return 1.0f; }
  float MaxHeight() const;

 private:
  void MoveToHeight(double duration, float height, float (*ease)(float, float, float));
  void Zoom(float from, float to, double duration, double delay);
  float ClampHeight(float height) const;
  brindle::Routine Move(double duration, float from, float to, float (*ease)(float, float, float));
  brindle::Routine ZoomRoutine(float from, float to, double duration, double delay);
  brindle::Routine Glide(float target, double duration);

  brindle::FrameLoop& frames_;
  GameEvents& events_;
  CruiseShip& ship_;
  CameraModel camera_;
  float adjustedZoom_ = 14.4f;
  float preRoomClickHeight_ = 0.0f;
  bool isScrollLocked_ = false;
  bool started_ = false;
  brindle::Subscription dragged_, endDrag_, clicked_, closed_, cruiseStarted_, shipSelected_;
  brindle::RoutineHandle move_;
  brindle::RoutineHandle zoom_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
