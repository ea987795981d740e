// Small drawing helpers shared by the screens' views.
#pragma once

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/desktop/canvas.h"
#include "game/data/color.h"

namespace lido::app::widgets {

inline constexpr ImGuiWindowFlags Bar = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                        ImGuiWindowFlags_NoFocusOnAppearing;
inline constexpr ImGuiWindowFlags Popup = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings;

// A configured colour, opaque, for the canvas.
inline Rgba Opaque(const lido::Color& c) { return {c.R, c.G, c.B, 255}; }

inline void Place(Box area) {
  ImGui::SetNextWindowPos(ImVec2(area.x, area.y));
  ImGui::SetNextWindowSize(ImVec2(area.w, area.h));
}

inline void PlaceCentred(Box area, float width) {
  ImGui::SetNextWindowPos(ImVec2(area.x + area.w / 2.0f, area.y + area.h / 2.0f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(std::min(width, area.w - 16.0f), 0.0f));
}

// Green when the game would act, grey when not; clickable either way, since the game answers a tap on
// an unavailable button itself.
inline bool Button(const char* label, bool available, ImVec2 size = ImVec2(0, 0)) {
  ImGui::PushStyleColor(ImGuiCol_Button, available ? ImVec4(0.16f, 0.55f, 0.25f, 1.0f) : ImVec4(0.42f, 0.42f, 0.48f, 1.0f));
  const bool clicked = ImGui::Button(label, size);
  ImGui::PopStyleColor();
  return clicked;
}

// The last item's rectangle on screen.
inline Box LastItem() {
  return {ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectSize().x, ImGui::GetItemRectSize().y};
}

inline void Fill(float fill, const std::string& overlay, float height = 18.0f) {
  const float f = std::isfinite(fill) ? std::clamp(fill, 0.0f, 1.0f) : 0.0f;
  ImGui::ProgressBar(f, ImVec2(-1.0f, height), overlay.c_str());
}

}  // namespace lido::app::widgets
