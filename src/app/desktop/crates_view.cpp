/*
 * Draws the crates button and the crate-opening window from state the scene holds, and turns
 * clicks into crate actions. The button on the bar sends Open; inside the window a single button
 * sends Tap whatever the stage, and the game decides what follows. The wording of that button is
 * chosen here from the stage, so it has to be kept in step with what a tap does.
 */
#include <string>

#include "app/desktop/crates_views.h"
#include "app/desktop/widgets.h"
#include "game/commands/player_commands.h"
#include "game/scene/game_scene.h"
#include "game/ui/crate_screens.h"

namespace lido::app {

namespace {

// ImGui wants channels from 0 to 1, so 51 becomes 0.2 and 255 becomes 1.
ImVec4 Ink(Color c) { return ImVec4(c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, c.A / 255.0f); }

void Tap(PlayerCommands& commands, Refusal& refusal) {
  const CommandResult r = commands.Execute(CrateAction{CrateAction::Steps::Tap});
  if (!r.ok && !r.Notice) refusal.text = r.message;
}

}  // namespace

void DrawCratesButton(GameScene& scene, PlayerCommands& commands, ImVec2 size, Refusal& refusal) {
  const CratesButton& button = scene.CrateUi().Button;
  // The badge holds the count.
  std::string label = button.ButtonText();
  if (button.BadgeShown()) label += " (" + button.CountText() + ")";
  // ImGui does not display what follows ##, but it counts towards the button's ID.
  label += "##crates";
  ImGui::PushStyleColor(ImGuiCol_Text, Ink(button.ButtonTextColor()));
  const bool clicked = widgets::Button(label.c_str(), button.IsAvailable(), size);
  ImGui::PopStyleColor();
  if (clicked) {
    const CommandResult r = commands.Execute(CrateAction{CrateAction::Steps::Open});
    if (!r.ok && !r.Notice) refusal.text = r.message;
  }
}

void DrawCrateOpening(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal) {
  const RewardOpening& opening = scene.CrateUi().Opening;
  if (!opening.IsShowing()) return;
  // The whole screen dims; the window is the crate.
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(area.x, area.y), ImVec2(area.x + area.w, area.y + area.h),
                                                IM_COL32(0, 0, 0, 150));
  widgets::PlaceCentred(area, 360.0f);
  ImGui::Begin("Crate###crateopening", nullptr, widgets::Popup);
  ImGui::Text("%s crate - %s", std::string(ToString(opening.BoxRarity())).c_str(), opening.ArenaNameText().c_str());
  ImGui::TextDisabled("Cards in the box: %s", opening.CardsInBoxText().c_str());
  ImGui::Separator();
  const char* next = "Click to reveal the next card";
  // The stage is read before the tap at the bottom runs, so the effect of a click is drawn on the
  // next call.
  switch (opening.Stage()) {
    case RewardOpening::Stages::Box: ImGui::TextWrapped("A crate! Click to open it."); break;
    case RewardOpening::Stages::Card: {
      ImGui::Text("%s", opening.CardNameText().c_str());
      ImGui::TextColored(Ink(opening.CardTypeColor()), "%s", opening.CardTypeText().c_str());
      if (!opening.Card().QuantityText.empty()) ImGui::Text("%s", opening.Card().QuantityText.c_str());
      ImGui::TextColored(Ink(opening.BarTitleColor()), "%s", opening.BarTitleText().c_str());
      widgets::Fill(opening.Fill(), opening.BarInfoText());
      // After the last card a tap leads to the summary, so the default text would be wrong here.
      if (opening.CardsLeft() == 0) next = "Click for the summary";
      break;
    }
    case RewardOpening::Stages::Summary:
      ImGui::TextUnformatted("You got:");
      for (const SummaryCard& card : opening.Summary())
        ImGui::BulletText("%s %s", card.Name.c_str(), card.Card.QuantityText.c_str());
      // The crates button being available is taken as the sign that another crate can be opened.
      next = scene.CrateUi().Button.IsAvailable() ? "Click for the next crate" : "Click to close";
      break;
    case RewardOpening::Stages::Hidden: break;
  }
  ImGui::Spacing();
  if (widgets::Button(next, true, ImVec2(-1.0f, 34.0f))) Tap(commands, refusal);
  ImGui::End();
}

}  // namespace lido::app
