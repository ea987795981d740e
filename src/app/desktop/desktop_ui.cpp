/*
 * Draws one immediate-mode frame of the desktop interface and turns clicks into game commands in
 * the same pass. Draw picks the start screen or the game layout, splits the window into top bar,
 * middle, bottom bar and tab bar, and hands those boxes to the view functions. State comes from
 * the scene; taps mostly go through PlayerCommands. A refusal without a notice travels back as
 * text to Refuse, which DrawRefusal shows for a short time. The drawing functions also record
 * button rectangles, so the records are emptied before drawing and the tutorial hand comes after
 * the game views.
 */
#include "app/desktop/desktop_ui.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "app/desktop/currency_view.h"
#include "game/tutorial/tutorial_manager.h"
#include "app/desktop/desktop_session.h"
#include "app/desktop/shell_panels.h"
#include "app/desktop/labels.h"
#include "app/desktop/screens_view.h"
#include "app/desktop/crates_views.h"
#include "game/commands/player_commands.h"
#include "game/rewards/reward_manager.h"
#include "game/rewards/crate_opening.h"
#include "game/cruises/cruise_controller.h"
#include "game/cruises/port_controller.h"
#include "game/data/enums.h"
#include "game/data/meta_model.h"
#include "game/progression/cruise_progression.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/i_upgradeable.h"
#include "game/ui/message_prompter.h"
#include "game/ui/pp_popup.h"
#include "game/ui/room_profile.h"
#include "game/ui/scene_screens.h"

