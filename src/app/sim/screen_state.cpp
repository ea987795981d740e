/*
 * Turns what the game's screens show at one moment into members of a caller's JSON object.
 * AddScreenState reads the scene through const references, writes the screen, tabs, message,
 * popup, map and tutorial parts, then hands the same object to helpers for experts, crates,
 * currencies, the store and people. A part that is not on display is written as null, so its
 * member is still there for a reader to test. The JSON type keeps members in the order they were
 * added, so the order of the calls is the order of the text.
 */
#include "app/sim/screen_state.h"
#include "app/sim/people_state.h"

#include "app/sim/crate_state.h"
#include "app/sim/currency_state.h"

#include <string>

#include "game/progression/cruise_progression.h"
#include "game/scene/game_scene.h"
#include "game/ui/message_prompter.h"
#include "game/ui/scene_screens.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/camera_controller.h"
#include "app/sim/expert_state.h"

namespace lido::app {

namespace {

using Json = nlohmann::ordered_json;

// The switch has no default, so a compiler that checks switches over enums can point out a new
// type left without a name.
std::string PrompterName(PrompterType type) {
  switch (type) {
    case PrompterType::NoCoins: return "NoCoins";
    case PrompterType::NoGems: return "NoGems";
    case PrompterType::NoSlots: return "NoSlots";
    case PrompterType::NoVideos: return "NoVideos";
    case PrompterType::NoInternet: return "NoInternet";
    case PrompterType::LargerShip: return "LargerShip";
    case PrompterType::NoCards: return "NoCards";
    case PrompterType::NoExpertPoints: return "NoExpertPoints";
    case PrompterType::MaxFloorReached: return "MaxFloorReached";
    case PrompterType::NoCrates: return "NoCrates";
    case PrompterType::SaveFailed: return "SaveFailed";
  }
  // Reached only by a value that matches no case; the message then still has a string for its
  // type.
  return "?";
}

// An unset slot gives null rather than nothing, which keeps its place in a list. A set one starts
// with either crates or currency, never both, and that member tells what the amount counts.
Json Preview(const RewardPreview& p) {
  if (!p.Set) return nullptr;
  Json j;
  if (p.Crates)
    j["crates"] = ToString(p.CrateRarity);
  else
    j["currency"] = ToString(p.Currency);
  j["amount"] = p.AmountText;
  return j;
}

// The result has four entries in slot order: with only the third slot set it is null, null, the
// reward, null.
Json Previews(const std::array<RewardPreview, 4>& slots) {
  Json a = Json::array();
  for (const RewardPreview& p : slots) a.push_back(Preview(p));
  return a;
}

Json PanelState(const CruiseInfoPanel& panel) {
  if (panel.State() == CruiseInfoPanel::States::Hidden || panel.Cruise() == nullptr) return nullptr;
  // A hidden panel has already returned null above, so one that is not shown here is reported as
  // closing.
  return Json{{"state", panel.IsShown() ? "shown" : "closing"},
              {"island", panel.FromIsland()},
              {"title", panel.TitleText()},
              {"passengers", panel.PassengersText()},
              {"happiness_events", panel.HappinessText()},
              {"travel_time", panel.TravelTimeText()},
              {"rewards", Previews(panel.Rewards())},
              {"start", panel.StartInteractable()}};
}

Json MapState(const SceneScreens& screens) {
  const MapController& map = screens.Map;
  if (!map.IsShown()) return nullptr;
  Json islands = Json::array();
  for (const DestinationIsland& island : map.Islands()) {
    // An island must be set up as well as open: CanCruise true with Initialised false gives
    // can_cruise false.
    Json i{{"index", island.Index}, {"can_cruise", island.Initialised && island.CanCruise}};
    // Both arms are wrapped in Json because the conditional operator needs one common type.
    i["cruise"] = island.Cruise != nullptr ? Json(island.Cruise->CruiseName) : Json(nullptr);
    i["minutes"] = island.Cruise != nullptr ? Json(island.Cruise->MinutesDuration) : Json(nullptr);
    i["pin"] = island.PinShown ? Json{{"time", island.DestinationTime}, {"name", island.DestinationName}} : Json(nullptr);
    islands.push_back(std::move(i));
  }
  // The islands are moved into the result, so the local list must not be read after this.
  return Json{{"arena", map.ArenaIndex()},
              {"name", map.ArenaNameText()},
              {"text", map.RequirementShown() ? map.RequirementText() : std::string("Choose a cruise")},
              {"can_sail", map.CanCruise()},
              {"next", map.NextEnabled()},
              {"previous", map.PreviousEnabled()},
              {"sliding", map.IsSliding()},
              {"islands", std::move(islands)},
              {"panel", PanelState(screens.Panel)}};
}

Json PopupState(const CruiseCompletedPopup& popup) {
  if (!popup.IsShown()) return nullptr;
  Json j{{"name", "cruise_completed"},
         {"destination", popup.DestinationText()},
         {"happiness", popup.AmountText()},
         {"fill", popup.Fill()},
         {"milestones_lit", popup.MilestonesLit()},
         {"title", popup.RewardTitle()},
         {"reward", Preview(popup.Reward())},
         {"milestones", Previews(popup.Milestones())},
         {"button", popup.ButtonText()}};
  return j;
}

// The tutorial's stage (0 once done), what the hand points at, the presenter, and the camera.
void AddTutorialState(Json& state, const GameScene& scene) {
  const TutorialManager& tutorial = scene.Tutorial();
  const TutorialStage stage = tutorial.Stage();
  // Done is given as 0 whatever its enumerator's value, so a script can test for the end without
  // knowing how many stages there are.
  state["tutorial_stage"] = stage == TutorialStage::Done ? 0 : static_cast<int>(stage);
  const HintTarget hint = tutorial.CurrentHint();
  state["hint"] = hint.Kind == HintKind::None ? Json(nullptr) : Json(hint.Describe());
  const Presenter& presenter = tutorial.GetPresenter();
  state["presenter"] = presenter.PanelShown()
                           ? Json{{"text", presenter.Text()}, {"visible", presenter.VisibleCharacters()}}
                           : Json(nullptr);
  const CameraController& camera = scene.Camera();
  state["camera"] = {{"height", camera.Height()},
                     {"size", camera.Camera().OrthographicSize},
                     {"locked", camera.IsScrollLocked()}};
}

}  // namespace

// The state may come in as null or as an object: writing the first member turns null into an
// object, while an array or a plain value would throw. Members already present under the names
// written here are replaced.
void AddScreenState(Json& state, const GameScene& scene) {
  const SceneScreens& screens = scene.Screens();
  state["screen"] = ToString(screens.Screens.CurrentState());
  state["tab"] = ToString(screens.Tabs.CurrentTab());
  // A tab's flag permits its screens; its button is what a tap needs.
  Json tabs = Json::object();
  // The two values can differ: a tab may be available while its button cannot be tapped.
  for (int t = 0; t < MainTabsController::TabCount; ++t) {
    const auto tab = static_cast<MainTabTypes>(t);
    tabs[std::string(ToString(tab))] = {{"available", screens.Tabs.Flag(tab)},
                                        {"button", screens.Tabs.Tab(tab).Button.IsAvailable()}};
  }
  state["tabs"] = std::move(tabs);
  const MessagePrompter& prompter = scene.Prompter();
  state["message"] = prompter.IsShown() ? Json{{"type", PrompterName(prompter.ShownType())}, {"text", prompter.ShownText()}}
                                        : Json(nullptr);
  state["popup"] = PopupState(screens.Popup);
  state["map"] = MapState(screens);
  AddTutorialState(state, scene);
  AddExpertState(state, scene);
  AddCrateState(state, scene);
  AddCurrencyState(state, scene);
  AddStoreState(state, scene);
  AddPeopleState(state, scene);
}

}  // namespace lido::app
