// The tab bar: four tabs in MainTabTypes order, their availability, the chosen tab and who hears of a change.
#pragma once

#include <array>
#include <span>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/data/enums.h"
#include "game/ui/availability_button.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

struct GameEvents;

class PlayerProgress;

struct MainTab {
  MainTabTypes TabType = MainTabTypes::Ship;
  AvailabilityButton Button;
  bool IsSelected = false;
  // The tab's width tween restarts on every change; a front-end eases towards this factor.
  float WidthTarget = 1.0f;
  static constexpr float WidthChange = 0.1f;

  void Select(bool isSelected);
};

// Lifecycle: constructed with every tab available, Start once (subscribes; one frame later the ship
// tab follows the selected ship's cruise), destroyed with the scene.
class MainTabsController {
 public:
  static constexpr int TabCount = 4;

  MainTabsController(brindle::FrameLoop& frames, PlayerProgress& progress, GameEvents& events,
                     MainTabTypes defaultTab = MainTabTypes::Ship);
  MainTabsController(const MainTabsController&) = delete;
  MainTabsController& operator=(const MainTabsController&) = delete;

  void Start();

  // Raised only by a choice (OnTabSelected), never by the screen controller's silent SelectTab.
  brindle::Event<MainTabTypes> TabChanged;

  // A tap on a tab's button: nothing unless the button is available.
  void Tap(MainTabTypes tab);
  void OnTabSelected(MainTabTypes tab);
  void SelectTab(MainTabTypes tab);
  // Sets the flag and the button of each tab the array reaches, in tab order.
  void SetTabsAvailable(std::span<const bool> flags);
  // The flag (not the button) of the tab that permits the screen.
  bool IsTabAvailable(ScreenStates screen) const;
  // The ship tab's button follows the selected ship's cruise; without one the player goes to the port.
  void EnableShipTabByCruise();
  void SetTabInteractable(MainTabTypes, bool) {}

  MainTabTypes CurrentTab() const { return currentTab_; }
  const MainTab& Tab(MainTabTypes tab) const { return tabs_[Index(tab)]; }
  bool Flag(MainTabTypes tab) const { return available_[Index(tab)]; }
  // The ship is drawn only on the ship tab.
  bool ShipViewActive() const { return currentTab_ == MainTabTypes::Ship; }

  // The tutorial hides the whole bar during its first stages.
  bool BarShown = true;

  static MainTabTypes TabOfScreen(ScreenStates screen);

 private:
  static std::size_t Index(MainTabTypes tab) { return static_cast<std::size_t>(tab); }
  brindle::Routine EnableAfterFrame();
  void Mark(MainTabTypes tab);

  PlayerProgress& progress_;
  GameEvents& events_;
  MainTabTypes defaultTab_;
  MainTabTypes currentTab_;
  std::array<MainTab, TabCount> tabs_;
  std::array<bool, TabCount> available_{true, true, true, true};
  brindle::Subscription started_;
  brindle::Subscription finished_;
  brindle::Subscription resumed_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
