/*
 * Shows a countdown in place of a video while the local mediation has one pending, and reports the
 * outcome through PlayerCommands. Draw is meant to run every frame: the first frame that sees a
 * pending video starts the clock, and later frames measure against it. Running out of time sends
 * VideoAction{true}, pressing Skip sends VideoAction{false}, and both end the countdown.
 */
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/desktop/store_views.h"
#include "game/commands/player_commands.h"
#include "game/scene/game_scene.h"
#include "platform/local_ad_mediation.h"

namespace lido::app {

void VideoOverlay::Draw(GameScene& scene, PlayerCommands& commands, Box area) {
  // Cleared first, so a frame that draws no button leaves no old rectangle behind.
  skip_.reset();
  const platform::LocalAdMediation* videos = scene.LocalVideos();
  if (videos == nullptr || !videos->Pending()) {
    playing_ = false;
    return;
  }
  const double now = ImGui::GetTime();
  if (!playing_) {
    playing_ = true;
    startedAt_ = now;
  }
  const double left = std::max(0.0, Seconds - (now - startedAt_));
  if (left <= 0.0) {
    playing_ = false;
    commands.Execute(VideoAction{true});
    return;
  }
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(area.x, area.y), ImVec2(area.x + area.w, area.y + area.h),
                                                IM_COL32(0, 0, 0, 200));
  ImGui::SetNextWindowPos(ImVec2(area.x + area.w / 2.0f, area.y + area.h / 2.0f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(std::min(300.0f, area.w - 16.0f), 0.0f));
  ImGui::SetNextWindowFocus();
  ImGui::Begin("Video", nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                   ImGuiWindowFlags_NoSavedSettings);
  ImGui::TextUnformatted(("A video for " + *videos->Pending()).c_str());
  // Rounded up: 2.3 seconds left reads "3 s", and since left is above zero here, "0 s" is not
  // shown.
  ImGui::ProgressBar(static_cast<float>(1.0 - left / Seconds), ImVec2(-1.0f, 18.0f),
                     (std::to_string(static_cast<int>(std::ceil(left))) + " s").c_str());
  const bool skipped = ImGui::Button("Skip", ImVec2(-1.0f, 0.0f));
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  skip_ = Box{min.x, min.y, max.x - min.x, max.y - min.y};
  if (skipped) {
    playing_ = false;
    commands.Execute(VideoAction{false});
  }
  ImGui::End();
}

}  // namespace lido::app
