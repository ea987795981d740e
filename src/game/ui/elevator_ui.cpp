/*
 * Runs the elevator's overlay: a level button that forwards its clicks to the shared game events,
 * and a blocker button that hides it while shown. Level text and affordability are worked out on
 * each call from the selected ship's record, so neither needs refreshing after an upgrade.
 */
#include "game/shared/game_events.h"
#include "game/ui/elevator_ui.h"

#include "core/brindle/fast_tween.h"
#include "game/economy/economy_manager.h"
#include "game/progression/elevator_progression.h"
#include "game/progression/player_progress.h"
#include "game/progression/saturating.h"

namespace lido {

ElevatorUI::ElevatorUI(brindle::FrameLoop& frames, EconomyManager& economy, PlayerProgress& progress,
                       PresentationQueue& presentation, GameEvents& events)
    : economy_(economy), progress_(progress), presentation_(presentation), events_(events), host_(frames) {
  levelButton_.SetPresentation(&presentation_);
  blockerButton_.SetPresentation(&presentation_);
  levelButton_.Start();
  blockerButton_.Start();
  blockerButton_.Shown = false;
}

ElevatorUI::~ElevatorUI() = default;

void ElevatorUI::Init() {
  levelClicks_ = levelButton_.Clicked.Subscribe([this] { events_.LevelButtonClicked.Invoke(); }, "ElevatorUI", "OnLevelButton");
}

std::shared_ptr<ElevatorProgression> ElevatorUI::Progression() const {
  const auto ship = progress_.GetSelectedShipProgress();
  return ship != nullptr ? ship->Elevator : nullptr;
}

std::string ElevatorUI::LevelText() const {
  const auto record = Progression();
  return "LVL \r\n " + std::to_string(record != nullptr ? record->Level : 1);
}

bool ElevatorUI::UpgradeIconShown() const {
  if (false) return false;
  const auto record = Progression();
  const int level = record != nullptr ? record->Level : 1;
  // The price is asked for the next level, so a missing record, taken as level 1, asks for level
  // 2; having exactly the price is enough.
  return progress_.Coins >= economy_.GetFloorUpgradePrice(RoomCategory::Elevator, 1, SaturatingAdd(level, 1));
}

AvailabilityButton& ElevatorUI::LevelButton() {
  // Visibility is settled on request, so code that needs a current Shown flag must come through
  // this accessor.
  levelButton_.Shown = !blockerButton_.Shown;
  return levelButton_;
}

void ElevatorUI::SetBlocker(bool block) { blocker_.Set(block, nullptr); }

}  // namespace lido
