/*
 * Holds which tab is chosen and which can be tapped. Taps and the forced move to the port go
 * through OnTabSelected, which announces the change; SelectTab makes the same change silently.
 * Availability is kept twice, as a flag that IsTabAvailable reads and as the button state that Tap
 * checks, and cruise events touch only the button.
 */
#include "game/ui/main_tabs_controller.h"

#include "game/shared/game_events.h"
#include "game/progression/player_progress.h"

namespace lido {

void MainTab::Select(bool isSelected) {
  if (isSelected == IsSelected) return;
  // A tab that has not yet been selected keeps width 1.0; after its first selection it moves
  // between 1.1 and 0.9.
  WidthTarget = isSelected ? 1.0f + WidthChange : 1.0f - WidthChange;
  IsSelected = isSelected;
}

MainTabsController::MainTabsController(brindle::FrameLoop& frames, PlayerProgress& progress, GameEvents& events,
                                       MainTabTypes defaultTab)
    : progress_(progress),
      events_(events), defaultTab_(defaultTab), currentTab_(defaultTab), host_(frames) {
  for (int i = 0; i < TabCount; ++i) tabs_[static_cast<std::size_t>(i)].TabType = static_cast<MainTabTypes>(i);
}

void MainTabsController::Start() {
  currentTab_ = defaultTab_;
  Mark(defaultTab_);
  started_ = events_.CruiseStarted.Subscribe([this](auto) { EnableShipTabByCruise(); }, "MainTabsController",
                                                       "EnableShipTabByCruise");
  finished_ = events_.CruiseFinished.Subscribe([this](auto) { EnableShipTabByCruise(); },
                                                         "MainTabsController", "EnableShipTabByCruise");
  // A ship entered from the port brings its cruise along: its tab must be usable to come back to it.
  resumed_ = events_.CruiseResumed.Subscribe([this](auto) { EnableShipTabByCruise(); }, "MainTabsController",
                                                       "EnableShipTabByCruise");
  // The first cruise check waits a frame, so a listener added right after Start still hears a
  // forced move to the port.
  host_.Start(EnableAfterFrame());
}

brindle::Routine MainTabsController::EnableAfterFrame() {
  co_await brindle::NextFrame();
  EnableShipTabByCruise();
}

void MainTabsController::Mark(MainTabTypes tab) {
  for (MainTab& t : tabs_) t.Select(t.TabType == tab);
}

void MainTabsController::Tap(MainTabTypes tab) {
  if (!tabs_[Index(tab)].Button.IsAvailable()) return;
  OnTabSelected(tab);
}

void MainTabsController::OnTabSelected(MainTabTypes tab) {
  if (tab == currentTab_) return;
  Mark(tab);
  // Stored before the event, so a listener that reads CurrentTab gets the new tab.
  currentTab_ = tab;
  TabChanged.Invoke(tab);
}

void MainTabsController::SelectTab(MainTabTypes tab) {
  if (tab == currentTab_) return;
  Mark(tab);
  currentTab_ = tab;
}

void MainTabsController::SetTabsAvailable(std::span<const bool> flags) {
  // Two flags change only the first two tabs, and flags beyond the fourth are ignored.
  for (std::size_t i = 0; i < flags.size() && i < tabs_.size(); ++i) {
    available_[i] = flags[i];
    tabs_[i].Button.SetAvailable(flags[i]);
  }
}

MainTabTypes MainTabsController::TabOfScreen(ScreenStates screen) {
  switch (screen) {
    case ScreenStates::Ship:
    case ScreenStates::Map: return MainTabTypes::Ship;
    case ScreenStates::Port: return MainTabTypes::Port;
    case ScreenStates::Store: return MainTabTypes::Store;
    case ScreenStates::Collection: return MainTabTypes::Collection;
  }
  return MainTabTypes::Ship;
}

bool MainTabsController::IsTabAvailable(ScreenStates screen) const {
  const auto s = static_cast<int>(screen);
  // TabOfScreen answers Ship for an unknown value, so without this check such a screen would get
  // the ship tab's flag.
  if (s < 0 || s > static_cast<int>(ScreenStates::Collection)) return false;
  return available_[Index(TabOfScreen(screen))];
}

void MainTabsController::EnableShipTabByCruise() {
  const auto ship = progress_.GetSelectedShipProgress();
  const bool cruising = ship != nullptr && ship->CurrentCruiseProgression != nullptr;
  tabs_[Index(MainTabTypes::Ship)].Button.SetAvailable(cruising);
  // The move skips the button check in Tap and applies from whichever tab is open; at the port
  // already, it does nothing.
  if (!cruising) OnTabSelected(MainTabTypes::Port);
}

}  // namespace lido