namespace lido::app {

namespace {

// Bars have no title, cannot be moved and leave nothing in the ImGui settings file.
// NoBringToFrontOnFocus matters most: without it a click on a bar would raise it above an open
// popup.
constexpr ImGuiWindowFlags BarFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                      ImGuiWindowFlags_NoFocusOnAppearing;
// Popups keep their title bar but cannot be dragged, resized or collapsed. The close cross depends
// on Begin getting a bool pointer, which here just the room panel passes.
constexpr ImGuiWindowFlags PopupFlags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings;

const ImVec4 CoinInk{1.0f, 0.84f, 0.30f, 1.0f};
const ImVec4 GoodButton{0.16f, 0.55f, 0.25f, 1.0f};
const ImVec4 DimButton{0.42f, 0.42f, 0.48f, 1.0f};

void Place(Box area) {
  ImGui::SetNextWindowPos(ImVec2(area.x, area.y));
  ImGui::SetNextWindowSize(ImVec2(area.w, area.h));
}

// A centred popup of that width; its height follows its content.
void PlaceCentred(Box area, float width) {
  // The pivot of 0.5, 0.5 puts the window's middle, not its corner, on the centre of the area, so
  // centring works before the height is known.
  ImGui::SetNextWindowPos(ImVec2(area.x + area.w / 2.0f, area.y + area.h / 2.0f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // A height of 0 asks ImGui to fit the content. The width leaves 8 units on either side in a
  // narrow area: 380 asked for in an area 360 wide gives 344.
  ImGui::SetNextWindowSize(ImVec2(std::min(width, area.w - 16.0f), 0.0f));
}

// A button drawn green when the game says it can act and grey when not; it stays clickable either
// way, since the game answers a tap on an unavailable button itself.
bool GameButton(const char* label, bool available, ImVec2 size = ImVec2(0, 0)) {
  // The pop must follow the button directly, or the colour would leak into later widgets and the
  // style stack would end unbalanced.
  ImGui::PushStyleColor(ImGuiCol_Button, available ? GoodButton : DimButton);
  const bool clicked = ImGui::Button(label, size);
  ImGui::PopStyleColor();
  return clicked;
}

void ProgressLine(float fill, const std::string& overlay, float height = 18.0f) {
  // A NaN or infinite fill becomes 0 first, because std::clamp would hand a NaN straight through.
  // Other values are held to 0..1, so 1.3 draws a full bar.
  const float f = std::isfinite(fill) ? std::clamp(fill, 0.0f, 1.0f) : 0.0f;
  ImGui::ProgressBar(f, ImVec2(-1.0f, height), overlay.c_str());
}

}  // namespace

void DesktopUi::Refuse(const std::string& text) {
  // Empty text means nothing was refused. Ignoring it lets callers forward their Refusal after
  // each view without wiping a line that is still on screen.
  if (text.empty()) return;
  refusal_ = text;
  // A new refusal replaces the old one and starts the time afresh; two in one frame leave just the
  // later one.
  refusalUntil_ = ImGui::GetTime() + RefusalSeconds;
}

void DesktopUi::Draw(float width, float height, Canvas& canvas) {
  const Box screen{0, 0, width, height};
  // The same height as the middle box below: the window less 40 + 118 + 40, so 800 gives 602. The
  // floor of 0 covers windows lower than 198. It is set even on the start screen, so the size is
  // known before the next game scene needs it.
  session_.SetShipScreen(width, std::max(0.0f, height - TopBarHeight - BottomBarHeight - TabBarHeight));
  // Spots from the last frame must go before anything is drawn, or the hand could point at a
  // button that is no longer there.
  spots_->Clear();
  GameScene* scene = session_.Scene();
  // Both are needed below; without either one the start screen is drawn, as before the game scene
  // is up.
  if (scene == nullptr || session_.Commands() == nullptr) {
    DrawStart(width, height, canvas);
  } else {
    PlayerCommands& commands = *session_.Commands();
    const Box top{0, 0, width, TopBarHeight};
    const Box tabs{0, height - TabBarHeight, width, TabBarHeight};
    const Box bottom{0, height - TabBarHeight - BottomBarHeight, width, BottomBarHeight};
    // In a window 800 high the middle runs from 40 to 642, the bottom bar from there to 760 and
    // the tab bar from 760 to 800.
    const Box middle{0, TopBarHeight, width, std::max(0.0f, height - TopBarHeight - BottomBarHeight - TabBarHeight)};
    const SceneScreens& screens = scene->Screens();
    // Read once, so a tap later in this frame that changes the screen does not alter which of the
    // screens chosen by this value are drawn until the next frame. The map and tab flags are read
    // afresh at each test.
    const ScreenStates shown = screens.Screens.CurrentState();
    // The recorded rectangles describe this frame alone, so they are emptied before the views fill
    // them again.
    sailing_.Clear();
    experts_.Clear();
    Refusal fromScreens;
    // The map covers whatever screen is under it; the ship is drawn only on its tab.
    if (screens.Map.IsShown())
      DrawMapScreen(*scene, commands, middle, canvas, fromScreens, spots_.get());
    else if (screens.Tabs.ShipViewActive())
      ship_.Draw(*scene, commands, middle, canvas, fromScreens, spots_.get());
    else if (shown == ScreenStates::Collection)
      DrawCollection(*scene, commands, middle, fromScreens);
    // The tutorial's first stages hide the currency bar and the tab bar.
    if (scene->Tutorial().BasicInterfaceShown()) DrawCurrencyBar(*scene, commands, top, fromScreens);
    DrawCurrencyEffects(*scene, ship_);
    DrawBottomBar(*scene, commands, bottom);
    if (screens.Tabs.BarShown) DrawTabBar(*scene, commands, tabs, fromScreens, spots_.get());
    DrawRoomPanel(*scene, commands, screen);
    DrawExpertScreens(*scene, commands, screen, fromScreens, experts_);
    // The map lies over the port screen, so an open map counts as the port being off screen.
    const bool portOnScreen = shown == ScreenStates::Port && !screens.Map.IsShown();
    // The port controller is brought in line with what is on screen. Testing IsShown first means
    // Show and Hide run on a change and not in each frame.
    if (portOnScreen && !scene->Port().IsShown()) scene->Port().Show();
    if (!portOnScreen && scene->Port().IsShown()) scene->Port().Hide();
    if (portOnScreen) DrawPort(*scene, commands, middle);
    DrawCrateOpening(*scene, commands, screen, fromScreens);
    if (shown == ScreenStates::Store && !screens.Map.IsShown()) DrawStore(*scene, commands, middle, fromScreens, store_);
    // The catalog gets its own Refusal, passed on before the shared one. If both carry text in one
    // frame, the shared one is shown, since the later Refuse call wins.
    Refusal fromCatalog;
    DrawCatalog(*scene, commands, screen, fromCatalog, sailing_);
    Refuse(fromCatalog.text);
    // One centred popup at a time: the earnings first, then how the cruise went.
    if (scene->Offline().IsPopupShown())
      DrawOffline(*scene, commands, screen);
    else
      DrawCompletion(*scene, commands, screen, fromScreens);
    Refuse(fromScreens.text);
    video_.Draw(*scene, commands, screen);
    DrawMessage(*scene, {0, TopBarHeight, width, 34.0f});
    DrawRefusal({0, TopBarHeight + 36.0f, width, 30.0f});
    // Comes last among the game views because it needs the spots they recorded in this frame.
    DrawHand(*scene);
  }
  DrawShellPanels(session_, width, height);
  // The foreground list is painted over every ImGui window, so the shade and the word cover bars
  // and popups alike, on the start screen too.
  if (session_.Paused()) {
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(width, height), IM_COL32(0, 0, 0, 120));
    const char* text = "Paused";
    const ImVec2 size = ImGui::CalcTextSize(text);
    ImGui::GetForegroundDrawList()->AddText(ImVec2((width - size.x) / 2.0f, (height - size.y) / 2.0f),
                                            IM_COL32(255, 255, 255, 255), text);
  }
}

void DesktopUi::DrawStart(float width, float height, Canvas& canvas) {
  // The backdrop is given in fractions of the window, so it scales with it. The bands meet
  // exactly: 0.38 to 0.45, 0.45 to 0.55, and 0.55 to the lower edge.
  canvas.Fill({0, height * 0.55f, width, height * 0.45f}, {24, 92, 150, 255});
  canvas.Fill({width * 0.2f, height * 0.45f, width * 0.6f, height * 0.1f}, {236, 238, 244, 255});
  canvas.Fill({width * 0.3f, height * 0.38f, width * 0.4f, height * 0.07f}, {242, 204, 96, 255});
  // The background list lies behind the windows, so the consent popup covers the titles where they
  // overlap.
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  const char* title = "LIDO";
  // Measured at 48, the size it is drawn in. CalcTextSize would measure at the current font size
  // and put the title off centre.
  const ImVec2 ts = ImGui::GetFont()->CalcTextSizeA(48.0f, FLT_MAX, 0.0f, title);
  dl->AddText(nullptr, 48.0f, ImVec2((width - ts.x) / 2.0f, height * 0.18f), IM_COL32(250, 250, 255, 255), title);
  const char* sub = "cruise ship tycoon";
  const ImVec2 ss = ImGui::CalcTextSize(sub);
  dl->AddText(ImVec2((width - ss.x) / 2.0f, height * 0.18f + 60.0f), IM_COL32(200, 220, 240, 255), sub);

  PPPopup* popup = session_.Popup();
  // The popup has no close cross, so Accept is the one way on that it offers. Without an active
  // popup the loading text is shown instead.
  if (popup != nullptr && popup->IsActive()) {
    PlaceCentred({0, 0, width, height}, 380.0f);
    ImGui::Begin("Before you sail", nullptr, PopupFlags);
    ImGui::TextWrapped("We care about your privacy. By playing you agree to our Terms of Service and our Privacy Policy.");
    ImGui::Spacing();
    // The address goes in as an argument, not as the format, since a percent sign in it would
    // otherwise be read as a format code.
    ImGui::TextDisabled("%s", popup->TermsUrl.c_str());
    ImGui::TextDisabled("%s", popup->PolicyUrl.c_str());
    ImGui::Spacing();
    if (GameButton("Accept", true, ImVec2(-1.0f, 32.0f))) session_.AcceptPrivacy();
    ImGui::End();
  } else {
    const char* loading = "Boarding...";
    const ImVec2 ls = ImGui::CalcTextSize(loading);
    dl->AddText(ImVec2((width - ls.x) / 2.0f, height * 0.75f), IM_COL32(240, 240, 250, 255), loading);
  }
}

void DesktopUi::DrawMessage(GameScene& scene, Box area) {
  const MessagePrompter& prompter = scene.Prompter();
  if (!prompter.IsShown()) return;
  const PrompterColor c = prompter.ShownColor();
  Place(area);
  // The prompter chooses the colour, but the opacity is raised to at least 0.85 so the text stays
  // readable over the ship.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(c.R, c.G, c.B, std::max(0.85f, c.A)));
  // NoInputs lets clicks pass through the strip to whatever lies beneath it.
  ImGui::Begin("##message", nullptr, BarFlags | ImGuiWindowFlags_NoInputs);
  const ImVec2 size = ImGui::CalcTextSize(prompter.ShownText().c_str());
  ImGui::SetCursorPos(ImVec2((area.w - size.x) / 2.0f, (area.h - size.y) / 2.0f));
  ImGui::TextUnformatted(prompter.ShownText().c_str());
  ImGui::End();
  ImGui::PopStyleColor();
}

void DesktopUi::DrawRefusal(Box area) {
  // The text is dropped once its time is over, so later frames stop at the empty test.
  if (refusal_.empty() || ImGui::GetTime() >= refusalUntil_) {
    refusal_.clear();
    return;
  }
  Place(area);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.15f, 0.15f, 0.2f, 0.9f));
  ImGui::Begin("##refusal", nullptr, BarFlags | ImGuiWindowFlags_NoInputs);
  const ImVec2 size = ImGui::CalcTextSize(refusal_.c_str());
  // Text wider than the strip would get a negative position and lose its beginning; it starts 4
  // units in instead.
  ImGui::SetCursorPos(ImVec2(std::max(4.0f, (area.w - size.x) / 2.0f), (area.h - size.y) / 2.0f));
  ImGui::TextUnformatted(refusal_.c_str());
  ImGui::End();
  ImGui::PopStyleColor();
}

