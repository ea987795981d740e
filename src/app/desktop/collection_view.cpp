/*
 * Draws the expert collection with Dear ImGui, reading the scene's collection screen afresh on
 * each call and keeping no state of its own. Each container gets a heading and its cards in rows
 * of four. A click on an owned card goes out as a player command, and a refused one may leave its
 * message for the caller.
 */
#include <string>

#include "app/desktop/crates_views.h"
#include "app/desktop/widgets.h"
#include "game/commands/player_commands.h"
#include "game/scene/game_scene.h"
#include "game/ui/crate_screens.h"

namespace lido::app {

namespace {

ImVec4 Ink(Color c) { return ImVec4(c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, c.A / 255.0f); }

// One card: a button for an owned expert (its profile opens), a grey box for one still to find.
void DrawCard(const CollectionExpertUI& card, PlayerCommands& commands, float width, Refusal& refusal) {
  const std::string name = card.Expert() != nullptr ? card.Expert()->Name : std::string();
  // The group makes the whole card one item, so SameLine in DrawCollection sets the next card
  // beside it, not beside its last line.
  ImGui::BeginGroup();
  // Cards still to find all have the button label "?", so the name as ID scope tells their buttons
  // apart.
  ImGui::PushID(name.c_str());
  if (card.Owned()) {
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.20f, 0.26f, 0.38f, 1.0f));
    if (ImGui::Button(name.c_str(), ImVec2(width, 24.0f))) {
      const CommandResult r = commands.Execute(CollectionCardAction{name});
      // A failure that carries a Notice leaves the refusal text as it was.
      if (!r.ok && !r.Notice) refusal.text = r.message;
    }
    ImGui::PopStyleColor();
    ImGui::TextColored(Ink(card.RarityColor()), "%s", card.RarityText().c_str());
    ImGui::SameLine();
    ImGui::TextDisabled("%s %s", card.LevelText().c_str(), card.CategoryText().c_str());
    if (card.FavouriteRoomShown()) ImGui::TextColored(Ink(card.FavouriteRoomColor()), "Loves %s", card.FavouriteRoomText().c_str());
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, Ink(card.FillColor()));
    ImGui::PushItemWidth(width);
    const float f = card.Fill();
    ImGui::ProgressBar(f, ImVec2(width, 16.0f), card.ProgressText().c_str());
    ImGui::PopItemWidth();
    ImGui::PopStyleColor();
  } else {
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.25f, 0.25f, 0.28f, 1.0f));
    ImGui::Button("?", ImVec2(width, 24.0f));
    ImGui::PopStyleColor();
    ImGui::TextColored(Ink(card.RarityColor()), "%s", card.RarityText().c_str());
  }
  ImGui::PopID();
  ImGui::EndGroup();
}

}  // namespace

void DrawCollection(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal) {
  const CollectionScreen& collection = scene.CrateUi().Collection;
  if (!collection.IsShown()) return;
  widgets::Place(area);
  ImGui::Begin("##collection", nullptr, widgets::Bar);
  ImGui::Text("Your experts: %s", collection.TotalText().c_str());
  ImGui::Separator();
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const int columns = 4;
  // Three gaps separate four cards: 824 pixels with a spacing of 8 give cards 200 wide.
  const float width = (ImGui::GetContentRegionAvail().x - spacing * (columns - 1)) / columns;
  ImGui::BeginChild("##arenas");
  for (const auto& container : collection.Containers()) {
    ImGui::Spacing();
    ImGui::Text("%s  %s", container->NameText().c_str(), container->CollectedText().c_str());
    int column = 0;
    for (const auto& card : container->Cards()) {
      // A hidden card takes no column, so the row closes up; a fifth shown card wraps to column 0
      // and starts a new line.
      if (!card->Shown) continue;
      if (column > 0) ImGui::SameLine();
      DrawCard(*card, commands, width, refusal);
      column = (column + 1) % columns;
    }
  }
  // ImGui wants EndChild and End whatever the matching Begin calls returned, so neither result is
  // checked.
  ImGui::EndChild();
  ImGui::End();
}

}  // namespace lido::app
