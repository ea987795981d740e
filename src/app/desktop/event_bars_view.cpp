/*
 * Draws the table of happiness events inside the caller's window, one row per bar with name,
 * happiness, price and a button. A row's index ties everything together: it is the ImGui id, the
 * action's argument and the key of the recorded button rectangle. A press is executed at once, and
 * a refusal without a notice goes back to the caller through the Refusal.
 */
#include <imgui.h>

#include <string>

#include "app/desktop/labels.h"
#include "app/desktop/sailing_views.h"
#include "game/commands/player_commands.h"
#include "game/cruises/happiness_events.h"
#include "game/data/happiness_events_meta.h"
#include "game/scene/game_scene.h"

namespace lido::app {

namespace {

const ImVec4 Available{0.16f, 0.55f, 0.25f, 1.0f};
const ImVec4 Unavailable{0.42f, 0.42f, 0.48f, 1.0f};
const ImVec4 Locked{0.55f, 0.35f, 0.20f, 1.0f};

// Names other than gem and video fall through to the coin colour.
ImVec4 CurrencyInk(const std::string& icon) {
  if (icon == "gem") return {0.45f, 0.85f, 1.0f, 1.0f};
  if (icon == "video") return {0.95f, 0.60f, 0.95f, 1.0f};
  return {1.0f, 0.84f, 0.30f, 1.0f};
}

Box LastItem() {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  return {min.x, min.y, max.x - min.x, max.y - min.y};
}

}  // namespace

void DrawEventBars(GameScene& scene, PlayerCommands& commands, Refusal& refusal, SailingControls& controls) {
  HappinessEvents& events = scene.Happiness();
  ImGui::Separator();
  // Without a cruise there is a line of text in place of the table, and no button rectangles are
  // recorded.
  if (events.Cruise() == nullptr) {
    ImGui::TextDisabled("Happiness events are on sale during a cruise.");
    return;
  }
  if (!ImGui::BeginTable("##events", 4, ImGuiTableFlags_SizingStretchProp)) return;
  for (int index = 0; index < static_cast<int>(events.Bars().size()); ++index) {
    const EventBar& bar = events.Bars()[static_cast<std::size_t>(index)];
    // Several rows can carry the same label, such as Buy; the pushed index keeps their buttons
    // apart.
    ImGui::PushID(index);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(bar.Event().Name.c_str());
    ImGui::TableNextColumn();
    ImGui::TextColored(ImVec4(0.94f, 0.45f, 0.70f, 1.0f), "%s", bar.HappinessText().c_str());
    ImGui::TableNextColumn();
    ImGui::TextColored(CurrencyInk(bar.CurrencyIconName()), "%s %s", bar.PriceText().c_str(),
                       bar.CurrencyIconName().c_str());
    ImGui::TableNextColumn();
    // Asked through the action, so the button is green exactly when the press would act.
    const HappinessEventAction press{index};
    const bool available = commands.Query(press).ok;
    const std::string label =
        bar.IsLocked() ? TimeLeft(bar.CooldownLeft()) : (bar.Event().Currency == CurrencyTypes::RV ? "Watch" : "Buy");
    // A cooldown takes precedence over the query's answer in the colour, just as it replaces the
    // label with the time left.
    ImGui::PushStyleColor(ImGuiCol_Button, bar.IsLocked() ? Locked : (available ? Available : Unavailable));
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(72.0f, 0.0f));
    ImGui::PopStyleColor();
    controls.eventButtons[index] = LastItem();
    if (clicked) {
      // Executed even when the query said no, since this is what yields the message for the
      // refusal.
      const CommandResult r = commands.Execute(press);
      if (!r.ok && !r.Notice) refusal.text = r.message;
    }
    ImGui::PopID();
  }
  ImGui::EndTable();
}

}  // namespace lido::app
