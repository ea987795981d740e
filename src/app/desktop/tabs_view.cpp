/*
 * Draws the row of main tabs as buttons in the given area and sends a tap to the commands as a
 * TabAction. Colour shows whether a tab is selected, available or neither, and the port tab's
 * rectangle goes to the hint spots for the tutorial's hand.
 */
#include <string>

#include "app/desktop/screens_view.h"
#include "app/desktop/widgets.h"
#include "game/commands/player_commands.h"
#include "game/scene/game_scene.h"
#include "game/ui/scene_screens.h"

namespace lido::app {

void DrawTabBar(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal, HintSpots* spots) {
  const MainTabsController& tabs = scene.Screens().Tabs;
  widgets::Place(area);
  ImGui::Begin("##tabs", nullptr, widgets::Bar);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // Three gaps are taken off and the rest is split in four: 424 pixels with gaps of 8 give 100 per
  // tab.
  const float base = (ImGui::GetContentRegionAvail().x - 3.0f * spacing) / 4.0f;
  for (int t = 0; t < MainTabsController::TabCount; ++t) {
    const auto type = static_cast<MainTabTypes>(t);
    const MainTab& tab = tabs.Tab(type);
    if (t > 0) ImGui::SameLine();
    // The chosen tab is a little wider, as its layout element grows.
    const float width = base * tab.WidthTarget;
    ImGui::PushStyleColor(ImGuiCol_Button, tab.IsSelected ? ImVec4(0.85f, 0.55f, 0.15f, 1.0f)
                                                          : (tab.Button.IsAvailable() ? ImVec4(0.26f, 0.40f, 0.62f, 1.0f)
                                                                                      : ImVec4(0.30f, 0.30f, 0.34f, 1.0f)));
    const std::string label = std::string(ToString(type)) + "##tab";
    // The result is kept so that the port tab's rectangle is recorded before the command runs.
    const bool tapped = ImGui::Button(label.c_str(), ImVec2(width, area.h - 12.0f));
    if (spots != nullptr && type == MainTabTypes::Port) spots->Put(HintKind::PortTab, 0, widgets::LastItem());
    if (tapped) {
      const CommandResult r = commands.Execute(TabAction{type});
      // A tap on the selected tab is no news.
      if (!r.ok && !r.Notice && tabs.CurrentTab() != type) refusal.text = r.message;
    }
    ImGui::PopStyleColor();
  }
  ImGui::End();
}

}  // namespace lido::app
