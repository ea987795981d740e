// The player-level badge: level, experience fill and the star that pulses on a change.
#pragma once

#include <string>

#include "core/brindle/event.h"
#include "game/ui/hit_scaler.h"

namespace lido {

class PlayerProgress;

class ExperienceLevelDisplay {
 public:
  // Experience a full fill stands for.
  static constexpr float FillExperience = 10.0f;

  ExperienceLevelDisplay(brindle::FrameLoop& frames, PlayerProgress& progress);
  ExperienceLevelDisplay(const ExperienceLevelDisplay&) = delete;
  ExperienceLevelDisplay& operator=(const ExperienceLevelDisplay&) = delete;

  // Subscribes to experience and level-ups, then refreshes.
  void Start();
  void Refresh();

  const std::string& LevelText() const { return levelText_; }
  // An image fill: 0..1.
  float Fill() const { return fill_; }
  const HitScaler& Star() const { return star_; }

 private:
  PlayerProgress& progress_;
  HitScaler star_;
  std::string levelText_;
  float fill_ = 0.0f;
  brindle::Subscription xp_;
  brindle::Subscription levelUp_;
};

}  // namespace lido
