/*
 * Draws the cruise map: water, a header for paging, the islands and, on top of the dimmed map, the
 * panel of the chosen destination. The state is read afresh each frame from the scene's screens,
 * and nothing is kept here between frames. Taps turn into actions run through PlayerCommands, and
 * refusals end up in the caller's Refusal. While the panel is shown, the header and the islands
 * are still drawn but their taps are dropped.
 */
#include <string>

#include "app/desktop/screens_view.h"
#include "app/desktop/widgets.h"
#include "game/commands/player_commands.h"
#include "game/data/meta_model.h"
#include "game/scene/game_scene.h"
#include "game/ui/scene_screens.h"

namespace lido::app {

namespace {

// A refusal marked Notice is left out, because the prompter shows that one itself. Success leaves
// any earlier text in place.
void Report(const CommandResult& r, Refusal& refusal) {
  if (!r.ok && !r.Notice) refusal.text = r.message;
}

// An unset preview gives "-". With crates the amount comes last, after the rarity and the word
// "crate"; with a currency it comes first.
std::string PreviewText(const RewardPreview& p) {
  if (!p.Set) return "-";
  if (p.Crates) return std::string(ToString(p.CrateRarity)) + " crate " + p.AmountText;
  return p.AmountText + " " + std::string(ToString(p.Currency));
}

// Besides hidden and shown there can be a state in between: the panel is then drawn fainter, over
// a lighter dimming, without a close cross and with its button disabled.
void DrawPanel(const CruiseInfoPanel& panel, PlayerCommands& commands, Box area, Refusal& refusal, HintSpots* spots) {
  if (panel.State() == CruiseInfoPanel::States::Hidden || panel.Cruise() == nullptr) return;
  const bool shown = panel.IsShown();
  // The dimming blocker over the map while the panel is up.
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(area.x, area.y), ImVec2(area.x + area.w, area.y + area.h),
                                                IM_COL32(0, 0, 0, shown ? 110 : 40));
  widgets::PlaceCentred(area, 340.0f);
  ImGui::SetNextWindowBgAlpha(shown ? 1.0f : 0.6f);
  bool open = true;
  // The part from "###" on alone makes the window's ID, so it stays the same window when the title
  // changes with the destination.
  ImGui::Begin((panel.TitleText() + "###destination").c_str(), shown ? &open : nullptr, widgets::Popup);
  ImGui::Text("Passengers: %s", panel.PassengersText().c_str());
  ImGui::Text("Happiness events: %s", panel.HappinessText().c_str());
  ImGui::Text("Travel time: %s", panel.TravelTimeText().c_str());
  ImGui::Separator();
  static const char* shares[] = {"25%", "50%", "75%", "100%"};
  // The reward's index picks its share label, so the panel must not hold more than the four
  // rewards that shares has names for.
  for (std::size_t k = 0; k < panel.Rewards().size(); ++k)
    ImGui::BulletText("%s: %s", shares[k], PreviewText(panel.Rewards()[k]).c_str());
  ImGui::Spacing();
  // The panel's own flag and the command's answer must both agree before the button counts as
  // startable. A reported tap is executed either way, so a refusal can give its reason.
  const bool startable = panel.StartInteractable() && commands.Query(PanelStartAction{}).ok;
  if (!shown) ImGui::BeginDisabled();
  const bool tapped = widgets::Button("Start cruise", startable, ImVec2(-1.0f, 32.0f));
  // LastItem has to follow the button directly, before another item is submitted. The spot is left
  // out while the panel is not fully shown.
  if (spots != nullptr && shown) spots->Put(HintKind::StartButton, 0, widgets::LastItem());
  if (tapped) Report(commands.Execute(PanelStartAction{}), refusal);
  if (!shown) ImGui::EndDisabled();
  ImGui::End();
  // ImGui clears open when the cross is pressed; this sends the same action as the header's X.
  if (!open) Report(commands.Execute(CloseMapAction{}), refusal);
}

}  // namespace

