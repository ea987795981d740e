/*
 * Draws the shell's own windows over the game: the terms, the rating prompt and the settings.
 * DrawShellPanels is the way in and decides which of them appear: the terms stand alone, while the
 * rating and the settings can be up together. Texts are looked up by key in the shell's
 * localization each frame, and button presses call straight into the shell's objects. Those
 * objects hold the state, except for the open flag of the settings panel, which ImGui stores.
 */
#include "app/desktop/shell_panels.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "app/desktop/desktop_session.h"
#include "shell/device_services.h"
#include "shell/localization_manager.h"
#include "shell/rating.h"
#include "shell/shell.h"
#include "shell/terms_popup.h"

namespace lido::app {

namespace {

constexpr ImGuiWindowFlags PanelFlags =
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;

// Whether the settings panel is open lives in the interface's own state storage.
bool& SettingsOpen() { return *ImGui::GetStateStorage()->GetBoolRef(ImGui::GetID("lido.settings.open"), false); }

// Applies to the next window begun, so call it directly before Begin. In a width of 400, a window
// 340 wide starts at x = 30.
void Centre(float width, float height, float w, float h) {
  ImGui::SetNextWindowPos(ImVec2((width - w) / 2.0f, (height - h) / 2.0f), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(w, h), ImGuiCond_Always);
}

void DrawTerms(orbis::TermsPopup& terms, const orbis::LocalizationManager& text, float width, float height) {
  Centre(width, height, width * 0.85f, 220.0f);
  // Passing null leaves out the close cross, so the agree button is the only control here that
  // calls Agree.
  ImGui::Begin((text.GetLocalizedValue("terms_title") + "##terms").c_str(), nullptr, PanelFlags);
  ImGui::TextWrapped("%s", text.GetLocalizedValue("terms_text").c_str());
  if (ImGui::Button(text.GetLocalizedValue("terms_service").c_str())) terms.OpenTermsOfService();
  ImGui::SameLine();
  if (ImGui::Button(text.GetLocalizedValue("terms_privacy").c_str())) terms.OpenPrivacyPolicy();
  if (ImGui::Button(text.GetLocalizedValue("terms_agree").c_str(), ImVec2(-1, 0))) terms.Agree();
  ImGui::End();
}

// Shows one of the three panels, the main one taking precedence, then the store, then the
// feedback. The close button at the end belongs to whichever is up.
void DrawRating(orbis::RateGame& rate, const orbis::LocalizationManager& text, float width, float height) {
  Centre(width, height, width * 0.85f, 260.0f);
  ImGui::Begin((text.GetLocalizedValue("rate_title") + "##rate").c_str(), nullptr, PanelFlags);
  if (rate.MainPanel()) {
    ImGui::TextWrapped("%s", text.GetLocalizedValue("rate_text").c_str());
    for (int star = 1; star <= orbis::RateGame::StarCount; ++star) {
      if (star > 1) ImGui::SameLine();
      // Stars count from 1: with three filled, the first three show "*" and the rest "o". The
      // suffix after "##" is not displayed and keeps the IDs of equal symbols apart.
      const std::string label = std::string(star <= rate.FilledStars() ? "*" : "o") + "##star" + std::to_string(star);
      if (ImGui::Button(label.c_str(), ImVec2(36, 36))) rate.RateApplication(star);
    }
    ImGui::BeginDisabled(!rate.AcceptInteractable());
    if (ImGui::Button(text.GetLocalizedValue("rate_accept").c_str())) rate.AcceptRating();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button(text.GetLocalizedValue("rate_later").c_str())) rate.RateLater();
  } else if (rate.StorePanel()) {
    ImGui::TextWrapped("%s", text.GetLocalizedValue("rate_store_text").c_str());
    if (ImGui::Button(text.GetLocalizedValue("rate_store_button").c_str())) {
      rate.RateMarket();
      rate.CloseWindow(true);
    }
  } else if (rate.FeedbackPanel()) {
    ImGui::TextWrapped("%s", text.GetLocalizedValue("rate_feedback_text").c_str());
    // The input fields edit the rating object's own strings, so SendMail needs no arguments.
    ImGui::InputText(text.GetLocalizedValue("rate_feedback_mail").c_str(), &rate.Email);
    ImGui::InputTextMultiline(text.GetLocalizedValue("rate_feedback_message").c_str(), &rate.Message, ImVec2(-1, 80));
    if (ImGui::Button(text.GetLocalizedValue("rate_feedback_send").c_str())) rate.SendMail();
  }
  // Tells the rating object whether at least one star had been chosen when the window was closed.
  if (ImGui::Button(text.GetLocalizedValue("close").c_str())) rate.CloseWindow(rate.FilledStars() > 0);
  ImGui::End();
}

void DrawSettings(orbis::Shell& shell, float width, float height) {
  const orbis::LocalizationManager& text = shell.Localization();
  ImGui::SetNextWindowPos(ImVec2(width - 86.0f, height - 150.0f), ImGuiCond_Always);
  ImGui::Begin("##settingsButton", nullptr,
               PanelFlags | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoBackground);
  // The storage and the ID both belong to the current window, so this must be called between this
  // Begin and End to find the same flag each frame. The reference is used further down and holds
  // only until a new value is added to that storage.
  bool& open = SettingsOpen();
  if (ImGui::Button((text.GetLocalizedValue("settings_title") + "##open").c_str())) open = !open;
  ImGui::End();
  if (!open) return;
  Centre(width, height, width * 0.7f, 150.0f);
  // The cross clears the same flag that the settings button toggles, so no separate closing step
  // is needed.
  ImGui::Begin((text.GetLocalizedValue("settings_title") + "##settings").c_str(), &open, PanelFlags);
  // The checkbox edits a copy, and the setter runs only in the frame in which it is clicked.
  bool sounds = shell.Settings().Sounds();
  if (ImGui::Checkbox(text.GetLocalizedValue("settings_sound").c_str(), &sounds)) shell.Settings().Sounds(sounds);
  ImGui::TextUnformatted(text.GetLocalizedValue("settings_language").c_str());
  for (const char* language : {"EN", "CN"}) {
    ImGui::SameLine();
    if (ImGui::RadioButton(language, text.CurrentLanguage() == language)) shell.Localization().LoadLocalizedText(language);
  }
  ImGui::End();
}

}  // namespace

void DrawShellPanels(DesktopSession& session, float width, float height) {
  orbis::Shell* shell = session.Shell();
  if (shell == nullptr) return;
  // Reported ahead of the in-game check, so the timeout guard also learns of a held pointer
  // outside the game.
  if (orbis::ScreenTimeoutManager* guard = shell->ScreenTimeout()) guard->SetPointerHeld(ImGui::IsMouseDown(0));
  if (!session.InGame()) return;
  const orbis::LocalizationManager& text = shell->Localization();
  if (orbis::TermsPopup* terms = shell->Terms(); terms != nullptr && terms->IsShown()) {
    DrawTerms(*terms, text, width, height);
    // Until the terms are gone, neither the rating nor the settings button is drawn.
    return;
  }
  if (orbis::RateGame* rate = shell->Rating(); rate != nullptr && rate->PromptShown()) DrawRating(*rate, text, width, height);
  DrawSettings(*shell, width, height);
}

}  // namespace lido::app
