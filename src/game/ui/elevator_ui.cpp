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
  levelClicks_ = levelButton_.Clicked.Subscribe([] { LevelButtonClicked.Invoke(); }, "ElevatorUI", "OnLevelButton");
  elevatorProgression_.reset();
  levelUpgraded_.Reset();
  goldChanged_.Reset();
  if (services_.Progress != nullptr) {
    if (const auto ship = services_.Progress->GetSelectedShipProgress()) elevatorProgression_ = ship->Elevator;
    goldChanged_ =
        services_.Progress->GoldChanged.Subscribe([this](double, double) { Refresh(); }, "ElevatorUI", "OnGoldChanged");
  }
  if (elevatorProgression_ != nullptr)
    levelUpgraded_ = elevatorProgression_->LevelUpgraded.Subscribe([this](int) { Refresh(); }, "ElevatorUI", "Refresh");
  Refresh();
}

void ElevatorUI::Refresh() {
  const int level = elevatorProgression_ != nullptr ? elevatorProgression_->Level : 1;
  levelText_ = "LVL \r\n " + std::to_string(level);
  upgradeIconShown_ = services_.Progress != nullptr && services_.Economy != nullptr &&
                      services_.Progress->Coins >= services_.Economy->GetFloorUpgradePrice(RoomCategory::Elevator, 1, SaturatingAdd(level, 1));
  levelButton_.Shown = !blockerButton_.Shown;
}

void ElevatorUI::SetBlocker(bool block) {
  if (block) levelButton_.Shown = false;
  blocker_.Set(block, [this] { levelButton_.Shown = true; });
}

}  // namespace lido
