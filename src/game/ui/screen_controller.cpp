/*
 * Keeps the current screen and routes tab changes, map closing, cruise starts and collected
 * rewards into SetState. SetState refuses or accepts the move, brings the tab bar, port flag and
 * map into line, and then announces the change. Start has to run before these routes exist.
 * CruiseForShip also shows the map itself, outside that gate.
 */
#include "game/ui/screen_controller.h"

#include <stdexcept>

#include "game/rewards/reward_manager.h"
#include "game/cruises/cruise_controller.h"
#include "game/progression/player_progress.h"
#include "game/ui/cruise_completed_popup.h"
#include "game/ui/main_tabs_controller.h"
#include "game/ui/map_controller.h"
#include "game/ui/room_profile.h"

#include "game/shared/game_events.h"

namespace lido {

ScreenController::ScreenController(brindle::FrameLoop& frames, PlayerProgress& progress, RoomProfile& panel,
                                   MainTabsController& tabs, MapController& map, CruiseCompletedPopup& popup,
                                   RewardManager& rewards, GameEvents& events)
    : progress_(progress), events_(events), panel_(panel), tabs_(tabs), map_(map), popup_(popup), rewards_(rewards), host_(frames) {}

// No tab leads to the map; that screen is entered through CruiseForShip.
ScreenStates ScreenController::ScreenOfTab(MainTabTypes tab) {
  switch (tab) {
    case MainTabTypes::Ship: return ScreenStates::Ship;
    case MainTabTypes::Port: return ScreenStates::Port;
    case MainTabTypes::Store: return ScreenStates::Store;
    case MainTabTypes::Collection: return ScreenStates::Collection;
  }
  throw std::out_of_range("tab");
}

void ScreenController::Start() {
  // Assigned directly, so the first screen raises no ScreenStateChanged.
  state_ = ScreenStates::Ship;
  routes_.push_back(tabs_.TabChanged.Subscribe([this](MainTabTypes tab) { SetState(ScreenOfTab(tab)); },
                                               "ScreenController", "OnTabChanged"));
  routes_.push_back(map_.MapClosed.Subscribe([this] { SetState(ScreenStates::Port); }, "ScreenController",
                                             "OnMapClosed"));
  routes_.push_back(events_.CruiseStarted.Subscribe([this](auto) { SetState(ScreenStates::Ship); },
                                                              "ScreenController", "OnCruiseStarted"));
  routes_.push_back(popup_.CruiseRewardCollected.Subscribe([this] { SetState(ScreenStates::Port); },
                                                           "ScreenController", "OnCruiseRewardCollected"));
  // A granted reward opens the popup over the current screen; the move to the port waits until the
  // reward is collected.
  routes_.push_back(rewards_.CruiseRewardGranted.Subscribe(
      [this](std::shared_ptr<CruiseProgression> p, const CruiseReward*) { ShowCruiseCompletedPopup(std::move(p)); },
      "ScreenController", "ShowCruiseCompletedPopup"));
}

void ScreenController::SetState(ScreenStates state) {
  if (state == state_ || !tabs_.IsTabAvailable(state)) return;
  // Set before the tabs are touched: if SelectTab raises TabChanged, the nested SetState finds the
  // same state and returns, so the change isn't announced twice.
  state_ = state;
  switch (state) {
    case ScreenStates::Ship:
      tabs_.SelectTab(MainTabTypes::Ship);
      portShown_ = false;
      map_.Hide();
      break;
    // portShown_ is left alone here, because CruiseForShip hides the port after a delay instead of
    // at once.
    case ScreenStates::Map: map_.Show(); break;
    case ScreenStates::Port:
      portShown_ = true;
      tabs_.SelectTab(MainTabTypes::Port);
      break;
    case ScreenStates::Store:
      tabs_.SelectTab(MainTabTypes::Store);
      portShown_ = false;
      map_.Hide();
      break;
    case ScreenStates::Collection: break;
  }
  ScreenStateChanged.Invoke(state);
}

void ScreenController::CruiseForShip(int shipIndex) {
  host_.Start(HidePortAfterDelay());
  // The ship is selected before the map shows, so the map opens with the new selection in place.
  // Choosing the same ship again skips the call.
  if (shipIndex != progress_.SelectedShip) progress_.SetSelectedShip(shipIndex);
  // Shown here because SetState may refuse the move. When it accepts, Show is called a second
  // time, so Show has to tolerate being repeated.
  map_.Show();
  SetState(ScreenStates::Map);
}

brindle::Routine ScreenController::HidePortAfterDelay() {
  co_await brindle::WaitForSecondsRealtime(PortHideDelay);
  portShown_ = false;
}

void ScreenController::ShowCruiseCompletedPopup(std::shared_ptr<CruiseProgression> progression) {
  popup_.ShowPopup(std::move(progression));
}

void ScreenController::CloseRoomProfile() {
  // The check lets callers ask for a close without knowing whether the panel is open.
  if (panel_.IsShown()) panel_.Close();
}

}  // namespace lido
