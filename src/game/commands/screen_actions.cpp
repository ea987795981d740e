/*
 * Checks and performs taps on the tab bar, the map and the panels over it. A Query reads the scene
 * without changing it and answers with a refusal text or an acceptance; the matching Execute
 * drives the screen objects and words its message from what they show. The Execute side does not
 * repeat the checks, so it needs an accepted Query on the same scene state first. Refusals follow
 * the layering of the screens: an open destination panel stops paging and island taps on the map
 * below it.
 */
#include "game/commands/screen_actions.h"

#include "game/cruises/port_controller.h"

#include "core/brindle/date_time.h"
#include "game/commands/actions.h"
#include "game/data/meta_model.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/ui/scene_screens.h"
#include "game/progression/cruise_progression.h"

namespace lido {

namespace {

std::string TabName(MainTabTypes tab) { return std::string(ToString(tab)); }

// A value cast from a number outside the enum is caught here, before it reaches the tab lookup or
// the text of a later refusal.
bool KnownTab(MainTabTypes tab) {
  const auto t = static_cast<int>(tab);
  return t >= 0 && t < MainTabsController::TabCount;
}

// The map is under the destination panel: while the panel is open, its blocker takes the touches.
CommandResult MapRefusal(const GameScene& scene) {
  const SceneScreens& screens = scene.Screens();
  if (!screens.Map.IsShown()) return CommandResult::Refused("the map is not open");
  if (screens.Panel.IsShown()) return CommandResult::Refused("the destination panel is open");
  return CommandResult::Done();
}

std::string ArenaLine(const MapController& map) {
  return "arena " + std::to_string(map.ArenaIndex()) + ": " + map.ArenaNameText();
}

}  // namespace

// The range check has to stay first, because the later tests look the tab up. Tapping the tab that
// is current already is refused, so an accepted tap is a real change of tab.
CommandResult TabAction::Query(const GameScene& scene) const {
  if (!KnownTab(Tab)) return CommandResult::Refused("no tab " + std::to_string(static_cast<int>(Tab)));
  const MainTabsController& tabs = scene.Screens().Tabs;
  if (!tabs.BarShown) return CommandResult::Refused("the tab bar is hidden");
  if (!tabs.Tab(Tab).Button.IsAvailable()) return CommandResult::Refused("the " + TabName(Tab) + " tab is not available");
  if (tabs.CurrentTab() == Tab) return CommandResult::Refused("the " + TabName(Tab) + " tab is selected already");
  return CommandResult::Done();
}

CommandResult TabAction::Execute(GameScene& scene, const CommandResult&) const {
  SceneScreens& screens = scene.Screens();
  screens.Tabs.Tap(Tab);
  const std::string screen(ToString(screens.Screens.CurrentState()));
  // A tap can select a tab without the screen following, so the state reached is compared with the
  // screen that belongs to the tab, and the message tells the two outcomes apart.
  if (screens.Screens.CurrentState() != ScreenController::ScreenOfTab(Tab))
    return CommandResult::Done(TabName(Tab) + " tab selected; the screen stays " + screen);
  return CommandResult::Done(screen + " screen");
}

// Whether the slot shows its cruise button decides the answer. Once the button is known to be
// hidden, the remaining lines choose the reason: a ship that is away is named as such, and any
// other hidden button gets the text about the first cruise.
CommandResult OpenMapAction::Query(const GameScene& scene) const {
  const std::string ship = "ship " + std::to_string(ShipId);
  const auto slot = scene.Port().SlotOfShip(ShipId);
  if (!slot) return CommandResult::Refused(ship + " is not owned");
  if (slot->CruiseButtonShown && scene.Port().CruiseButtonsHeld) return CommandResult::Refused("the cruise button is held");
  if (slot->CruiseButtonShown) return CommandResult::Done();
  if (slot->State == PortSlotState::Ongoing) return CommandResult::Refused(ship + " is on a cruise");
  return CommandResult::Refused("the port offers only the first ship before the first cruise");
}

// Raises the port's event instead of opening the map directly. The arena in the message is read
// after Invoke returns, so it is the one the map holds by then.
CommandResult OpenMapAction::Execute(GameScene& scene, const CommandResult&) const {
  scene.Port().CruiseForShip.Invoke(ShipId);
  return CommandResult::Done("map open for ship " + std::to_string(ShipId) + " at " + ArenaLine(scene.Screens().Map));
}

CommandResult MapPageAction::Query(const GameScene& scene) const {
  const CommandResult refusal = MapRefusal(scene);
  if (!refusal.ok) return refusal;
  const MapController& map = scene.Screens().Map;
  if (map.IsSliding()) return CommandResult::Refused("the map is sliding to its arena");
  if (map.PagingHeld) return CommandResult::Refused("the arena buttons are held");
  // The size becomes an int before the subtraction, so an empty list gives -1 instead of wrapping
  // round. With three arenas last is 2: Next is refused at index 2 and Previous at index 0.
  const int last = static_cast<int>(scene.Meta().CruisesMeta.Arenas.size()) - 1;
  if (Next && map.ArenaIndex() >= last) return CommandResult::Refused("the map shows the last arena");
  if (!Next && map.ArenaIndex() <= 0) return CommandResult::Refused("the map shows the first arena");
  // The buttons' own state is asked last, so at either end of the arenas the player reads about
  // the end and not about a held button.
  if (!(Next ? map.NextEnabled() : map.PreviousEnabled()))
    return CommandResult::Refused(std::string("the ") + (Next ? "next" : "previous") + " button is held");
  return CommandResult::Done();
}

CommandResult MapPageAction::Execute(GameScene& scene, const CommandResult&) const {
  MapController& map = scene.Screens().Map;
  if (Next)
    map.Next();
  else
    map.Previous();
  return CommandResult::Done(ArenaLine(map));
}

// The bounds test comes before the lookup and also catches a negative Index, which the cast to
// size_t would otherwise turn into a huge one.
CommandResult IslandAction::Query(const GameScene& scene) const {
  const CommandResult refusal = MapRefusal(scene);
  if (!refusal.ok) return refusal;
  const auto& islands = scene.Screens().Map.Islands();
  if (Index < 0 || Index >= static_cast<int>(islands.size()))
    return CommandResult::Refused("the arena has " + std::to_string(islands.size()) + " islands");
  const DestinationIsland& island = islands[static_cast<std::size_t>(Index)];
  // A negative OnlyIsland puts no limit on the taps; zero or more leaves just that island open.
  if (scene.Screens().Map.OnlyIsland >= 0 && Index != scene.Screens().Map.OnlyIsland)
    return CommandResult::Refused("only island " + std::to_string(scene.Screens().Map.OnlyIsland) + " takes a tap now");
  if (!island.Initialised || !island.CanCruise)
    return CommandResult::RefusedWith(PrompterType::LargerShip, scene.Prompter().TextFor(PrompterType::LargerShip));
  return CommandResult::Done();
}

CommandResult IslandAction::Execute(GameScene& scene, const CommandResult&) const {
  SceneScreens& screens = scene.Screens();
  screens.Map.TapIsland(Index);
  const CruiseInfoPanel& panel = screens.Panel;
  return CommandResult::Done(panel.TitleText() + ": " + panel.TravelTimeText() + ", " + panel.PassengersText() +
                             " guests, " + panel.HappinessText() + " happiness events");
}

// The null test on the cruise protects the name lookup in the last line, where the decision passes
// to StartCruiseAction.
CommandResult PanelStartAction::Query(const GameScene& scene) const {
  const CruiseInfoPanel& panel = scene.Screens().Panel;
  if (!scene.Screens().Map.IsShown() || !panel.IsShown() || panel.Cruise() == nullptr)
    return CommandResult::Refused("no destination panel is open");
  if (!panel.StartInteractable()) return CommandResult::Refused("the cruise is starting");
  // The same rules as the start by name: a ship still holding its cruise, an arena for a larger ship.
  return StartCruiseAction{panel.Cruise()->CruiseName}.Query(scene);
}

CommandResult PanelStartAction::Execute(GameScene& scene, const CommandResult&) const {
  CruiseInfoPanel& panel = scene.Screens().Panel;
  // Copied before the press, so the message does not depend on the panel still holding its cruise
  // afterwards.
  const std::string name = panel.Cruise()->CruiseName;
  panel.PressStart();
  return CommandResult::Done("cruise to " + name + " starts as the panel closes");
}

CommandResult CloseMapAction::Query(const GameScene& scene) const {
  if (!scene.Screens().Map.IsShown()) return CommandResult::Refused("the map is not open");
  // The map's hidden close button matters when no panel is in front; with the panel open the
  // action is accepted whatever CloseShown says.
  if (!scene.Screens().Panel.IsShown() && !scene.Screens().Map.CloseShown)
    return CommandResult::Refused("the map's close button is hidden");
  return CommandResult::Done();
}

// One call closes one layer. With the panel open over the map, the first call closes the panel and
// a second one, if its Query accepts, closes the map.
CommandResult CloseMapAction::Execute(GameScene& scene, const CommandResult&) const {
  SceneScreens& screens = scene.Screens();
  if (screens.Panel.IsShown()) {
    screens.Panel.Close();
    return CommandResult::Done("destination panel closed");
  }
  screens.Map.Close();
  return CommandResult::Done("map closed; " + std::string(ToString(screens.Screens.CurrentState())) + " screen");
}

// A popup that is already collecting counts as gone, which keeps a second press from being
// accepted during the first.
CommandResult CollectCruiseRewardAction::Query(const GameScene& scene) const {
  const CruiseCompletedPopup& popup = scene.Screens().Popup;
  if (!popup.IsShown() || popup.Collecting()) return CommandResult::Refused("no cruise completion popup is shown");
  return CommandResult::Done();
}

CommandResult CollectCruiseRewardAction::Execute(GameScene& scene, const CommandResult&) const {
  CruiseCompletedPopup& popup = scene.Screens().Popup;
  // Read before the press, since the message is about what the popup held when it was pressed.
  const bool reward = popup.HasReward();
  popup.PressButton();
  return CommandResult::Done(reward ? "cruise reward collected" : "cruise completion closed");
}

}  // namespace lido
