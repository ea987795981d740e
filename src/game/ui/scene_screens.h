// The game scene's screens: the tab bar, the screen controller, the map with its destination panel and
// the cruise completion popup, built together because they refer to one another.
#pragma once

#include "game/ui/cruise_info_panel.h"
#include "game/ui/cruise_completed_popup.h"
#include "game/ui/main_tabs_controller.h"
#include "game/ui/map_controller.h"
#include "game/ui/screen_controller.h"

namespace lido {

class CruiseController;
class EconomyManager;
class MessagePrompter;
class PlayerProgress;
class RewardManager;
class RoomProfile;
struct MetaModel;

struct SceneScreens {
  SceneScreens(brindle::FrameLoop& frames, const MetaModel& meta, PlayerProgress& progress, const EconomyManager& economy,
               const CruiseController& cruises, RewardManager& rewards, MessagePrompter& prompter, RoomProfile& panel,
               GameEvents& events)
      : Tabs(frames, progress, events),
        Panel(frames, meta, economy, cruises, events),
        Map(frames, meta, progress, prompter, Panel),
        Popup(frames, meta, economy, rewards),
        Screens(frames, progress, panel, Tabs, Map, Popup, rewards, events) {}
  SceneScreens(const SceneScreens&) = delete;
  SceneScreens& operator=(const SceneScreens&) = delete;

  void Start() {
    Screens.Start();
    Tabs.Start();
  }

  MainTabsController Tabs;
  CruiseInfoPanel Panel;
  MapController Map;
  CruiseCompletedPopup Popup;
  ScreenController Screens;
};

}  // namespace lido
