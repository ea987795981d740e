/*
 * Checks and performs the player's actions on experts, either as taps on the panel, selection and
 * profile screens or as shortcuts that take an expert's name. The tap actions read which screen is
 * showing and refuse when theirs is not in place, while the shortcuts look up the expert and floor
 * themselves. Both ways share helpers: QueryUpgrade and ExecuteUpgrade serve the profile button
 * and the upgrade shortcut, and placement refusals come from expert_rules. Execute methods
 * dereference experts, rooms and overlays without testing them, so a successful Query on the same
 * state has to come first.
 */
#include "game/commands/expert_actions.h"

#include <algorithm>

#include "game/data/meta_model.h"
#include "game/economy/economy_utils.h"
#include "game/progression/expert_progression.h"
#include "game/progression/player_inventory.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/ui/room_expert_screens.h"
#include "game/ui/room_ui.h"

namespace lido {

namespace {

CommandResult Notice(const GameScene& scene, PrompterType type) {
  return CommandResult::RefusedWith(type, scene.Prompter().TextFor(type));
}

std::string FloorText(int floor) { return "floor " + std::to_string(floor); }

// The expert by name, or the refusal naming it.
const ExpertMeta* Known(const GameScene& scene, const std::string& name, CommandResult& refusal) {
  // Returns null exactly when refusal has been filled in, so callers can hand refusal back as it
  // is. An expert that exists but has no progression in the inventory counts as not owned and also
  // gives null.
  const ExpertMeta* expert = scene.Meta().GetExpertByName(name);
  if (expert == nullptr) {
    refusal = CommandResult::Refused("no expert named '" + name + "'");
  } else if (scene.Progress().Inventory->GetExpertProgression(name) == nullptr) {
    refusal = CommandResult::Refused(name + " is not owned");
    return nullptr;
  }
  return expert;
}

// The expert screen in front, if any: the profile, the selection, the floor's panel.
const char* FrontScreen(const GameScene& scene) {
  const ExpertScreens& screens = scene.Experts();
  // The order is the stacking order: several of these screens can be showing at once, and the
  // first match is taken as the one in front. ExpertCloseAction tests them in the same order, so
  // the two must change together.
  if (screens.Profile.IsShowing()) return "expert profile";
  if (screens.Selection.IsShowing()) return "expert selection";
  if (screens.Assignment.IsShowing()) return "expert panel";
  return nullptr;
}

CommandResult QueryUpgrade(const GameScene& scene, const ExpertMeta& expert) {
  // The progression is dereferenced below without a test, so callers must have made sure the
  // expert is owned: one does it through Known, the other through the profile's Owned.
  const auto owned = scene.Progress().Inventory->GetExpertProgression(expert.Name);
  const expert_rules::UpgradeQuote quote = expert_rules::Quote(scene.Economy(), scene.Progress(), expert, *owned);
  // The tests go from the most lasting obstacle to the least: highest level, then cards, then
  // science. An expert short of both cards and science therefore gets the notice about cards.
  if (!quote.ButtonShown)
    return CommandResult::Refused(expert.Name + " is at the highest level (" + std::to_string(expert_rules::MaxLevel) + ")");
  if (!quote.Ready) return Notice(scene, PrompterType::NoCards);
  if (!quote.Affordable) return Notice(scene, PrompterType::NoExpertPoints);
  CommandResult r = CommandResult::Done();
  // The price travels in the result to ExecuteUpgrade, which reports it; at a price of 50 the
  // answer is Done with Price 50 in Science.
  r.Price = quote.Price;
  r.Currency = CurrencyTypes::Science;
  return r;
}

CommandResult ExecuteUpgrade(GameScene& scene, const ExpertMeta& expert, const CommandResult& quote) {
  if (!scene.Experts().Profile.Upgrade(expert)) return CommandResult::Refused(expert.Name + " was not upgraded");
  // Read after the upgrade so that the message names the new level. The price comes from the quote
  // instead, since a fresh one would be for the level after it.
  const auto owned = scene.Progress().Inventory->GetExpertProgression(expert.Name);
  CommandResult done = quote;
  done.message = expert.Name + " is Lvl " + std::to_string(owned->Level) + " for " +
                 EconomyUtils::FormatNumber(quote.Price, 0) + " experts' juice";
  return done;
}

std::string Placed(const std::string& expert, const Room& room) {
  return expert + " works on " + FloorText(room.Floor()) + " (" + room.RoomData()->Name + ")";
}

}  // namespace

// --- The floor's expert panel ---

CommandResult ExpertSlotsAction::Query(const GameScene& scene) const {
  const Room* room = scene.Ship().GetRoomInFloor(Floor);
  if (room == nullptr) return CommandResult::Refused("the ship has no " + FloorText(Floor));
  // With any expert screen showing, the floor's button is refused, even if that screen is the
  // panel of the same floor.
  if (const char* front = FrontScreen(scene)) return CommandResult::Refused(std::string("the ") + front + " is open");
  RoomUI* overlay = scene.RoomUIOf(room);
  if (overlay == nullptr) return CommandResult::Refused(FloorText(Floor) + " has no overlay yet");
  const AvailabilityButton& button = overlay->ExpertButton();
  // A hidden button has two explanations. Empty floors, floors without a category and residential
  // floors get the short text; on other floors the cause given is that no owned expert works on
  // that category. The category is tested for presence before it is read.
  if (!button.Shown) {
    const auto category = room->Category();
    if (room->IsEmptyFloor() || !category || *category == RoomCategory::Residential)
      return CommandResult::Refused(FloorText(Floor) + " has no expert button");
    return CommandResult::Refused(FloorText(Floor) + " has no expert button: no owned expert works on a " +
                                  ToString(*category) + " floor");
  }
  if (!button.Interactable) return CommandResult::Refused("the expert button of " + FloorText(Floor) + " takes no taps now");
  return CommandResult::Done();
}

CommandResult ExpertSlotsAction::Execute(GameScene& scene, const CommandResult&) const {
  scene.RoomUIOf(scene.Ship().GetRoomInFloor(Floor))->ExpertButton().Click();
  // Click reports nothing back, so the panel's own state tells whether the tap worked.
  if (!scene.Experts().Assignment.IsShowing()) return CommandResult::Refused("the expert panel did not open");
  return CommandResult::Done("the expert panel of " + FloorText(Floor) + " is open");
}

CommandResult ExpertAddAction::Query(const GameScene& scene) const {
  const RoomExpertAssignment& panel = scene.Experts().Assignment;
  if (!panel.IsShowing()) return CommandResult::Refused("the expert panel is not open");
  if (scene.Experts().Selection.IsShowing()) return CommandResult::Refused("the expert selection is open");
  // The range test must stay ahead of the lookup, because a negative Slot cast to size_t would
  // become a huge index. The text spells out 0 to 5, so it has to follow any change of
  // expert_rules::Slots.
  if (Slot < 0 || Slot >= expert_rules::Slots)
    return CommandResult::Refused("no slot " + std::to_string(Slot) + "; the panel has slots 0 to 5");
  const ExpertSlot slot = panel.Slots()[static_cast<std::size_t>(Slot)];
  if (!slot.Empty()) return CommandResult::Refused("slot " + std::to_string(Slot) + " holds " + slot.Expert);
  return CommandResult::Done();
}

CommandResult ExpertAddAction::Execute(GameScene& scene, const CommandResult&) const {
  scene.Experts().Assignment.TapAdd(Slot);
  const RoomExpertSelection& list = scene.Experts().Selection;
  if (!list.IsShowing()) return CommandResult::Refused("the expert selection did not open");
  const std::size_t n = list.Items().size();
  return CommandResult::Done("the selection lists " + std::to_string(n) + (n == 1 ? " expert" : " experts"));
}

CommandResult ExpertPickAction::Query(const GameScene& scene) const {
  const RoomExpertSelection& list = scene.Experts().Selection;
  if (!list.IsShowing()) return CommandResult::Refused("the expert selection is not open");
  const auto& items = list.Items();
  // The list itself decides what can be picked; WhyNotPlaceable is asked only to explain an
  // absence. When it finds no reason, the plain "is not in the list" is used.
  if (std::none_of(items.begin(), items.end(), [&](const SelectionItem& i) { return i.Expert == Expert; })) {
    const std::string why = expert_rules::WhyNotPlaceable(scene.Meta(), scene.Progress(), *list.GetRoom(), Expert);
    return CommandResult::Refused(why.empty() ? Expert + " is not in the list" : why);
  }
  return CommandResult::Done();
}

CommandResult ExpertPickAction::Execute(GameScene& scene, const CommandResult&) const {
  RoomExpertSelection& list = scene.Experts().Selection;
  // The room is taken before the tap, so the message does not depend on what the selection holds
  // once an item has been chosen.
  const Room& room = *list.GetRoom();
  list.TapItem(Expert);
  return CommandResult::Done(Placed(Expert, room));
}

CommandResult ExpertCloseAction::Query(const GameScene& scene) const {
  const char* front = FrontScreen(scene);
  if (front == nullptr) return CommandResult::Refused("no expert screen is open");
  ExpertScreens& screens = scene.Experts();
  // Tests the screens in FrontScreen's order, so the button checked belongs to the screen named in
  // the refusal. The panel needs no test of its own: front is not null, and the other two have
  // been ruled out.
  const AvailabilityButton& close = screens.Profile.IsShowing()     ? screens.Profile.CloseButtonOf()
                                    : screens.Selection.IsShowing() ? screens.Selection.CloseButtonOf()
                                                                    : screens.Assignment.CloseButtonOf();
  if (!close.Shown || !close.Interactable) return CommandResult::Refused(std::string("the ") + front + " has no close button now");
  return CommandResult::Done();
}

CommandResult ExpertCloseAction::Execute(GameScene& scene, const CommandResult&) const {
  // The name is copied before the tap, since afterwards FrontScreen could name the screen
  // underneath or give null, from which no string may be built. Query has already refused the null
  // case.
  const std::string front = FrontScreen(scene);
  ExpertScreens& screens = scene.Experts();
  if (screens.Profile.IsShowing())
    screens.Profile.TapClose();
  else if (screens.Selection.IsShowing())
    screens.Selection.TapClose();
  else
    screens.Assignment.TapClose();
  return CommandResult::Done("the " + front + " is closed");
}

// --- The profile ---

CommandResult ExpertProfileAction::Query(const GameScene& scene) const {
  // Being known and owned is enough; no panel or slot has to be open for the profile to be shown.
  CommandResult refusal;
  if (Known(scene, Expert, refusal) == nullptr) return refusal;
  return CommandResult::Done();
}

CommandResult ExpertProfileAction::Execute(GameScene& scene, const CommandResult&) const {
  ExpertProfile& profile = scene.Experts().Profile;
  profile.Show(*scene.Meta().GetExpertByName(Expert));
  return CommandResult::Done(Expert + ": " + profile.LevelText() + ", " + profile.ProgressText());
}

CommandResult ExpertUpgradeTapAction::Query(const GameScene& scene) const {
  const ExpertProfile& profile = scene.Experts().Profile;
  if (!profile.IsShowing()) return CommandResult::Refused("no expert profile is open");
  // This test is what allows QueryUpgrade to dereference the progression: a profile can be showing
  // for an expert that is not owned.
  if (profile.Owned() == nullptr) return CommandResult::Refused(profile.Expert()->Name + " is not owned");
  return QueryUpgrade(scene, *profile.Expert());
}

CommandResult ExpertUpgradeTapAction::Execute(GameScene& scene, const CommandResult& quote) const {
  return ExecuteUpgrade(scene, *scene.Experts().Profile.Expert(), quote);
}

// --- Shortcuts ---

CommandResult AssignExpertAction::Query(const GameScene& scene) const {
  CommandResult refusal;
  if (Known(scene, Expert, refusal) == nullptr) return refusal;
  const Room* room = scene.Ship().GetRoomInFloor(Floor);
  // The floor must be settled before the placement rules are asked, as they take the room by
  // reference.
  if (room == nullptr) return CommandResult::Refused("the ship has no " + FloorText(Floor));
  const std::string why = expert_rules::WhyNotPlaceable(scene.Meta(), scene.Progress(), *room, Expert);
  if (!why.empty()) return CommandResult::Refused(why);
  return CommandResult::Done();
}

CommandResult AssignExpertAction::Execute(GameScene& scene, const CommandResult&) const {
  const Room& room = *scene.Ship().GetRoomInFloor(Floor);
  expert_rules::Place(scene.Progress(), room, Expert);
  // Place works without the selection screen, so its event is raised by hand for those who listen
  // to it for new placements.
  scene.Experts().Selection.ExpertSelected.Invoke();
  return CommandResult::Done(Placed(Expert, room));
}

CommandResult RemoveExpertAction::Query(const GameScene& scene) const {
  CommandResult refusal;
  if (Known(scene, Expert, refusal) == nullptr) return refusal;
  const PlayerProgress::ExpertStatus status = scene.Progress().GetExpertStatus(Expert);
  // Either flag is enough, so an expert working on a ship other than the shown one can be removed
  // too.
  if (!status.ExpertInCurrentShip && !status.ExpertInOtherShip) return CommandResult::Refused(Expert + " is on no floor");
  return CommandResult::Done();
}

CommandResult RemoveExpertAction::Execute(GameScene& scene, const CommandResult&) const {
  // Detach first, then save, so that the stored progress already has the expert without a floor.
  scene.Progress().DetachExpert(Expert);
  scene.Progress().Save();
  return CommandResult::Done(Expert + " is unassigned");
}

CommandResult UpgradeExpertAction::Query(const GameScene& scene) const {
  CommandResult refusal;
  const ExpertMeta* expert = Known(scene, Expert, refusal);
  if (expert == nullptr) return refusal;
  return QueryUpgrade(scene, *expert);
}

CommandResult UpgradeExpertAction::Execute(GameScene& scene, const CommandResult& quote) const {
  // The lookup cannot give null here after a successful Query, because Known refuses unknown
  // names.
  return ExecuteUpgrade(scene, *scene.Meta().GetExpertByName(Expert), quote);
}

}  // namespace lido
