#include "app/desktop/ship_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/labels.h"
#include "game/commands/player_commands.h"
#include "game/structures/work_cycle.h"
#include "game/structures/work_handler.h"
#include "game/entities/coins_container.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/ui/elevator_ui.h"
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

const ImU32 DarkText = IM_COL32(24, 26, 36, 255);
const ImU32 LightText = IM_COL32(245, 245, 250, 255);

Rgba FloorColour(const Room& room, const RoomUI* overlay) {
  if (overlay != nullptr && overlay->State() == RoomUIStates::Locked) return {150, 150, 158, 255};
  if (room.IsEmptyFloor()) {
    const bool affordable = overlay != nullptr && overlay->AvailableBackgroundShown();
    return affordable ? Rgba{190, 226, 180, 255} : Rgba{204, 206, 212, 255};
  }
  switch (*room.Category()) {
    case RoomCategory::Bank: return {242, 204, 96, 255};
    case RoomCategory::Residential: return {150, 210, 150, 255};
    case RoomCategory::Commercial: return {126, 184, 232, 255};
    case RoomCategory::Happiness: return {240, 146, 196, 255};
    case RoomCategory::Elevator: break;
  }
  return {200, 200, 200, 255};
}

void Text(ImDrawList* dl, float x, float y, ImU32 colour, const std::string& text) {
  dl->AddText(ImVec2(std::floor(x), std::floor(y)), colour, text.c_str());
}

void TextRight(ImDrawList* dl, float right, float y, ImU32 colour, const std::string& text) {
  const float w = ImGui::CalcTextSize(text.c_str()).x;
  Text(dl, right - w, y, colour, text);
}

// A small badge that an upgrade is affordable.
void UpgradeBadge(Canvas& canvas, ImDrawList* dl, float right, float y) {
  const float w = ImGui::CalcTextSize("UP").x + 8.0f;
  canvas.Fill({right - w, y, w, 16.0f}, {46, 160, 70, 255});
  Text(dl, right - w + 4.0f, y + 1.0f, LightText, "UP");
}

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

