/*
 * Draws the three expert popups, which are slots, selection and profile, and the button that leads
 * to them from a room. DrawExpertScreens shows whichever the scene reports as showing, and each
 * popup reads its texts from the scene's screen object. Taps go through Run, which executes the
 * action at once and keeps a refusal for the caller. Button rectangles are stored in
 * ExpertControls right after the button is drawn and before its action runs, because the action
 * may change the screens.
 */
#include "app/desktop/experts_view.h"

#include <string>

#include "app/desktop/widgets.h"
#include "game/commands/player_commands.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/ui/room_expert_screens.h"
#include "game/ui/room_ui.h"

namespace lido::app {

namespace {

// Runs the tap's action; a refusal the prompter does not show goes to the refusal line.
void Run(PlayerCommands& commands, const PlayerAction& action, Refusal& refusal) {
  const CommandResult r = commands.Execute(action);
  // The text is written only on a refusal, so an earlier one from the same frame survives a later
  // successful tap.
  if (!r.ok && !r.Notice) refusal.text = r.message;
}

// Valid just after the widget in question: ImGui keeps the rectangle of the last item alone, in
// screen coordinates.
Box LastItem() {
  const ImVec2 a = ImGui::GetItemRectMin();
  const ImVec2 b = ImGui::GetItemRectMax();
  return Box{a.x, a.y, b.x - a.x, b.y - a.y};
}

const ImVec4 UnassignedColour(0.85f, 0.40f, 0.40f, 1.0f);  // red blended 30 % towards grey
const ImVec4 GoodColour(0.45f, 0.95f, 0.45f, 1.0f);

void DrawSlots(RoomExpertAssignment& panel, PlayerCommands& commands, Box area, Refusal& refusal, ExpertControls& controls) {
  widgets::PlaceCentred(area, 460.0f);
  // The part from ### on is the window's identity, so a different room title does not make it a
  // new window.
  ImGui::Begin((panel.TitleText() + " - experts###expertslots").c_str(), nullptr, widgets::Popup);
  // The position in the list is also the slot number sent with ExpertAddAction and the key in
  // addButtons, so it must advance for empty and filled slots alike.
  int i = 0;
  for (const ExpertSlot& slot : panel.Slots()) {
    ImGui::PushID(i);
    if (slot.Empty()) {
      ImGui::TextDisabled("Empty slot");
      // Leaves 40 units at the right for Add; the filled row below leaves 110, as it has two
      // buttons to fit.
      ImGui::SameLine(ImGui::GetContentRegionAvail().x - 40.0f);
      const bool add = ImGui::Button("Add");
      controls.addButtons[i] = LastItem();
      if (add) Run(commands, ExpertAddAction{i}, refusal);
    } else {
      ImGui::TextUnformatted(slot.Expert.c_str());
      ImGui::SameLine();
      if (slot.Favourite)
        ImGui::TextColored(GoodColour, "%s", slot.BoostText.c_str());
      else
        ImGui::TextUnformatted(slot.BoostText.c_str());
      ImGui::SameLine(ImGui::GetContentRegionAvail().x - 110.0f);
      if (ImGui::Button("Profile")) Run(commands, ExpertProfileAction{slot.Expert}, refusal);
      ImGui::SameLine();
      if (ImGui::Button("Remove")) Run(commands, RemoveExpertAction{slot.Expert}, refusal);
    }
    ImGui::PopID();
    ++i;
  }
  if (panel.CloseButtonOf().Shown) {
    ImGui::Separator();
    // The game decides separately whether Close is there and whether it can be pressed: hidden
    // means no button, not interactable is passed on to the widget.
    const bool close = widgets::Button("Close", panel.CloseButtonOf().Interactable, ImVec2(-1.0f, 26.0f));
    controls.closeButton = LastItem();
    if (close) Run(commands, ExpertCloseAction{}, refusal);
  }
  ImGui::End();
}

void DrawSelection(RoomExpertSelection& list, PlayerCommands& commands, Box area, Refusal& refusal, ExpertControls& controls) {
  widgets::PlaceCentred(area, 420.0f);
  ImGui::Begin("Choose an expert###expertselection", nullptr, widgets::Popup);
  if (list.Items().empty()) ImGui::TextDisabled("No expert fits this floor");
  int i = 0;
  for (const SelectionItem& item : list.Items()) {
    ImGui::PushID(i++);
    const std::string label = (item.Unassigned ? "+ " : "<> ") + item.Expert;
    const bool pick = ImGui::Button(label.c_str());
    // Keyed by expert and not by row, so a button can be found whatever the order of the list.
    controls.pickButtons[item.Expert] = LastItem();
    if (pick) {
      // The list closes with the tap: the item is gone after it.
      Run(commands, ExpertPickAction{item.Expert}, refusal);
      // Leaving the loop skips the pop at its end, so the id is popped here; the stack must be
      // balanced before End.
      ImGui::PopID();
      break;
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(item.BoostText.c_str());
    ImGui::SameLine();
    if (item.Unassigned)
      ImGui::TextColored(UnassignedColour, "%s", item.PlacementText.c_str());
    else
      ImGui::TextUnformatted(item.PlacementText.c_str());
    ImGui::PopID();
  }
  if (list.CloseButtonOf().Shown) {
    ImGui::Separator();
    const bool close = widgets::Button("Close", list.CloseButtonOf().Interactable, ImVec2(-1.0f, 26.0f));
    controls.closeButton = LastItem();
    if (close) Run(commands, ExpertCloseAction{}, refusal);
  }
  ImGui::End();
}

void DrawProfile(ExpertProfile& profile, PlayerCommands& commands, Box area, Refusal& refusal, ExpertControls& controls) {
  widgets::PlaceCentred(area, 380.0f);
  ImGui::Begin((profile.NameText() + "###expertprofile").c_str(), nullptr, widgets::Popup);
  ImGui::Text("%s   %s", profile.LevelText().c_str(), profile.ProgressText().c_str());
  const ExpertBoostLines lines = profile.Boosts();
  // An empty current boost hides the whole block, including the favourite room lines, even if
  // those are marked as shown.
  if (!lines.Current.empty()) {
    ImGui::Text("Now: %s", lines.Current.c_str());
    ImGui::Text("Next: %s", lines.Next.c_str());
    if (lines.FavouriteShown) {
      ImGui::TextColored(GoodColour, "Favourite room now: %s", lines.FavouriteCurrent.c_str());
      ImGui::TextColored(GoodColour, "Favourite room next: %s", lines.FavouriteNext.c_str());
    }
  }
  // The quote separates showing from affording or allowing: ButtonShown decides whether the button
  // is drawn, Available how it is drawn.
  const expert_rules::UpgradeQuote quote = profile.UpgradeQuote();
  if (quote.ButtonShown) {
    ImGui::Separator();
    const std::string label = "Upgrade for " + profile.PriceText() + " juice";
    const bool upgrade = widgets::Button(label.c_str(), quote.Available(), ImVec2(-1.0f, 28.0f));
    controls.upgradeButton = LastItem();
    if (upgrade) Run(commands, ExpertUpgradeTapAction{}, refusal);
  }
  if (profile.CloseButtonOf().Shown) {
    const bool close = widgets::Button("Close", profile.CloseButtonOf().Interactable, ImVec2(-1.0f, 26.0f));
    controls.closeButton = LastItem();
    if (close) Run(commands, ExpertCloseAction{}, refusal);
  }
  ImGui::End();
}

}  // namespace

void DrawExpertButton(GameScene& scene, PlayerCommands& commands, int floor, Refusal& refusal, ExpertControls& controls) {
  // The room's overlay decides whether experts are offered. A floor without an overlay, or with
  // its expert button hidden, draws nothing and records no rectangle.
  RoomUI* overlay = scene.RoomUIOf(scene.Ship().GetRoomInFloor(floor));
  if (overlay == nullptr || !overlay->ExpertButton().Shown) return;
  const bool open = ImGui::Button("Experts");
  controls.expertButton = LastItem();
  if (open) Run(commands, ExpertSlotsAction{floor}, refusal);
}

void DrawExpertScreens(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal, ExpertControls& controls) {
  ExpertScreens& screens = scene.Experts();
  // The tests are independent, so several popups can be drawn in one frame. Each test is made just
  // before its popup, so a tap in an earlier one already counts for those after it. All share one
  // closeButton, so the rectangle left at the end belongs to the last popup that drew a Close
  // button.
  if (screens.Assignment.IsShowing()) DrawSlots(screens.Assignment, commands, area, refusal, controls);
  if (screens.Selection.IsShowing()) DrawSelection(screens.Selection, commands, area, refusal, controls);
  if (screens.Profile.IsShowing()) DrawProfile(screens.Profile, commands, area, refusal, controls);
}

}  // namespace lido::app