void DrawMapScreen(GameScene& scene, PlayerCommands& commands, Box area, Canvas& canvas, Refusal& refusal,
                   HintSpots* spots) {
  SceneScreens& screens = scene.Screens();
  const MapController& map = screens.Map;
  // Leaving here skips the destination panel as well.
  if (!map.IsShown()) return;
  const ArenaData* arena = map.Arena();
  // The water: the arena's top and bottom colours.
  if (arena != nullptr) {
    canvas.Fill({area.x, area.y, area.w, area.h / 2.0f}, widgets::Opaque(arena->WaterColorUp));
    canvas.Fill({area.x, area.y + area.h / 2.0f, area.w, area.h / 2.0f}, widgets::Opaque(arena->WaterColorDown));
  }
  // Read once, before any tap of this frame is executed, so every control below goes by the same
  // answer.
  const bool blocked = screens.Panel.IsShown();

  // The header: previous, arena name and requirement, next, close.
  widgets::Place({area.x, area.y, area.w, 64.0f});
  ImGui::Begin("##maphead", nullptr, widgets::Bar);
  if (widgets::Button("<", map.PreviousEnabled(), ImVec2(34.0f, 44.0f)) && !blocked)
    Report(commands.Execute(MapPageAction{false}), refusal);
  ImGui::SameLine();
  ImGui::BeginGroup();
  ImGui::Text("%s", map.ArenaNameText().c_str());
  if (map.RequirementShown())
    ImGui::TextColored(ImVec4(1.0f, 0.55f, 0.45f, 1.0f), "%s", map.RequirementText().c_str());
  else
    ImGui::TextDisabled("Choose a cruise");
  ImGui::EndGroup();
  ImGui::SameLine(area.w - 90.0f);
  if (widgets::Button(">", map.NextEnabled(), ImVec2(34.0f, 44.0f)) && !blocked)
    Report(commands.Execute(MapPageAction{true}), refusal);
  ImGui::SameLine();
  if (ImGui::Button("X##closemap", ImVec2(34.0f, 44.0f)) && !blocked) Report(commands.Execute(CloseMapAction{}), refusal);
  ImGui::End();

  // The islands, lowest first from the bottom, sliding in with the cluster.
  const auto& islands = map.Islands();
  const float top = area.y + 80.0f;
  const float bottom = area.y + area.h - 40.0f;
  // Shares the height evenly and avoids dividing by zero without islands. With area.y 0, height
  // 720 and four islands, top is 80, bottom 680 and step 150; the first island then runs from 536
  // to 674, six pixels inside its band at both ends.
  const float step = islands.empty() ? 0.0f : (bottom - top) / static_cast<float>(islands.size());
  // An offset of 1100 is one full width of the area: at 400 pixels wide, 550 shifts the islands by
  // 200.
  const float shift = map.ClusterOffset() / 1100.0f * area.w;
  for (std::size_t i = 0; i < islands.size(); ++i) {
    const DestinationIsland& island = islands[i];
    const float y = bottom - step * static_cast<float>(i + 1) + 6.0f;
    // Even islands span 18 to 48 percent of the width and odd ones 52 to 82, so the two columns
    // never overlap.
    const float x = area.x + shift + (i % 2 == 0 ? area.w * 0.18f : area.w * 0.52f);
    const Box land{x, y, area.w * 0.30f, step - 12.0f};
    canvas.Fill(land, island.CanCruise ? Rgba{236, 214, 150, 255} : Rgba{150, 150, 140, 255});
    canvas.Fill({land.x + land.w * 0.6f, land.y + land.h * 0.5f, land.w * 0.3f, land.h * 0.4f}, Rgba{70, 150, 80, 255});
    // The canvas only paints, so a transparent window of the same size is laid over the island to
    // catch the tap.
    ImGui::SetNextWindowPos(ImVec2(land.x, land.y));
    ImGui::SetNextWindowSize(ImVec2(land.w, land.h));
    ImGui::SetNextWindowBgAlpha(0.0f);
    const std::string id = "##island" + std::to_string(i);
    ImGui::Begin(id.c_str(), nullptr, widgets::Bar | ImGuiWindowFlags_NoBackground);
    ImGui::SetCursorPos(ImVec2(0, 0));
    if (spots != nullptr && !blocked) spots->Put(HintKind::Island, static_cast<int>(i), land);
    if (ImGui::InvisibleButton("tap", ImVec2(land.w, land.h)) && !blocked)
      Report(commands.Execute(IslandAction{static_cast<int>(i)}), refusal);
    if (island.PinShown) {
      // The cursor goes back over the button just submitted, so the labels lie on the island
      // instead of below it.
      ImGui::SetCursorPos(ImVec2(4.0f, 2.0f));
      ImGui::TextColored(ImVec4(0.1f, 0.1f, 0.2f, 1.0f), "%s", island.DestinationName.c_str());
      ImGui::SetCursorPos(ImVec2(4.0f, 2.0f + ImGui::GetTextLineHeight()));
      ImGui::TextColored(ImVec4(0.2f, 0.2f, 0.35f, 1.0f), "%s", island.DestinationTime.c_str());
    }
    ImGui::End();
  }
  DrawPanel(screens.Panel, commands, area, refusal, spots);
}

}  // namespace lido::app
