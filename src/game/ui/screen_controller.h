// Which of the five screens is current, and the moves between them that taps and game moments ask for.
#pragma once

#include <memory>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/data/enums.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

struct GameEvents;

class CruiseCompletedPopup;
class CruiseProgression;
class MainTabsController;
class MapController;
class PlayerProgress;
class RewardManager;
class RoomProfile;

// Lifecycle: Start once (the ship screen, then the transitions subscribe); destroyed with the scene.
class ScreenController {
 public:
  static constexpr double PortHideDelay = 1.0;

  ScreenController(brindle::FrameLoop& frames, PlayerProgress& progress, RoomProfile& panel, MainTabsController& tabs,
                   MapController& map, CruiseCompletedPopup& popup, RewardManager& rewards, GameEvents& events);
  ScreenController(const ScreenController&) = delete;
  ScreenController& operator=(const ScreenController&) = delete;

  void Start();

  // Raised after every effective change.
  brindle::Event<ScreenStates> ScreenStateChanged;

  // The only way the current screen changes: refused for the current screen and for one whose tab
  // is unavailable.
  void SetState(ScreenStates state);
  // A port slot's cruise button: that ship goes to the map (the map shows even when the screen may
  // not change).
  void CruiseForShip(int shipIndex);
  void ShowCruiseCompletedPopup(std::shared_ptr<CruiseProgression> progression);
  void CloseRoomProfile();

  ScreenStates CurrentState() const { return state_; }
  bool PortShown() const { return portShown_; }
  bool StoreShown() const { return state_ == ScreenStates::Store; }

  // The screen a tab leads to; a value outside the tabs is std::out_of_range naming "tab".
  static ScreenStates ScreenOfTab(MainTabTypes tab);

 private:
  brindle::Routine HidePortAfterDelay();

  PlayerProgress& progress_;
  GameEvents& events_;
  RoomProfile& panel_;
  MainTabsController& tabs_;
  MapController& map_;
  CruiseCompletedPopup& popup_;
  RewardManager& rewards_;
  ScreenStates state_ = ScreenStates::Ship;
  bool portShown_ = false;
  std::vector<brindle::Subscription> routes_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
