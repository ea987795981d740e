#include "game/ui/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "core/brindle/frame_loop.h"
#include "core/brindle/tween_eases.h"
#include "game/shared/game_events.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"

namespace lido {

using brindle::TweenEases;

brindle::Vec2 CameraModel::WorldToScreen(brindle::Vec3 world) const {
  const float k = UnitsPerPixel();
  if (k <= 0.0f) return {ScreenWidth / 2, ScreenHeight / 2};
  return {ScreenWidth / 2 + (world.x - Position.x) / k, ScreenHeight / 2 + (world.y - Position.y) / k};
}

brindle::Vec3 CameraModel::ScreenToWorld(brindle::Vec2 screen) const {
  const float k = UnitsPerPixel();
  return {Position.x + (screen.x - ScreenWidth / 2) * k, Position.y + (screen.y - ScreenHeight / 2) * k, Position.z};
}

CameraController::CameraController(brindle::FrameLoop& frames, GameEvents& events, CruiseShip& ship)
    : frames_(frames), events_(events), ship_(ship), host_(frames) {}

CameraController::~CameraController() { host_.StopAll(); }

void CameraController::Start() {
  if (started_) return;
  started_ = true;
  const float safeHeight = camera_.SafeHeight > 0 ? camera_.SafeHeight : 1.0f;
  const float visibleWidth = 2.0f * camera_.OrthographicSize * camera_.SafeWidth / safeHeight;
  const float p = visibleWidth > 0 ? ReferenceVisibleWidth / visibleWidth : 1.0f;
  adjustedZoom_ = std::max(normalZoom * p, minAdjustedSize);
  defaultHeight = defaultHeight * (1.0f - p) * 10.0f - 1.0f;
  if (baseOffset.x == 0 && baseOffset.y == 0 && baseOffset.z == 0) baseOffset = camera_.Position;
  dragged_ = events_.OnRoomDragged.Subscribe([this](brindle::Vec2 d) { OnRoomDragged(d); }, "CameraController",
                                             "OnRoomDragged");
  endDrag_ = events_.OnRoomEndDrag.Subscribe([this](brindle::Vec2 d) { OnRoomEndDrag(d); }, "CameraController",
                                             "OnRoomEndDrag");
  clicked_ = events_.RoomClicked.Subscribe([this](Room* room) { OnRoomClicked(room); }, "CameraController",
                                           "OnRoomClicked");
  closed_ = events_.ProfileClosed.Subscribe([this] { MoveAfterProfileClosed(); }, "CameraController",
                                            "MoveAfterProfileClosed");
  cruiseStarted_ = events_.CruiseStarted.Subscribe([this](auto) { PlayIntro(); }, "CameraController", "PlayIntro");
  PlayIntro();
}

void CameraController::PlayIntro() {
  Zoom(zoomOutZoom, adjustedZoom_, 2.3, 0.0);
  MoveToHeight(2.5, defaultHeight, &TweenEases::easeInOutCubic);
}

float CameraController::MaxHeight() const {
  return std::max(1.0f, ship_.FloorHeight() * static_cast<float>(ship_.Rooms().size()) - 5.5f);
}

float CameraController::ClampHeight(float height) const { return std::clamp(height, MinHeight(), MaxHeight()); }

void CameraController::OnRoomClicked(Room* room) {
  if (isScrollLocked_ || room == nullptr || room->IsInHappinessEvent()) return;
  ScrollToRoom(room);
  Zoom(camera_.OrthographicSize, roomProfileZoom, 0.3, 0.0);
}

void CameraController::ScrollToRoom(Room* room) {
  if (room == nullptr || room->IsEmptyFloor()) return;
  preRoomClickHeight_ = Height();
  const float floorHeight = ship_.FloorHeight();
  MoveToHeight(0.5, floorHeight * static_cast<float>(room->Floor()) + floorHeight * roomProfileHeightOffset,
               &TweenEases::easeInOutCubic);
}

void CameraController::MoveAfterProfileClosed() {
  Zoom(camera_.OrthographicSize, adjustedZoom_, 0.4, 0.2);
  MoveToHeight(0.5, preRoomClickHeight_, &TweenEases::easeInOutCubic);
}

void CameraController::OnRoomDragged(brindle::Vec2 delta) {
  if (isScrollLocked_) return;
  host_.Stop(move_);
  const brindle::Vec2 screen = camera_.WorldToScreen(camera_.Position);
  const brindle::Vec3 world = camera_.ScreenToWorld({screen.x, screen.y - delta.y});
  camera_.Position = {world.x, baseOffset.y + ClampHeight(world.y - baseOffset.y), camera_.Position.z};
}

void CameraController::OnRoomEndDrag(brindle::Vec2 delta) {
  if (isScrollLocked_) return;
  const brindle::Vec2 screen = camera_.WorldToScreen(camera_.Position);
  const brindle::Vec3 end = camera_.ScreenToWorld({screen.x, screen.y - delta.y * inertia});
  const float target = ClampHeight(end.y - baseOffset.y);
  const double frame = frames_.DeltaTime() > 0 ? frames_.DeltaTime() : 1.0 / 60.0;
  const double duration = inertia > 0 ? std::fabs(delta.y) * std::fabs(delta.y * frame) / inertia : 0.0;
  host_.Stop(move_);
  if (duration > 0) move_ = host_.Start(Glide(target, duration));
}

brindle::Routine CameraController::Glide(float target, double duration) {
  const double end = frames_.Time() + duration;
  while (frames_.Time() < end) {
    co_await brindle::NextFrame{};
    const float f = std::clamp(static_cast<float>(frames_.DeltaTime()) * inertia, 0.0f, 1.0f);
    camera_.Position.y += (baseOffset.y + target - camera_.Position.y) * f;
  }
}

void CameraController::MoveToHeight(double duration, float height, float (*ease)(float, float, float)) {
  host_.Stop(move_);
  move_ = host_.Start(Move(duration, Height(), height, ease));
}

brindle::Routine CameraController::Move(double duration, float from, float to, float (*ease)(float, float, float)) {
  const double start = frames_.Time();
  for (;;) {
    const double t = duration > 0 ? std::min(1.0, (frames_.Time() - start) / duration) : 1.0;
    camera_.Position.y = baseOffset.y + ease(from, to, static_cast<float>(t));
    if (t >= 1.0) break;
    co_await brindle::NextFrame{};
  }
}

void CameraController::Zoom(float from, float to, double duration, double delay) {
  host_.Stop(zoom_);
  zoom_ = host_.Start(ZoomRoutine(from, to, duration, delay));
}

brindle::Routine CameraController::ZoomRoutine(float from, float to, double duration, double delay) {
  if (delay > 0) co_await brindle::WaitForSeconds(delay);
  const double start = frames_.Time();
  for (;;) {
    const double t = duration > 0 ? std::min(1.0, (frames_.Time() - start) / duration) : 1.0;
    camera_.OrthographicSize = TweenEases::easeInOutQuad(from, to, static_cast<float>(t));
    if (t >= 1.0) break;
    co_await brindle::NextFrame{};
  }
}

}  // namespace lido
