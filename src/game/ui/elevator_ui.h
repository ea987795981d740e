// The overlay over the elevator: its level, whether an upgrade is affordable, and the button that opens its panel.
#pragma once

#include <memory>
#include <string>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/ui/availability_button.h"
#include "game/ui/i_blockable.h"
#include "game/ui/overlay_blocker.h"

namespace lido {

class CruiseController;
class CruiseShip;
class EconomyManager;
class PlayerProgress;
class PresentationQueue;
struct GameEvents;
struct MetaModel;

class ElevatorProgression;

class ElevatorUI : public IBlockable {
 public:
  static constexpr float UnblockDuration = 2.6f;  // game time

  ElevatorUI(brindle::FrameLoop& frames, EconomyManager& economy, PlayerProgress& progress, PresentationQueue& presentation,
             GameEvents& events);
  ~ElevatorUI() override;
  ElevatorUI(const ElevatorUI&) = delete;
  ElevatorUI& operator=(const ElevatorUI&) = delete;

  // Called by the elevator when it is built: the level button raises LevelButtonClicked.
  void Init();

  // IBlockable.
  void SetBlocker(bool block) override;
  AvailabilityButton& GetBlocker() override { return blockerButton_; }

  // Shown unless the blocker covers the overlay.
  AvailabilityButton& LevelButton();
  // A tap on the elevator's level button.
  void TapLevel() { LevelButton().Click(); }
  bool BlockerShown() const { return blockerButton_.Shown; }
  float BlockerHeight() const { return blocker_.Height(); }

  // Read from the selected ship's elevator record when asked.
  std::shared_ptr<ElevatorProgression> Progression() const;
  std::string LevelText() const;
  bool UpgradeIconShown() const;

 private:
  EconomyManager& economy_;
  PlayerProgress& progress_;
  PresentationQueue& presentation_;
  GameEvents& events_;
  AvailabilityButton levelButton_{"ElevatorLevelButton"};
  AvailabilityButton blockerButton_{"ElevatorBlockerButton"};
  brindle::Subscription levelClicks_;
  OverlayBlocker blocker_{host_, blockerButton_, UnblockDuration};
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
