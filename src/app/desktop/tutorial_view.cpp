// The tutorial on the desktop: the presenter's text as it reveals, the hand's target with a tap on it,
// and the back-fade's dimming with its full-window button.
#include <imgui.h>

#include <string>

#include "app/desktop/desktop_ui.h"
#include "game/commands/player_commands.h"
#include "game/scene/game_scene.h"
#include "game/tutorial/tutorial_manager.h"

namespace lido::app {

void DesktopUi::DrawTutorial(GameScene& scene, PlayerCommands& commands) {
  const TutorialManager& tutorial = scene.Tutorial();
  const Presenter& presenter = tutorial.GetPresenter();
  if (presenter.PanelShown()) {
    const std::string& text = presenter.Text();
    const auto visible = static_cast<std::size_t>(presenter.VisibleCharacters());
    ImGui::TextWrapped("%s", text.substr(0, visible < text.size() ? visible : text.size()).c_str());
  }
  if (tutorial.BackFade().Shown()) {
    // The dimming covers the window; a click anywhere on it is the back-fade's tap.
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    draw->AddRectFilled(ImVec2(0, 0), size, IM_COL32(0, 0, 0, 110));
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) Refuse(commands.Execute(TapBackFadeAction{}).message);
    return;
  }
  const HintTarget hint = tutorial.CurrentHint();
  if (hint.Kind == HintKind::None) return;
  // The hand: its target named, and a tap on it runs what the target's own tap runs.
  const std::string label = "Tap: " + hint.Describe();
  if (ImGui::SmallButton(label.c_str())) {
    const CommandResult r = commands.Execute(TapHintAction{});
    if (!r.ok && !r.Notice) Refuse(r.message);
  }
}

}  // namespace lido::app
