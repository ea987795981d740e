/*
 * Draws the currency bar and the coin amounts that float over the floors. The bar reads the
 * scene's displays and sends plus and mute clicks as commands. The effects pass drains the
 * presentation queue into the scene's floating labels, then places each label by the floor box the
 * ship view gives, so the ship must be laid out first.
 */
#include "app/desktop/currency_view.h"

#include <algorithm>
#include <string>

#include "app/desktop/labels.h"
#include "app/desktop/widgets.h"
#include "game/commands/player_commands.h"
#include "game/scene/game_scene.h"
#include "game/shared/presentation_queue.h"
#include "game/ui/scene_currency.h"

namespace lido::app {

namespace {

const ImVec4 CoinInk{1.0f, 0.84f, 0.30f, 1.0f};
const ImVec4 GemInk{0.45f, 0.85f, 1.0f, 1.0f};
const ImVec4 JuiceInk{0.70f, 1.0f, 0.55f, 1.0f};

// The font scale applies to the whole window from here on, so it is put back to 1 before the next
// item.
void Figure(const ImVec4& ink, const std::string& text, float scale) {
  ImGui::SetWindowFontScale(scale);
  ImGui::TextColored(ink, "%s", text.c_str());
  ImGui::SetWindowFontScale(1.0f);
  ImGui::SameLine();
}

// The three buttons all show "+"; the part of the id after ## is what lets ImGui tell them apart.
void Plus(const char* id, CurrencyTypes currency, PlayerCommands& commands, Refusal& refusal) {
  if (ImGui::SmallButton(id)) {
    const CommandResult r = commands.Execute(PlusAction{currency});
    if (!r.ok && !r.Notice) refusal.text = r.message;
  }
}

// "Floor 3 Safe" floats over floor 3.
int FloorOf(const std::string& holder) {
  // Searching backwards from position 0 tests the prefix alone. "Floor 3 Safe" leaves "3 Safe",
  // which stoi reads as 3; text without a number, or one too large, throws and gives -1.
  if (holder.rfind("Floor ", 0) != 0) return -1;
  try {
    return std::stoi(holder.substr(6));
  } catch (...) {
    return -1;
  }
}

}  // namespace

void DrawCurrencyBar(GameScene& scene, PlayerCommands& commands, Box area, Refusal& refusal) {
  SceneCurrency& currency = scene.Currency();
  const CurrencyDisplay& bar = currency.Display;
  widgets::Place(area);
  ImGui::Begin("##top", nullptr, widgets::Bar);
  ImGui::SetCursorPosY(10.0f);
  // An area 450 wide gives columns of 90, so gems start at 117, juice at 207, the level at 297 and
  // sound at 387.
  const float column = area.w / 5.0f;
  ImGui::TextColored(CoinInk, "Coins");
  ImGui::SameLine();
  Figure(CoinInk, OneLine(bar.CoinsText()), bar.CoinScaler().Scale());
  Plus("+##coins", CurrencyTypes::Coins, commands, refusal);
  ImGui::SameLine(column * 1.3f);
  ImGui::TextColored(GemInk, "Gems %s", bar.GemsText().c_str());
  ImGui::SameLine();
  Plus("+##gems", CurrencyTypes::Gems, commands, refusal);
  ImGui::SameLine(column * 2.3f);
  ImGui::TextColored(JuiceInk, "Juice %s", OneLine(bar.ScienceText()).c_str());
  ImGui::SameLine();
  Plus("+##juice", CurrencyTypes::Science, commands, refusal);
  ImGui::SameLine(column * 3.3f);
  const ExperienceLevelDisplay& level = currency.Level;
  ImGui::SetWindowFontScale(level.Star().Scale());
  ImGui::Text("* %s", level.LevelText().c_str());
  ImGui::SetWindowFontScale(1.0f);
  ImGui::SameLine();
  ImGui::ProgressBar(level.Fill(), ImVec2(column * 0.5f, 14.0f), "");
  ImGui::SameLine(column * 4.3f);
  const bool on = currency.SoundButton.SoundOn();
  if (ImGui::SmallButton(on ? "Sound on" : "Muted")) {
    // Passing the current state makes this a toggle: sound that is on gets muted.
    const CommandResult r = commands.Execute(MuteAction{on});
    if (!r.ok && !r.Notice) refusal.text = r.message;
  }
  // No audio device is needed: the sound the game chose last is shown instead.
  if (const auto& played = currency.Sounds.LastPlayed(); played && ImGui::IsItemHovered())
    ImGui::SetTooltip("last sound: %s:%s (pitch %.2f)", played->Source.c_str(), played->Clip.c_str(), played->Pitch);
  ImGui::End();
}

void DrawCurrencyEffects(GameScene& scene, const ShipView& ship) {
  PresentationQueue& queue = scene.Presentation();
  queue.SetEnabled(true);
  FloatingCoinTexts& floating = scene.Currency().Floating;
  for (const PresentationEvent& e : queue.Drain()) floating.Present(e);
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  int stacked = 0;
  for (const FloatingCoinTexts::Label& label : floating.Labels()) {
    const auto box = ship.TapArea(FloorOf(label.Holder));
    if (!box || !label.Text.BarShown()) continue;
    // Rises from the floor while shown, fades as it slides out.
    const float out = std::clamp(0.5f - label.Text.Appearance().Pivot().y, 0.0f, 1.5f) / 1.5f;
    // A pivot of 0.5 gives out 0 and full ink; -0.25 gives out 0.5, half ink and a rise of 12
    // pixels; at -1 the text is gone.
    const float alpha = 1.0f - out;
    const std::string text = OneLine(label.Text.Text());
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    const float x = box->x + box->w * 0.75f - size.x / 2.0f;
    // Labels drawn together step up by 0, 14 and 28 pixels, then start again at 0. The count runs
    // across floors, not per floor.
    const float y = box->y + 4.0f - out * 24.0f - static_cast<float>(stacked % 3) * 14.0f;
    dl->AddText(ImVec2(x, y), IM_COL32(255, 214, 76, static_cast<int>(255.0f * alpha)), text.c_str());
    ++stacked;
  }
}

}  // namespace lido::app
