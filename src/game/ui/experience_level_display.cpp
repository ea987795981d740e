/*
 * Keeps the badge's cached text and fill in step with the player's progress: an experience gain
 * refreshes both and pulses the star, while a level-up pulses the star.
 */
#include "game/ui/experience_level_display.h"

#include <algorithm>

#include "game/economy/economy_utils.h"
#include "game/progression/player_progress.h"

namespace lido {

ExperienceLevelDisplay::ExperienceLevelDisplay(brindle::FrameLoop& frames, PlayerProgress& progress)
    : progress_(progress), star_(frames) {}

void ExperienceLevelDisplay::Start() {
  xp_ = progress_.XPGained.Subscribe(
      [this](int) {
        Refresh();
        star_.Hit(1.0f);
      },
      "ExperienceLevelDisplay", "OnXPGained");
  levelUp_ = progress_.PlayerLevelUp.Subscribe([this](int) { star_.Hit(1.0f); }, "ExperienceLevelDisplay", "OnLevelUp");
  Refresh();
}

void ExperienceLevelDisplay::Refresh() {
  // 4 experience gives 0.4; 25 would give 2.5 and is held at 1.
  fill_ = std::clamp(static_cast<float>(progress_.XP) / FillExperience, 0.0f, 1.0f);
  levelText_ = EconomyUtils::FormatNumber(progress_.Level, 0);
}

}  // namespace lido
