/*
 * Paints the ship once per frame and turns pointer input on it into commands and camera scrolling.
 * Draw maps world heights to window pixels through the ship camera, paints the floors and the
 * elevator, and records the rectangle of each floor it draws in tapAreas_. Its buttons send taps
 * to PlayerCommands, whose results alone decide what happens; the overlays only supply texts and
 * states. FollowPointer runs last, finds the pressed floor in the fresh tapAreas_ and keeps
 * dragging_, which the buttons read one frame later, so the release of a drag is still known as
 * one when they are drawn.
 */
#include "app/desktop/ship_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/hint_spots.h"
#include "app/desktop/labels.h"
#include "game/commands/player_commands.h"
#include "game/structures/work_cycle.h"
#include "game/structures/work_handler.h"
#include "game/entities/coins_container.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/shared/game_events.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/tutorial/tutorial_hand.h"
#include "game/ui/camera_controller.h"
#include "game/ui/elevator_ui.h"
#include "game/ui/room_profile.h"
#include "game/ui/room_ui.h"

namespace lido::app {

namespace {

constexpr float ShaftWidth = 70.0f;
constexpr float Gap = 6.0f;
constexpr float Pad = 6.0f;

constexpr Rgba HullColour{236, 238, 244, 255};
constexpr Rgba ShaftColour{64, 68, 82, 255};
constexpr Rgba CarColour{250, 208, 64, 255};
constexpr Rgba CarEdge{120, 90, 20, 255};
constexpr Rgba TrackColour{0, 0, 0, 60};
constexpr Rgba WorkColour{60, 170, 80, 255};
constexpr Rgba EdgeColour{40, 44, 60, 255};
constexpr Rgba SeaColour{24, 92, 150, 255};
constexpr Rgba FoamColour{200, 226, 246, 255};

const ImU32 DarkText = IM_COL32(24, 26, 36, 255);
const ImU32 LightText = IM_COL32(245, 245, 250, 255);

// The locked state is tested first, so a locked floor is grey whether or not it is empty. Without
// an overlay an empty floor takes the plain, unaffordable shade.
Rgba FloorColour(const Room& room, const RoomUI* overlay) {
  if (overlay != nullptr && overlay->State() == RoomUIStates::Locked) return {150, 150, 158, 255};
  if (room.IsEmptyFloor()) {
    const bool affordable = overlay != nullptr && overlay->AvailableBackgroundShown();
    return affordable ? Rgba{190, 226, 180, 255} : Rgba{204, 206, 212, 255};
  }
  // Only a floor that is not empty gets here, and the dereference relies on such a floor having a
  // category.
  switch (*room.Category()) {
    case RoomCategory::Bank: return {242, 204, 96, 255};
    case RoomCategory::Residential: return {150, 210, 150, 255};
    case RoomCategory::Commercial: return {126, 184, 232, 255};
    case RoomCategory::Happiness: return {240, 146, 196, 255};
    case RoomCategory::Elevator: break;
  }
  return {200, 200, 200, 255};
}

// Rounding down to whole pixels keeps the glyphs sharp while the camera moves by fractions of a
// pixel.
void Text(ImDrawList* dl, float x, float y, ImU32 colour, const std::string& text) {
  dl->AddText(ImVec2(std::floor(x), std::floor(y)), colour, text.c_str());
}

void TextRight(ImDrawList* dl, float right, float y, ImU32 colour, const std::string& text) {
  const float w = ImGui::CalcTextSize(text.c_str()).x;
  Text(dl, right - w, y, colour, text);
}

// A small badge that an upgrade is affordable.
void UpgradeBadge(Canvas& canvas, ImDrawList* dl, float right, float y) {
  // The extra 8 pixels leave 4 on each side of the letters, which is why the text starts 4 in from
  // the badge's left edge.
  const float w = ImGui::CalcTextSize("UP").x + 8.0f;
  canvas.Fill({right - w, y, w, 16.0f}, {46, 160, 70, 255});
  Text(dl, right - w + 4.0f, y + 1.0f, LightText, "UP");
}

// The part of a target the camera shows, where the hand can point; none when it is out of view.
void PutSpot(HintSpots* spots, HintKind kind, int number, Box box, Box area) {
  if (spots == nullptr) return;
  // The overlap of the two boxes. A target from y 90 to 150 in an area that starts at 100 leaves a
  // spot from 100 to 150; boxes that do not meet give a negative size, and that fails the 4-pixel
  // test below.
  const float x0 = std::max(box.x, area.x), y0 = std::max(box.y, area.y);
  const float x1 = std::min(box.x + box.w, area.x + area.w), y1 = std::min(box.y + box.h, area.y + area.h);
  if (x1 - x0 >= 4.0f && y1 - y0 >= 4.0f) spots->Put(kind, number, {x0, y0, x1 - x0, y1 - y0});
}

// The overlay's title wins, then the name in the room's data, then the room's own name, so a room
// without an overlay still has a heading.
std::string RoomTitle(const Room& room, const RoomUI* overlay) {
  if (overlay != nullptr && !overlay->TitleText().empty()) return overlay->TitleText();
  if (room.RoomData() != nullptr) return room.RoomData()->Name;
  return room.Name();
}

}  // namespace

std::optional<Box> ShipView::TapArea(int floor) const {
  if (auto it = tapAreas_.find(floor); it != tapAreas_.end()) return it->second;
  return std::nullopt;
}

// Key 0 holds the elevator's shaft and is skipped, so a press on the shaft never starts a floor's
// drag.
std::optional<int> ShipView::FloorAt(float x, float y) const {
  for (const auto& [floor, box] : tapAreas_)
    if (floor > 0 && box.Contains(x, y)) return floor;
  return std::nullopt;
}

// A size with a zero or negative side leaves the screen as it is, but the rig is placed in either
// case. With an offset of 2 floors of height 3, for example, the rig stands at -2 * 3 - 1 = -7.
void FitShipCamera(GameScene& scene, float width, float height) {
  CameraController& controller = scene.Camera();
  CameraModel& camera = controller.Camera();
  if (width > 0 && height > 0) {
    camera.ScreenWidth = camera.SafeWidth = width;
    camera.ScreenHeight = camera.SafeHeight = height;
  }
  // The flight puts the rig roomProfileHeightOffset floors below the tapped floor; lifting the rig
  // by as much, less a unit, lands the floor just above the screen's middle.
  camera.Position.y = -controller.roomProfileHeightOffset * scene.Ship().FloorHeight() - 1.0f;
}

void ShipView::Draw(GameScene& scene, PlayerCommands& commands, Box area, Canvas& canvas, Refusal& refusal,
                    HintSpots* spots) {
  // Emptied every frame, so a floor that scrolled out of view or left the ship keeps no stale
  // rectangle to be pressed.
  tapAreas_.clear();
  CruiseShip& ship = scene.Ship();
  std::vector<Room*> rooms = ship.Rooms();
  // Highest floor first. The last entry is then the lowest floor, and its position becomes the
  // base of the whole stack below.
  std::sort(rooms.begin(), rooms.end(), [](const Room* a, const Room* b) { return a->Floor() > b->Floor(); });
  // Starting from 1 gives a ship without rooms a stack one floor high, and keeps the elevator's
  // upper limit from falling below zero.
  int topFloor = 1;
  for (const Room* r : rooms) topFloor = std::max(topFloor, r->Floor());

  // The camera sees the ship's area: its drags and flights are in these pixels.
  CameraModel& camera = scene.Camera().Camera();
  camera.ScreenWidth = camera.SafeWidth = area.w;
  camera.ScreenHeight = camera.SafeHeight = area.h;
  // Window pixels grow downwards, the camera's upwards from the area's bottom edge.
  const double now = ImGui::GetTime();
  const float shake = people_.ShakeOffset(scene, now);
  // Only the height matters, so x and z are the camera's own. With an area 600 high starting at y
  // 100, a camera result of 150 lands at 100 + 600 - 150 = 550. The shake is added here so that
  // floors, sea, hull and car all move together.
  const auto screenY = [&](float worldY) {
    return area.y + area.h - camera.WorldToScreen({camera.Position.x, worldY, camera.Position.z}).y + shake;
  };

  ImGui::SetNextWindowPos(ImVec2(area.x, area.y));
  ImGui::SetNextWindowSize(ImVec2(area.w, area.h));
  // Both styles must be pushed before Begin, which reads them, and are popped right after it so
  // that they do not reach windows opened later.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  // A click must not raise this window over the panels, hence NoBringToFrontOnFocus.
  // NoScrollWithMouse leaves the wheel to FollowPointer.
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                 ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_NoScrollWithMouse;
  ImGui::Begin("##ship", nullptr, flags);
  ImGui::PopStyleVar(2);
  canvas.SetClip(area);
  ImDrawList* dl = ImGui::GetWindowDrawList();

  const float floorH = ship.FloorHeight();
  const float base = rooms.empty() ? 0.0f : rooms.back()->Position().y;
  const float left = area.x + Pad;
  const float width = area.w - 2.0f * Pad;
  const float roomX = left + ShaftWidth + Gap;
  const float roomW = width - ShaftWidth - Gap;
  // The stack spans topFloor rows from the base: with base 0, floors 3 high and a top floor of 5,
  // its top is at world height 15. Screen y grows downwards, so bottom minus top is a positive
  // height.
  const float top = screenY(base + floorH * static_cast<float>(topFloor));
  const float bottom = screenY(base);
  const float stackH = bottom - top;

  // The sea up to the waterline at the ship's bottom.
  if (bottom < area.y + area.h) {
    // When the ship's bottom lies above the area, the water starts at the area's own top edge and
    // fills all of it.
    const float water = std::max(bottom, area.y);
    canvas.Fill({area.x, water, area.w, area.y + area.h - water}, SeaColour);
    canvas.Fill({area.x, water, area.w, 2.0f}, FoamColour);
  }
  canvas.Fill({left - 3.0f, top - 3.0f, width + 6.0f, stackH + 6.0f}, HullColour);
  canvas.Fill({left, top, ShaftWidth, stackH}, ShaftColour);

  for (Room* room : rooms) {
    const float y = screenY(room->Position().y + floorH);
    // Both edges go through the camera, so the row's height follows the zoom.
    const float rowH = screenY(room->Position().y) - y;
    // Floors the camera does not see are neither drawn nor tappable.
    if (y + rowH <= area.y || y >= area.y + area.h) continue;
    RoomUI* overlay = scene.RoomUIOf(room);
    // Two pixels are left free above and below, so a row of 60 gives a box of 56; the floor of 1
    // keeps the size positive when zoomed far out.
    const Box box{roomX, y + 2.0f, roomW, std::max(1.0f, rowH - 4.0f)};
    canvas.Fill(box, FloorColour(*room, overlay));
    // The whole box is stored, even the part outside the area; FollowPointer checks the area
    // itself before it looks a floor up.
    tapAreas_[room->Floor()] = box;
    PutSpot(spots, HintKind::FloorOverlay, room->Floor(), box, area);
    if (room->GetRoomCategory() == RoomCategory::Bank) PutSpot(spots, HintKind::BankBlocker, 0, box, area);
    canvas.Outline(box, EdgeColour);
    people_.DrawRoom(*room, box, now, canvas);
    // The floor number keeps the equal widget names of different floors apart. The skip of unseen
    // floors comes before this push, so each push still meets its PopID.
    ImGui::PushID(room->Floor());
    // The texts that fit the floor's height as the camera zooms.
    const bool titleFits = box.h >= 20.0f;
    const bool lineFits = box.h >= 44.0f;

    const std::string floorText = "Floor " + std::to_string(room->Floor());
    if (room->IsEmptyFloor()) {
      // An empty floor without an overlay is shown as one whose deck is being built, with nothing
      // to buy.
      const RoomUIStates state = overlay != nullptr ? overlay->State() : RoomUIStates::PendingRoomType;
      if (state == RoomUIStates::AvailableForPurchase && overlay != nullptr) {
        if (titleFits) Text(dl, box.x + Pad, box.y + 4.0f, DarkText, floorText + ": a new deck for sale");
        // Two buttons share the width with three pads: a box 318 wide gives (318 - 18) / 2 = 150
        // for each.
        const float bw = (box.w - 3.0f * Pad) / 2.0f;
        // The button takes the height left under the title, within limits: a box of 60 leaves 34
        // and gets 24, a box of 30 leaves 4 and gets 14.
        const float bh = std::clamp(box.h - 26.0f, 14.0f, 24.0f);
        const float by = box.y + box.h - bh - 6.0f;
        const struct {
          CurrencyTypes currency;
          std::string label;
        } buys[] = {{CurrencyTypes::Coins, "Buy: " + OneLine(overlay->CoinPriceText()) + " coins"},
                    {CurrencyTypes::Gems, "Buy: " + OneLine(overlay->GemPriceText()) + " gems"}};
        for (int i = 0; i < 2; ++i) {
          const auto& buy = buys[i];
          const Box button{box.x + Pad + static_cast<float>(i) * (bw + Pad), by, bw, bh};
          if (buy.currency == CurrencyTypes::Coins) PutSpot(spots, HintKind::PurchaseButton, room->Floor(), button, area);
          ImGui::SetCursorScreenPos(ImVec2(button.x, button.y));
          // The answer only picks the colour. A grey button still takes the click, and Execute
          // then gives the reason for the refusal.
          const bool available = commands.Query(BuyFloorAction{buy.currency}).ok;
          ImGui::PushStyleColor(ImGuiCol_Button, available ? ImVec4(0.16f, 0.55f, 0.25f, 1.0f)
                                                           : ImVec4(0.45f, 0.45f, 0.50f, 1.0f));
          // The release of a drag over a button is no purchase.
          if (ImGui::Button(buy.label.c_str(), ImVec2(button.w, button.h)) && !dragging_) {
            const CommandResult r = commands.Execute(BuyFloorAction{buy.currency});
            // A refusal that carries a Notice is not copied here, or the player would be told
            // twice.
            if (!r.ok && !r.Notice) refusal.text = r.message;
          }
          ImGui::PopStyleColor();
        }
      } else if (state == RoomUIStates::Locked && overlay != nullptr) {
        if (titleFits) Text(dl, box.x + Pad, box.y + 4.0f, DarkText, floorText + ": locked");
        if (lineFits) Text(dl, box.x + Pad, box.y + 22.0f, DarkText, OneLine(overlay->LockedInfoText()));
      } else if (titleFits) {
        Text(dl, box.x + Pad, box.y + 4.0f, DarkText, floorText + ": building the new deck...");
      }
    } else {
      const auto record = room->RoomProgression();
      // A room without a progression record reads as level 1.
      const int level = record != nullptr ? record->Level : 1;
      if (titleFits) {
        Text(dl, box.x + Pad, box.y + 4.0f, DarkText, RoomTitle(*room, overlay));
        TextRight(dl, box.x + box.w - Pad, box.y + 4.0f, DarkText, "Lvl " + std::to_string(level));
      }
      if (lineFits) {
        std::string line = floorText;
        if (const CoinsContainer* container = room->CoinsContainer()) {
          line += container->IsBank() ? "   Bank: " : "   Coins: ";
          line += Amount(container->CurrentAmount());
        }
        Text(dl, box.x + Pad, box.y + 22.0f, DarkText, line);
        if (overlay != nullptr && overlay->UpgradeIconShown())
          UpgradeBadge(canvas, dl, box.x + box.w - Pad, box.y + 22.0f);
      }

      // One bar per worker whose cycle is running.
      std::vector<float> fills;
      for (const auto& handler : room->WorkHandlers()) {
        const WorkCycle* cycle = handler ? handler->WorkCycle() : nullptr;
        // A worker whose bar is not shown at the moment still counts, with an empty bar, so the
        // other bars keep their place and width.
        if (cycle != nullptr && cycle->HasProgressBar() && !handler->HideCycleProgression())
          fills.push_back(cycle->ProgressBarShown() ? cycle->ProgressFill() : 0.0f);
      }
      if (!fills.empty() && box.h >= 50.0f) {
        const float n = static_cast<float>(std::min<std::size_t>(fills.size(), 6));
        // Up to six bars share the width with 4 pixels between them: three bars in a box 320 wide
        // are (320 - 12 - 8) / 3 = 100 each.
        const float bw = (box.w - 2.0f * Pad - (n - 1.0f) * 4.0f) / n;
        for (std::size_t i = 0; i < fills.size() && i < 6; ++i)
          canvas.Bar({box.x + Pad + static_cast<float>(i) * (bw + 4.0f), box.y + box.h - 12.0f, bw, 7.0f}, fills[i],
                     TrackColour, WorkColour);
      }

      ImGui::SetCursorScreenPos(ImVec2(box.x, box.y));
      // A tap lifts the floor's cover, or opens its panel (and the camera flies there), or closes the
      // open panel as a tap beside it does; the release of a drag does none of these.
      if (ImGui::InvisibleButton("##floor", ImVec2(box.w, box.h)) && !dragging_) {
        const CommandResult r = scene.Profile().IsShown() ? commands.Execute(ClosePanelAction{})
                                                          : commands.Execute(TapFloorAction{room->Floor()});
        if (!r.ok && !r.Notice) refusal.text = r.message;
      }
      // Asks about the last widget submitted, so this has to stay directly behind the invisible
      // button.
      if (ImGui::IsItemHovered()) canvas.Outline({box.x + 1, box.y + 1, box.w - 2, box.h - 2}, {255, 255, 255, 200});
    }
    ImGui::PopID();
  }

  // The elevator rides in the shaft; its platform height counts from the bottom slab's top.
  if (const Elevator* elevator = ship.Elevator()) {
    const float platform = elevator->PlatformHeight() - ship.WallsThickness() * 0.5f;
    // A height that is not finite would pass through the clamp, so it counts as the bottom. The
    // limit is one floor below the top: with floors 3 high and a top floor of 5, the car's base
    // stops at 12 and its roof at 15.
    const float at = std::isfinite(platform) ? std::clamp(platform, 0.0f, floorH * static_cast<float>(topFloor - 1)) : 0.0f;
    const float carTop = screenY(base + at + floorH);
    const Box car{left + 6.0f, carTop + 4.0f, ShaftWidth - 12.0f, std::max(1.0f, screenY(base + at) - carTop - 8.0f)};
    canvas.Fill(car, CarColour);
    canvas.Outline(car, CarEdge);
    PutSpot(spots, HintKind::ElevatorBlocker, 0, car, area);
    const ElevatorUI* overlay = scene.ElevatorOverlay();
    const std::string level = overlay != nullptr ? OneLine(overlay->LevelText()) : "Lvl " + std::to_string(elevator->Level());
    if (car.h >= 20.0f) Text(dl, car.x + 4.0f, car.y + 4.0f, DarkText, level);
    if (car.h >= 40.0f) Text(dl, car.x + 4.0f, car.y + 22.0f, DarkText, Amount(elevator->GatheredCoins()));
    // At 56 pixels the badge starts 38 below the car's top, clear of the coins text that starts at
    // 22.
    if (overlay != nullptr && overlay->UpgradeIconShown() && car.h >= 56.0f)
      UpgradeBadge(canvas, dl, car.x + car.w - 2.0f, car.y + car.h - 18.0f);

    // The shaft's part the camera sees.
    const float shaftTop = std::max(top, area.y);
    // Negative or zero when the shaft is out of view; then there is no button, which ImGui would
    // not accept with a zero size, and no tap area for 0.
    const float shaftH = std::min(bottom, area.y + area.h) - shaftTop;
    if (shaftH > 0.0f) {
      ImGui::SetCursorScreenPos(ImVec2(left, shaftTop));
      tapAreas_[0] = {left, shaftTop, ShaftWidth, shaftH};
      // The shaft's tap lifts the elevator's cover while it has one, else opens its panel.
      if (ImGui::InvisibleButton("##shaft", ImVec2(ShaftWidth, shaftH)) && !dragging_) {
        const CommandResult r = commands.Execute(TapElevatorAction{});
        if (!r.ok && !r.Notice) refusal.text = r.message;
      }
      if (ImGui::IsItemHovered()) canvas.Outline({left, shaftTop, ShaftWidth, shaftH}, {255, 255, 255, 160});
    }
  }

  // Must come before End, as its hover test asks about the current window, and after the buttons,
  // as it clears dragging_ on release.
  FollowPointer(scene, area);
  ImGui::End();
  canvas.SetClip({});
}

// A press remembers its floor, movement past ImGui's threshold makes it a drag, and the release
// ends both. A press that hits no floor leaves pressedFloor_ empty, and nothing more is followed
// until the next press.
void ShipView::FollowPointer(GameScene& scene, Box area) {
  const ImGuiIO& io = ImGui::GetIO();
  // Over the ship and under no other window; a pressed button does not hide the ship.
  const bool over = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                    area.Contains(io.MousePos.x, io.MousePos.y);
  // The wheel scrolls as a drag does, through the camera (which refuses while the scroll is locked).
  if (over && io.MouseWheel != 0.0f && !pressedFloor_) {
    // One notch up gives -40, the same as pulling the ship 40 pixels down with the pointer. The
    // end of the drag is sent at once with the same step.
    const float dy = -io.MouseWheel * WheelPixels;
    scene.Events().OnRoomDragged.Invoke({0.0f, dy});
    scene.Events().OnRoomEndDrag.Invoke({0.0f, dy});
  }
  if (over && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    pressedFloor_ = FloorAt(io.MousePos.x, io.MousePos.y);
    dragging_ = false;
    lastDy_ = 0.0f;
  }
  if (!pressedFloor_) return;
  // A floor's drag goes through its overlay, as a finger's does; a floor that went away ends it.
  RoomUI* overlay = scene.RoomUIOf(scene.Ship().GetRoomInFloor(*pressedFloor_));
  if (overlay == nullptr) {
    pressedFloor_.reset();
    dragging_ = false;
    return;
  }
  if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    // The camera's screen grows upwards; the first step carries the way to the drag threshold.
    if (dragging_) {
      // Upward movement on screen is negative, so a pointer that went up 5 pixels gives +5.
      lastDy_ = -io.MouseDelta.y;
      overlay->OnDrag({0.0f, lastDy_});
    } else if (ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
      // The threshold counts movement in any direction, so a sideways pull is a drag too and its
      // release is no tap.
      dragging_ = true;
      overlay->OnBeginDrag();
      lastDy_ = -ImGui::GetMouseDragDelta(ImGuiMouseButton_Left).y;
      overlay->OnDrag({0.0f, lastDy_});
    }
    return;
  }
  // The release: the last frame's movement carries on as the glide.
  if (dragging_) overlay->OnEndDrag({0.0f, lastDy_});
  pressedFloor_.reset();
  dragging_ = false;
}

}  // namespace lido::app
