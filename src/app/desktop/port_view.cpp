/*
 * Fills the port's window with one block per slot and draws the ship catalogue in a window of its
 * own. Before drawing a port button the code asks PlayerCommands whether its action would be
 * accepted, and a click then executes that action. Refusals go to the shared Refusal, and the box
 * of every button drawn is stored in SailingControls. DrawPortSlots must run while the caller's
 * window is open, whereas DrawCatalog begins and ends its own.
 */
#include <imgui.h>

#include <string>

#include "app/desktop/labels.h"
#include "app/desktop/sailing_views.h"
#include "game/commands/player_commands.h"
#include "game/cruises/port_controller.h"
#include "game/cruises/ships_catalog.h"
#include "game/data/meta_model.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"

namespace lido::app {

namespace {

constexpr ImGuiWindowFlags PopupFlags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings;
const ImVec4 Available{0.16f, 0.55f, 0.25f, 1.0f};
const ImVec4 Unavailable{0.42f, 0.42f, 0.48f, 1.0f};

// Reads ImGui's most recently submitted item, so it must be called right after the control it is
// meant for.
Box LastItem() {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  return {min.x, min.y, max.x - min.x, max.y - min.y};
}

// Availability changes only the colour. A click on a grey button is returned too, so the caller
// can execute the action and show why it was refused.
bool Button(const char* label, bool available, float width) {
  ImGui::PushStyleColor(ImGuiCol_Button, available ? Available : Unavailable);
  const bool clicked = ImGui::Button(label, ImVec2(width, 0.0f));
  ImGui::PopStyleColor();
  return clicked;
}

// Success and notices leave the text of an earlier refusal untouched.
void Answer(const CommandResult& r, Refusal& refusal) {
  if (!r.ok && !r.Notice) refusal.text = r.message;
}

}  // namespace

// True when at least one cruise command succeeded; a refused cruise, a ship selection or opening
// the catalogue does not count.
bool DrawPortSlots(GameScene& scene, PlayerCommands& commands, Refusal& refusal, SailingControls& controls) {
  const PortController& port = scene.Port();
  const auto& ships = scene.Meta().ShipsMeta.Ships;
  bool sail = false;
  for (const PortSlot& slot : port.Slots()) {
    // The slot's index keeps buttons with equal labels, such as "Cruise", apart. Each path out of
    // the loop body needs its own PopID, including the early continue.
    ImGui::PushID(slot.Index);
    ImGui::Separator();
    if (slot.State == PortSlotState::Empty) {
      const bool available = commands.Query(OpenCatalogAction{}).ok;
      if (Button("+  Add a ship", available, -1.0f)) Answer(commands.Execute(OpenCatalogAction{}), refusal);
      controls.plusButton = LastItem();
      ImGui::PopID();
      continue;
    }
    // The ship's ID serves as its position in the ship list, so a slot that is not empty must hold
    // a valid one. Empty slots have already left the loop body.
    const std::string& name = ships[static_cast<std::size_t>(slot.ShipID)].Name;
    // The ship's picture: a hull of the slot's width, faint while it is at sea.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Half the remaining width at most, which leaves room for the name: a slot width of 180 with
    // 300 available gives 150.
    const float w = std::min(slot.Width, ImGui::GetContentRegionAvail().x * 0.5f);
    const auto alpha = static_cast<int>(255.0f * slot.ImageOpacity);
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + w, at.y + 22.0f), IM_COL32(230, 235, 245, alpha), 8.0f);
    // Drawing through the draw list does not move ImGui's cursor, so the dummy item reserves the
    // hull's space and the name lands beside it.
    ImGui::Dummy(ImVec2(w, 22.0f));
    ImGui::SameLine();
    ImGui::Text("%s%s", name.c_str(), slot.ShipID == scene.Progress().SelectedShip ? " (on screen)" : "");
    if (slot.Celebrating) {
      ImGui::SameLine();
      ImGui::TextColored(ImVec4(1.0f, 0.84f, 0.30f, 1.0f), "New!");
    }
    if (slot.TimeLeftShown) ImGui::TextDisabled("Back in %s", slot.TimeLeftText.c_str());
    if (slot.State == PortSlotState::Waiting) ImGui::TextDisabled("Waits for the first cruise");
    if (slot.CruiseButtonShown) {
      const PlayerAction cruise = PortCruiseButton(slot.ShipID);
      if (Button("Cruise", commands.Query(cruise).ok, 90.0f)) {
        const CommandResult r = commands.Execute(cruise);
        Answer(r, refusal);
        // Combined with the earlier value so that a later slot cannot undo a cruise already
        // accepted.
        sail = sail || r.ok;
      }
      controls.cruiseButtons[slot.ShipID] = LastItem();
      // Only when the select button follows; otherwise the next line of the block would end up
      // beside this one.
      if (slot.SelectButtonShown) ImGui::SameLine();
    }
    if (slot.SelectButtonShown) {
      if (Button(slot.SelectLabel.c_str(), commands.Query(SelectShipAction{slot.ShipID}).ok, 90.0f))
        Answer(commands.Execute(SelectShipAction{slot.ShipID}), refusal);
      controls.selectButtons[slot.ShipID] = LastItem();
    }
    ImGui::PopID();
  }
  return sail;
}

void DrawCatalog(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal, SailingControls& controls) {
  ShipsCatalog& catalog = scene.Catalog();
  if (!catalog.IsShown()) return;
  // The pivot of one half centres the window although its height is left to ImGui by the 0 below.
  ImGui::SetNextWindowPos(ImVec2(area.x + area.w / 2.0f, area.y + area.h / 2.0f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // An area 400 wide gives 384; from 436 on the width stays at 420.
  ImGui::SetNextWindowSize(ImVec2(std::min(420.0f, area.w - 16.0f), 0.0f));
  bool open = true;
  ImGui::Begin("Ship catalogue", &open, PopupFlags);
  for (const ShipCatalogItem& item : catalog.Items()) {
    ImGui::PushID(item.ShipID);
    ImGui::Separator();
    ImGui::Text("%s", item.Name.c_str());
    ImGui::TextDisabled("%s guests, %s floors", item.GuestsText.c_str(), item.FloorsText.c_str());
    switch (item.State) {
      case CatalogItemState::Owned:
        ImGui::TextColored(ImVec4(0.45f, 0.95f, 0.45f, 1.0f), "%s", item.Label.c_str());
        break;
      case CatalogItemState::Buyable: {
        const std::string label = item.Label + " coins";
        // Unlike the port's buttons, the colour here comes from the catalogue item itself and not
        // from a query.
        if (Button(label.c_str(), item.ButtonAvailable, -1.0f))
          Answer(commands.Execute(BuyCatalogShipAction{item.ShipID}), refusal);
        controls.buyButtons[item.ShipID] = LastItem();
        break;
      }
      case CatalogItemState::Locked:
        ImGui::TextDisabled("Locked");
        break;
    }
    ImGui::PopID();
  }
  ImGui::End();
  // open starts as true each frame and turns false only on the cross; the catalogue is closed once
  // its window has been ended.
  if (!open) catalog.Close();
}

}  // namespace lido::app