void DesktopUi::DrawBottomBar(GameScene& scene, PlayerCommands& commands, Box area) {
  PlayerProgress& p = scene.Progress();
  const CruiseController& cruises = scene.Cruises();
  Place(area);
  ImGui::Begin("##bottom", nullptr, BarFlags);

  const auto cruise = cruises.CurrentCruise();
  if (cruise != nullptr) {
    // The name from the cruise data is preferred; the one stored with the running cruise serves
    // when there is no such data.
    const std::string destination = cruises.CurrentCruiseData() != nullptr ? cruises.CurrentCruiseData()->CruiseName
                                                                           : cruise->DestinationName;
    ImGui::Text("Cruising to %s", destination.c_str());
    ImGui::SameLine(area.w - 120.0f);
    ImGui::Text("%s left", TimeLeft(cruises.SecondsLeft()).c_str());
    const float requirement = cruise->HappinessRequirement;
    // A requirement of 0 or less would make the division meaningless, so the bar stays empty.
    // Otherwise 30 gathered of 120 fills 0.25.
    const float fill = requirement > 0.0f ? cruise->HappinessGathered / requirement : 0.0f;
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, ImVec4(0.94f, 0.45f, 0.70f, 1.0f));
    ProgressLine(fill, "Happiness " + Amount(cruise->HappinessGathered) + " / " + Amount(requirement));
    ImGui::PopStyleColor();
  } else {
    const auto ship = p.GetSelectedShipProgress();
    // No current cruise does not yet mean that the ship is in port: while it still holds a cruise
    // progression it is shown as arriving and no destination is offered.
    const bool holding = ship != nullptr && ship->CurrentCruiseProgression != nullptr;
    ImGui::TextUnformatted(holding ? "The ship is arriving..." : "The ship is in port: the decks earn only at sea.");
    // The holding test comes first, so an arriving ship gets neither the query nor the button. The
    // query just picks the colour; a click on the grey button is still executed, to get the game's
    // answer.
    if (!holding && GameButton("Choose a destination", commands.Query(OpenMapAction{p.SelectedShip}).ok,
                               ImVec2(-1.0f, 26.0f))) {
      const CommandResult r = commands.Execute(OpenMapAction{p.SelectedShip});
      // A result with a Notice has already been told to the player by the prompter, so repeating
      // it here would show it twice.
      if (!r.ok && !r.Notice) Refuse(r.message);
    }
  }

  ImGui::Spacing();
  // Three equal columns with two gaps: 464 available and a spacing of 8 give (464 - 16) / 3, about
  // 149 each. The third column holds the ship number.
  const float third = (ImGui::GetContentRegionAvail().x - 2.0f * ImGui::GetStyle().ItemSpacing.x) / 3.0f;
  Refusal fromCrates;
  DrawCratesButton(scene, commands, ImVec2(third, 28.0f), fromCrates);
  Refuse(fromCrates.text);
  ImGui::SameLine();
  const bool portTapped = ImGui::Button("Port", ImVec2(third, 28.0f));
  // ImGui reports the rectangle of the last item, so it is read before another widget is drawn.
  sailing_.portButton = Box{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y,
                            ImGui::GetItemRectSize().x, ImGui::GetItemRectSize().y};
  if (portTapped) {
    const CommandResult r = commands.Execute(TabAction{MainTabTypes::Port});
    // A refused tap is left unmentioned when the port tab is already the current one, as there is
    // nothing to tell the player.
    if (!r.ok && !r.Notice && scene.Screens().Tabs.CurrentTab() != MainTabTypes::Port) Refuse(r.message);
  }
  ImGui::SameLine();
  ImGui::TextDisabled("Ship %d", p.SelectedShip);
  // Called before End, so whatever it draws without a window of its own lands in the bottom bar.
  DrawTutorial(scene, commands);
  ImGui::End();
}

