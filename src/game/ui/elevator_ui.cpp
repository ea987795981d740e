#include "game/data/game_events.h"
#include "game/ui/elevator_ui.h"

#include "core/brindle/fast_tween.h"
#include "game/economy/economy_manager.h"
#include "game/entities/require_service.h"
#include "game/progression/elevator_progression.h"
#include "game/progression/player_progress.h"
#include "game/progression/saturating.h"

namespace lido {

ElevatorUI::ElevatorUI(const Services& services)
    : services_(services), host_(RequireService(services.Frames, "ElevatorUI", "Frames")) {
  levelButton_.SetPresentation(services_.Presentation);
  blockerButton_.SetPresentation(services_.Presentation);
  levelButton_.Start();
  blockerButton_.Start();
  blockerButton_.Shown = false;
}

ElevatorUI::~ElevatorUI() = default;

void ElevatorUI::Init() {
  levelClicks_ = levelButton_.Clicked.Subscribe([this] { services_.Events->LevelButtonClicked.Invoke(); }, "ElevatorUI", "OnLevelButton");
}

std::shared_ptr<ElevatorProgression> ElevatorUI::Progression() const {
  if (services_.Progress == nullptr) return nullptr;
  const auto ship = services_.Progress->GetSelectedShipProgress();
  return ship != nullptr ? ship->Elevator : nullptr;
}

std::string ElevatorUI::LevelText() const {
  const auto record = Progression();
  return "LVL \r\n " + std::to_string(record != nullptr ? record->Level : 1);
}

bool ElevatorUI::UpgradeIconShown() const {
  if (services_.Progress == nullptr || services_.Economy == nullptr) return false;
  const auto record = Progression();
  const int level = record != nullptr ? record->Level : 1;
  return services_.Progress->Coins >= services_.Economy->GetFloorUpgradePrice(RoomCategory::Elevator, 1, SaturatingAdd(level, 1));
}

AvailabilityButton& ElevatorUI::LevelButton() {
  levelButton_.Shown = !blockerButton_.Shown;
  return levelButton_;
}

void ElevatorUI::SetBlocker(bool block) { blocker_.Set(block, nullptr); }

}  // namespace lido
