/*
 * Draws the store screen and the offline popup's video button with ImGui, anew each frame. Every
 * button asks Query for its colour and runs Execute on a click, and Answer passes on a refusal
 * that has no Notice. DrawStore also leaves the rectangles of the buttons it drew in the caller's
 * StoreControls.
 */
#include <imgui.h>

#include <string>

#include "app/desktop/labels.h"
#include "app/desktop/store_views.h"
#include "game/commands/player_commands.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/ui/store_controller.h"

namespace lido::app {

namespace {

constexpr ImGuiWindowFlags ScreenFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
const ImVec4 Available{0.16f, 0.55f, 0.25f, 1.0f};
const ImVec4 Unavailable{0.42f, 0.42f, 0.48f, 1.0f};
const ImVec4 GemInk{0.45f, 0.85f, 1.0f, 1.0f};

// Availability changes only the colour; an unavailable button still reports clicks, so the command
// can answer with its reason. A width of -1 stretches it to the right edge.
bool Button(const char* label, bool available, float width) {
  ImGui::PushStyleColor(ImGuiCol_Button, available ? Available : Unavailable);
  const bool clicked = ImGui::Button(label, ImVec2(width, 0.0f));
  ImGui::PopStyleColor();
  return clicked;
}

// Reads the widget submitted last, so call it before drawing another one.
Box LastItem() {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  return {min.x, min.y, max.x - min.x, max.y - min.y};
}

void Answer(const CommandResult& r, Refusal& refusal) {
  if (!r.ok && !r.Notice) refusal.text = r.message;
}

const char* Section(StoreItemKind kind) {
  switch (kind) {
    case StoreItemKind::Coins: return "Coins";
    case StoreItemKind::Science: return "Experts' juice";
    case StoreItemKind::Crate: return "Crates";
  }
  return "";
}

}  // namespace

void DrawStore(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal, StoreControls& controls) {
  // Cleared first, so a button not drawn this frame, such as the free crate's during its
  // countdown, leaves no old rectangle.
  controls = {};
  StoreController& store = scene.Shop();
  ImGui::SetNextWindowPos(ImVec2(area.x, area.y));
  ImGui::SetNextWindowSize(ImVec2(area.w, area.h));
  ImGui::Begin("Store", nullptr, ScreenFlags);
  ImGui::TextColored(GemInk, "%d gems", scene.Progress().Gems);
  ImGui::Separator();

  if (store.FreeCrateItem() != nullptr) {
    const ItemRv& free = store.FreeCrate();
    ImGui::Text("Free crate%s", store.Badge().IsShown() ? "  (!)" : "");
    ImGui::TextUnformatted(free.TimeText().c_str());
    if (free.ClaimShown()) {
      const bool available = commands.Query(StoreFreeCrateAction{}).ok;
      if (Button("Watch a video##free", available, -1.0f)) Answer(commands.Execute(StoreFreeCrateAction{}), refusal);
      controls.freeCrate = LastItem();
    } else {
      const double total = free.Hours * 3600.0;
      // The share of the wait already over: with 4 hours in total and 3600 seconds left, 1 - 3600
      // / 14400 = 0.75. A total of zero shows a full bar instead of dividing by it.
      const float fill = total > 0 ? static_cast<float>(1.0 - static_cast<double>(free.SecondsLeft()) / total) : 1.0f;
      ImGui::ProgressBar(fill, ImVec2(-1.0f, 16.0f), TimeLeft(static_cast<double>(free.SecondsLeft())).c_str());
    }
  }

  const char* section = nullptr;
  for (const ItemStore& item : store.Items()) {
    if (item.RvEnable) continue;
    const char* here = Section(item.Kind);
    // Compares pointers, which works because each kind returns its own literal. A heading appears
    // whenever the kind changes from the item before, so items of one kind must stand together to
    // share one.
    if (section != here) {
      ImGui::Spacing();
      ImGui::Separator();
      ImGui::TextUnformatted(here);
      section = here;
    }
    // Items with the same price have the same button label, and the item's id keeps them apart.
    ImGui::PushID(item.Id.c_str());
    const std::string what = item.Kind == StoreItemKind::Crate ? OneLine(item.AmountText + " " + item.Description)
                                                               : OneLine(item.AmountText);
    ImGui::TextUnformatted(what.c_str());
    ImGui::SameLine(area.w * 0.6f);
    const StoreBuyAction buy{item.Id};
    const std::string label = OneLine(item.PriceText) + " gems";
    if (Button(label.c_str(), commands.Query(buy).ok, -1.0f)) Answer(commands.Execute(buy), refusal);
    controls.buy[item.Id] = LastItem();
    ImGui::PopID();
  }
  ImGui::End();
}

void DrawOfflineVideoButton(PlayerCommands& commands, Refusal& refusal) {
  const bool available = commands.Query(DoubleOfflineAction{}).ok;
  if (Button("Double with a video", available, -1.0f)) Answer(commands.Execute(DoubleOfflineAction{}), refusal);
}

}  // namespace lido::app