void DesktopUi::DrawRoomPanel(GameScene& scene, PlayerCommands& commands, Box area) {
  RoomProfile& panel = scene.Profile();
  if (!panel.IsShown()) return;
  const float h = std::min(360.0f, area.h - TopBarHeight);
  // Anchored to the lower edge with a margin of 6, and at most 360 high, so the panel grows
  // upwards.
  ImGui::SetNextWindowPos(ImVec2(area.x + 6.0f, area.y + area.h - h - 6.0f));
  ImGui::SetNextWindowSize(ImVec2(area.w - 12.0f, h));
  const bool elevator = panel.Target() != nullptr && panel.Target()->GetRoomCategory() == RoomCategory::Elevator;
  const std::string name = elevator ? std::string("Elevator") : (panel.NameText().empty() ? "Deck" : panel.NameText());
  // ImGui takes the window's identity from the part starting at ###. The title can change with
  // room and floor while it stays the same window.
  const std::string title = name + " - floor " + std::to_string(panel.TargetFloor()) + "###roompanel";
  bool open = true;
  ImGui::Begin(title.c_str(), &open, PopupFlags);
  if (panel.InfoAreaShown() && !panel.ServiceNameText().empty())
    ImGui::Text("%s: %s", panel.ServiceNameText().c_str(), OneLine(panel.ServiceValueText()).c_str());

  // The level bar between the milestones, with the levels the chosen power would add.
  if (panel.MilestoneTextsShown()) {
    ImGui::TextUnformatted(panel.MilestoneLowText().c_str());
    // Moves the second text right by the free width less its own width, so it ends near the right
    // edge.
    ImGui::SameLine(ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(panel.MilestoneHighText().c_str()).x);
    ImGui::TextUnformatted(panel.MilestoneHighText().c_str());
  }
  // Position and width are taken before the bar is drawn, because drawing it moves the cursor on
  // to the next line.
  const ImVec2 barPos = ImGui::GetCursorScreenPos();
  const float barW = ImGui::GetContentRegionAvail().x;
  ProgressLine(panel.LevelFill(), OneLine(panel.BarMiddleText()));
  // Cleaned in the same way as in ProgressLine. The tint starts at the bar's left edge and must
  // keep its default height of 18: with a width of 400, 0.75 tints 300.
  const float expected = std::isfinite(panel.ExpectedUpgradeFill()) ? std::clamp(panel.ExpectedUpgradeFill(), 0.0f, 1.0f) : 0.0f;
  if (expected > 0.0f)
    ImGui::GetWindowDrawList()->AddRectFilled(barPos, ImVec2(barPos.x + barW * expected, barPos.y + 18.0f),
                                              IM_COL32(120, 220, 120, 70));

  ImGui::Separator();
  // EndTable may be called only when BeginTable returned true, hence its place inside the block.
  if (ImGui::BeginTable("##rows", 3, ImGuiTableFlags_SizingStretchProp)) {
    for (const UpgradeParameterBar& row : panel.ParameterRows()) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(row.NameText.c_str());
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(OneLine(row.CurrentValueText).c_str());
      ImGui::TableNextColumn();
      if (!row.ChangeText.empty()) ImGui::TextColored(ImVec4(0.45f, 0.95f, 0.45f, 1.0f), "%s", OneLine(row.ChangeText).c_str());
    }
    ImGui::EndTable();
  }

  // The elevator is not tied to one floor's room, so it gets no expert button.
  if (!elevator) {
    Refusal fromExperts;
    DrawExpertButton(scene, commands, panel.TargetFloor(), fromExperts, experts_);
    Refuse(fromExperts.text);
  }

  if (panel.HappinessEventsContainerShown()) {
    Refusal fromBars;
    DrawEventBars(scene, commands, fromBars, sailing_);
    Refuse(fromBars.text);
  }

  if (panel.BottomPanelShown() && panel.UpgradeObjectsShown()) {
    ImGui::Separator();
    if (panel.PowerButtonsContainerShown()) {
      constexpr std::array<UpgradePower, 4> powers{UpgradePower::x1, UpgradePower::x10, UpgradePower::x50, UpgradePower::MAX};
      const float quarter = (ImGui::GetContentRegionAvail().x - 3.0f * ImGui::GetStyle().ItemSpacing.x) / 4.0f;
      for (std::size_t i = 0; i < powers.size(); ++i) {
        AvailabilityButton& button = panel.PowerButton(powers[i]);
        if (!button.Shown) continue;
        if (i > 0) ImGui::SameLine();
        const bool selected = panel.CurrentPower() == powers[i];
        ImGui::PushStyleColor(ImGuiCol_Button, selected ? ImVec4(0.85f, 0.55f, 0.15f, 1.0f)
                                                        : (button.IsAvailable() ? ImVec4(0.26f, 0.40f, 0.62f, 1.0f) : DimButton));
        const std::string label = std::string(UpgradeAction::PowerName(powers[i]));
        // The power is a choice of the panel and not a game action, so it bypasses the commands.
        // The upgrade below reads CurrentPower again and so uses a choice made in this same frame.
        if (ImGui::Button(label.c_str(), ImVec2(quarter, 26.0f))) panel.SelectPower(powers[i]);
        ImGui::PopStyleColor();
      }
    }
    AvailabilityButton& upgrade = panel.GetUpgradeButton();
    if (upgrade.Shown) {
      const std::string label = "Upgrade: " + OneLine(panel.PriceText()) + " coins";
      const bool tapped = GameButton(label.c_str(), upgrade.IsAvailable(), ImVec2(-1.0f, 34.0f));
      // The spot is stored straight after the button while its rectangle is still the last item,
      // and before the command runs.
      spots_->Put(HintKind::UpgradeButton, 0, {ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y,
                                               ImGui::GetItemRectSize().x, ImGui::GetItemRectSize().y});
      if (tapped) {
        // An elevator upgrade carries the fixed floor 1 in place of the panel's floor.
        const UpgradeTarget target{elevator, elevator ? 1 : panel.TargetFloor()};
        const CommandResult r = commands.Execute(UpgradeAction{target, panel.CurrentPower()});
        if (!r.ok && !r.Notice) Refuse(r.message);
      }
    }
  }
  ImGui::End();
  // The cross clears the flag during Begin, but the panel is closed after End, so the whole frame
  // is drawn from an open panel.
  if (!open) panel.Close();
}

