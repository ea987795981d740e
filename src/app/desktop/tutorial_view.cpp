// The tutorial on the desktop: the presenter's text as it reveals, the back-fade's dimming with its
// full-window button, and the hand pointing at its target with the ring's pulse; the target named in
// the bottom bar, with a tap on it, when the frame has no place for it.
#include <imgui.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/desktop/desktop_session.h"
#include "app/desktop/desktop_ui.h"
#include "game/commands/player_commands.h"
#include "game/scene/game_scene.h"
#include "game/tutorial/tutorial_manager.h"

namespace lido::app {

namespace {

constexpr float Pi = 3.14159265f;
// Seconds of one press of the "Touch" animation.
constexpr double TouchSeconds = 1.0;

ImVec2 Add(ImVec2 a, ImVec2 b, float k) { return ImVec2(a.x + b.x * k, a.y + b.y * k); }

// The hand's tip at `tip`, its arm along `rotation` degrees (0: from below, 180: from above), pressing
// once per `TouchSeconds` while it touches.
void PaintHand(ImDrawList* draw, ImVec2 tip, float rotation, bool touching, float ringAlpha, double time) {
  const float phase = touching ? static_cast<float>(std::fmod(time, TouchSeconds) / TouchSeconds) : 0.0f;
  // The ring widens and fades from the tip as the finger lifts.
  if (touching && ringAlpha > 0.0f) {
    const auto alpha = static_cast<int>(220.0f * ringAlpha * (1.0f - phase));
    draw->AddCircle(tip, 12.0f + 22.0f * phase, IM_COL32(255, 236, 120, alpha), 32, 3.0f);
  }
  // Screen y grows downwards, so a turn counter-clockwise on screen flips the sine's sign.
  const float a = rotation * Pi / 180.0f;
  const ImVec2 base(0.32f, 0.95f);
  const ImVec2 arm(base.x * std::cos(a) + base.y * std::sin(a), -base.x * std::sin(a) + base.y * std::cos(a));
  const float press = touching ? 6.0f * std::sin(phase * Pi) : 0.0f;
  const ImVec2 fingertip = Add(tip, arm, 4.0f + press);
  const ImVec2 knuckle = Add(tip, arm, 34.0f + press);
  const ImVec2 palm = Add(tip, arm, 50.0f + press);
  const ImU32 skin = IM_COL32(255, 250, 240, 255);
  const ImU32 edge = IM_COL32(40, 40, 56, 255);
  draw->AddCircleFilled(palm, 19.0f, edge, 24);
  draw->AddLine(fingertip, knuckle, edge, 14.0f);
  draw->AddCircleFilled(fingertip, 7.0f, edge, 16);
  draw->AddCircleFilled(palm, 17.0f, skin, 24);
  draw->AddLine(fingertip, knuckle, skin, 10.0f);
  draw->AddCircleFilled(fingertip, 5.0f, skin, 16);
}

}  // namespace

DesktopUi::~DesktopUi() {
  // The locator holds only the spots, but a scene that outlives this interface should not point on.
  if (GameScene* scene = session_.Scene(); scene != nullptr && scene == locatedScene_)
    scene->Tutorial().Hand().SetLocator(nullptr);
}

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
  // The hand points at a target it found on screen; one it did not is named here, with its tap.
  if (hint.Kind == HintKind::None || handPlaced_) return;
  const std::string label = "Tap: " + hint.Describe();
  if (ImGui::SmallButton(label.c_str())) {
    const CommandResult r = commands.Execute(TapHintAction{});
    if (!r.ok && !r.Notice) Refuse(r.message);
  }
}

void DesktopUi::DrawHand(GameScene& scene) {
  TutorialManager& tutorial = scene.Tutorial();
  TutorialHand& hand = tutorial.Hand();
  if (locatedScene_ != &scene) {
    locatedScene_ = &scene;
    // Ship targets were mapped through the camera as the ship was drawn, so one lookup serves both cameras.
    hand.SetLocator([spots = spots_](const HintTarget& target, HintCamera) -> std::optional<brindle::Vec2> {
      if (const auto box = spots->Find(target)) return brindle::Vec2{box->x + box->w / 2.0f, box->y + box->h / 2.0f};
      return std::nullopt;
    });
  }
  for (const auto& [index, box] : sailing_.eventButtons) spots_->Put(HintKind::EventButton, index, box);
  for (const auto& [ship, box] : sailing_.cruiseButtons) spots_->Put(HintKind::PortCruiseButton, ship, box);

  handPlaced_ = false;
  const HintTarget hint = tutorial.CurrentHint();
  if (hint.Kind == HintKind::None || hint.Kind == HintKind::BackFade || tutorial.BackFade().Shown()) return;
  const auto spot = spots_->Find(hint);
  if (!spot) return;
  handPlaced_ = true;
  // The hand follows its target this frame, where the layout just put it.
  ImVec2 tip(spot->x + spot->w / 2.0f, spot->y + spot->h / 2.0f);
  float rotation = 0.0f;
  bool touching = true;
  float ringAlpha = 1.0f;
  if (hand.Shown() && hand.Target() == hint) {
    hand.Follow();
    tip = ImVec2(hand.Position().x, hand.Position().y);
    rotation = hand.Rotation();
    touching = hand.LastTrigger() == "Touch";
    ringAlpha = hand.RingAlpha();
  }
  PaintHand(ImGui::GetForegroundDrawList(), tip, rotation, touching, ringAlpha, ImGui::GetTime());
}

}  // namespace lido::app
