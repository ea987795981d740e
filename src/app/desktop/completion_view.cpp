/*
 * Draws the popup for a completed cruise, or nothing while it is hidden. What it shows is read
 * afresh from the scene's popup on each call. A click on the button goes out as a command, and a
 * refusal without a notice is copied into the caller's refusal text.
 */
#include <string>

#include "app/desktop/screens_view.h"
#include "app/desktop/widgets.h"
#include "game/commands/player_commands.h"
#include "game/scene/game_scene.h"
#include "game/ui/scene_screens.h"

namespace lido::app {

void DrawCompletion(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal) {
  const CruiseCompletedPopup& popup = scene.Screens().Popup;
  if (!popup.IsShown()) return;
  widgets::PlaceCentred(area, 360.0f);
  // ImGui takes the window's identity from the part starting at ###, so the title before it can
  // change without making a new window.
  ImGui::Begin("Cruise completed###completion", nullptr, widgets::Popup);
  ImGui::Text("%s", popup.DestinationText().c_str());
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, ImVec4(0.94f, 0.45f, 0.70f, 1.0f));
  widgets::Fill(popup.Fill(), "Happiness " + popup.AmountText());
  ImGui::PopStyleColor();
  // The four milestones, lit as the fill passes them.
  static const char* shares[] = {"25%", "50%", "75%", "100%"};
  for (int k = 0; k < 4; ++k) {
    const RewardPreview& m = popup.Milestones()[static_cast<std::size_t>(k)];
    const std::string text = std::string(shares[k]) + ": " +
                             (m.Set ? (m.Crates ? std::string(ToString(m.CrateRarity)) + " " + m.AmountText
                                                : m.AmountText + " coins")
                                    : std::string("-"));
    // MilestonesLit counts from the first share: with 2, the 25% and 50% rows are gold and the
    // other two are dimmed.
    if (k < popup.MilestonesLit())
      ImGui::TextColored(ImVec4(1.0f, 0.84f, 0.30f, 1.0f), "* %s", text.c_str());
    else
      ImGui::TextDisabled("  %s", text.c_str());
  }
  ImGui::Separator();
  ImGui::TextUnformatted(popup.RewardTitle().c_str());
  if (popup.HasReward()) {
    const RewardPreview& r = popup.Reward();
    if (r.Crates)
      ImGui::TextColored(ImVec4(0.45f, 0.85f, 1.0f, 1.0f), "%s crate %s", std::string(ToString(r.CrateRarity)).c_str(),
                         r.AmountText.c_str());
    else
      ImGui::TextColored(ImVec4(1.0f, 0.84f, 0.30f, 1.0f), "%s coins", r.AmountText.c_str());
  }
  ImGui::Spacing();
  // Disabled while a collection is under way, so a second click does not send the action again.
  if (widgets::Button(popup.ButtonText().c_str(), !popup.Collecting(), ImVec2(-1.0f, 32.0f))) {
    const CommandResult r = commands.Execute(CollectCruiseRewardAction{});
    if (!r.ok && !r.Notice) refusal.text = r.message;
  }
  ImGui::End();
}

}  // namespace lido::app