void DesktopUi::DrawPort(GameScene& scene, PlayerCommands& commands, Box area) {
  PlaceCentred(area, 380.0f);
  ImGui::Begin("Port: your fleet", nullptr, PopupFlags);
  Refusal fromSlots;
  // A slot's cruise button opens the map for its ship, through the screens.
  DrawPortSlots(scene, commands, fromSlots, sailing_);
  Refuse(fromSlots.text);
  ImGui::End();
}

void DesktopUi::DrawOffline(GameScene& scene, PlayerCommands& commands, Box area) {
  const OfflineManager& offline = scene.Offline();
  // Draw has made the same test to choose between the two popups; here it keeps the function
  // correct for a call from elsewhere.
  if (!offline.IsPopupShown()) return;
  PlaceCentred(area, 340.0f);
  ImGui::Begin("While you were away", nullptr, PopupFlags);
  ImGui::TextWrapped("Your fleet earned coins while you were away.");
  ImGui::TextColored(CoinInk, "%s coins", OneLine(offline.AmountText()).c_str());
  ImGui::Spacing();
  // Runs while the popup is being laid out; the popup's state is next asked in the following
  // frame.
  if (GameButton("Collect", true, ImVec2(-1.0f, 32.0f))) commands.Execute(CollectOfflineAction{});
  Refusal fromVideo;
  DrawOfflineVideoButton(commands, fromVideo);
  Refuse(fromVideo.text);
  ImGui::End();
}

}  // namespace lido::app