void ShipView::Draw(GameScene& scene, PlayerCommands& commands, Box area, Canvas& canvas, Refusal& refusal) {
  tapAreas_.clear();
  CruiseShip& ship = scene.Ship();
  std::vector<Room*> rooms = ship.Rooms();
  std::sort(rooms.begin(), rooms.end(), [](const Room* a, const Room* b) { return a->Floor() > b->Floor(); });
  int topFloor = 1;
  for (const Room* r : rooms) topFloor = std::max(topFloor, r->Floor());

  ImGui::SetNextWindowPos(ImVec2(area.x, area.y));
  ImGui::SetNextWindowSize(ImVec2(area.w, area.h));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                 ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
  ImGui::Begin("##ship", nullptr, flags);
  ImGui::PopStyleVar(2);
  canvas.SetClip(area);
  ImDrawList* dl = ImGui::GetWindowDrawList();

  const float rows = static_cast<float>(topFloor);
  const float floorH = std::clamp((area.h - 2.0f * Pad) / std::max(rows, 1.0f), MinFloorHeight, MaxFloorHeight);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float contentH = rows * floorH + 2.0f * Pad;
  // A ship shorter than the area stands on its bottom edge, as on the sea.
  const double now = ImGui::GetTime();
  const float top = origin.y + std::max(0.0f, area.h - contentH) + Pad + people_.ShakeOffset(scene, now);
  const float left = origin.x + Pad;
  const float width = area.w - 2.0f * Pad - ImGui::GetStyle().ScrollbarSize;
  const float roomX = left + ShaftWidth + Gap;
  const float roomW = width - ShaftWidth - Gap;
  const auto rowTop = [&](float floor) { return top + (static_cast<float>(topFloor) - floor) * floorH; };

  canvas.Fill({left - 3.0f, top - 3.0f, width + 6.0f, rows * floorH + 6.0f}, HullColour);
  canvas.Fill({left, top, ShaftWidth, rows * floorH}, ShaftColour);

  for (Room* room : rooms) {
    RoomUI* overlay = scene.RoomUIOf(room);
    const float y = rowTop(static_cast<float>(room->Floor()));
    const Box box{roomX, y + 2.0f, roomW, floorH - 4.0f};
    canvas.Fill(box, FloorColour(*room, overlay));
    tapAreas_[room->Floor()] = box;
    canvas.Outline(box, EdgeColour);
    people_.DrawRoom(*room, box, now, canvas);
    ImGui::PushID(room->Floor());

    const std::string floorText = "Floor " + std::to_string(room->Floor());
    if (room->IsEmptyFloor()) {
      const RoomUIStates state = overlay != nullptr ? overlay->State() : RoomUIStates::PendingRoomType;
      if (state == RoomUIStates::AvailableForPurchase && overlay != nullptr) {
        Text(dl, box.x + Pad, box.y + 4.0f, DarkText, floorText + ": a new deck for sale");
        const float bw = (box.w - 3.0f * Pad) / 2.0f;
        const float by = box.y + box.h - 30.0f;
        const struct {
          CurrencyTypes currency;
          std::string label;
        } buys[] = {{CurrencyTypes::Coins, "Buy: " + OneLine(overlay->CoinPriceText()) + " coins"},
                    {CurrencyTypes::Gems, "Buy: " + OneLine(overlay->GemPriceText()) + " gems"}};
        for (int i = 0; i < 2; ++i) {
          const auto& buy = buys[i];
          ImGui::SetCursorScreenPos(ImVec2(box.x + Pad + static_cast<float>(i) * (bw + Pad), by));
          const bool available = commands.Query(BuyFloorAction{buy.currency}).ok;
          ImGui::PushStyleColor(ImGuiCol_Button, available ? ImVec4(0.16f, 0.55f, 0.25f, 1.0f)
                                                           : ImVec4(0.45f, 0.45f, 0.50f, 1.0f));
          if (ImGui::Button(buy.label.c_str(), ImVec2(bw, 24.0f))) {
            const CommandResult r = commands.Execute(BuyFloorAction{buy.currency});
            if (!r.ok && !r.Notice) refusal.text = r.message;
          }
          ImGui::PopStyleColor();
        }
      } else if (state == RoomUIStates::Locked && overlay != nullptr) {
        Text(dl, box.x + Pad, box.y + 4.0f, DarkText, floorText + ": locked");
        Text(dl, box.x + Pad, box.y + 22.0f, DarkText, OneLine(overlay->LockedInfoText()));
      } else {
        Text(dl, box.x + Pad, box.y + 4.0f, DarkText, floorText + ": building the new deck...");
      }
    } else {
      const auto record = room->RoomProgression();
      const int level = record != nullptr ? record->Level : 1;
      Text(dl, box.x + Pad, box.y + 4.0f, DarkText, RoomTitle(*room, overlay));
      TextRight(dl, box.x + box.w - Pad, box.y + 4.0f, DarkText, "Lvl " + std::to_string(level));
      std::string line = floorText;
      if (const CoinsContainer* container = room->CoinsContainer()) {
        line += container->IsBank() ? "   Bank: " : "   Coins: ";
        line += Amount(container->CurrentAmount());
      }
      Text(dl, box.x + Pad, box.y + 22.0f, DarkText, line);
      if (overlay != nullptr && overlay->UpgradeIconShown()) UpgradeBadge(canvas, dl, box.x + box.w - Pad, box.y + 22.0f);

      // One bar per worker whose cycle is running.
      std::vector<float> fills;
      for (const auto& handler : room->WorkHandlers()) {
        const WorkCycle* cycle = handler ? handler->WorkCycle() : nullptr;
        if (cycle != nullptr && cycle->HasProgressBar() && !handler->HideCycleProgression())
          fills.push_back(cycle->ProgressBarShown() ? cycle->ProgressFill() : 0.0f);
      }
      if (!fills.empty()) {
        const float n = static_cast<float>(std::min<std::size_t>(fills.size(), 6));
        const float bw = (box.w - 2.0f * Pad - (n - 1.0f) * 4.0f) / n;
        for (std::size_t i = 0; i < fills.size() && i < 6; ++i)
          canvas.Bar({box.x + Pad + static_cast<float>(i) * (bw + 4.0f), box.y + box.h - 12.0f, bw, 7.0f}, fills[i],
                     TrackColour, WorkColour);
      }

      ImGui::SetCursorScreenPos(ImVec2(box.x, box.y));
      if (ImGui::InvisibleButton("##floor", ImVec2(box.w, box.h)) && overlay != nullptr) overlay->OnPointerTap();
      if (ImGui::IsItemHovered()) canvas.Outline({box.x + 1, box.y + 1, box.w - 2, box.h - 2}, {255, 255, 255, 200});
    }
    ImGui::PopID();
  }

  // The elevator rides in the shaft; its platform height counts from the bottom slab's top.
  if (const Elevator* elevator = ship.Elevator()) {
    const float floorF = 1.0f + (elevator->PlatformHeight() - ship.WallsThickness() * 0.5f) / ship.FloorHeight();
    const float at = std::isfinite(floorF) ? std::clamp(floorF, 1.0f, static_cast<float>(topFloor)) : 1.0f;
    const Box car{left + 6.0f, rowTop(at) + 4.0f, ShaftWidth - 12.0f, floorH - 8.0f};
    canvas.Fill(car, CarColour);
    canvas.Outline(car, CarEdge);
    const ElevatorUI* overlay = scene.ElevatorOverlay();
    const std::string level = overlay != nullptr ? OneLine(overlay->LevelText()) : "Lvl " + std::to_string(elevator->Level());
    Text(dl, car.x + 4.0f, car.y + 4.0f, DarkText, level);
    Text(dl, car.x + 4.0f, car.y + 22.0f, DarkText, Amount(elevator->GatheredCoins()));
    if (overlay != nullptr && overlay->UpgradeIconShown()) UpgradeBadge(canvas, dl, car.x + car.w - 2.0f, car.y + car.h - 18.0f);

    ImGui::SetCursorScreenPos(ImVec2(left, top));
    tapAreas_[0] = {left, top, ShaftWidth, rows * floorH};
    if (ImGui::InvisibleButton("##shaft", ImVec2(ShaftWidth, rows * floorH)) && scene.ElevatorOverlay() != nullptr)
      scene.ElevatorOverlay()->TapLevel();
    if (ImGui::IsItemHovered()) canvas.Outline({left, top, ShaftWidth, rows * floorH}, {255, 255, 255, 160});
  }

  // Room for the last row and the bottom margin, so the window scrolls over the whole ship.
  ImGui::SetCursorScreenPos(ImVec2(origin.x, top + rows * floorH));
  ImGui::Dummy(ImVec2(1.0f, Pad));
  // Start at the bottom, where the bank and the first decks are.
  if (framesDrawn_ < 3) ImGui::SetScrollHereY(1.0f);
  ++framesDrawn_;
  ImGui::End();
  canvas.SetClip({});
}

}  // namespace lido::app
