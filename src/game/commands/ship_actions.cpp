/*
 * Runs taps on the ship's overlays and translates between the tutorial's hints and player actions.
 * A hint becomes the ordinary action behind its target, which then answers with its own Query and
 * Execute, so a hinted tap obeys the same rules as a direct one. The opposite translation tells
 * which hint target a given action touches. On floors and on the elevator a shown blocker takes
 * the tap before anything beneath it. The Execute methods use their objects without null checks
 * and therefore need an accepted Query on an unchanged scene.
 */
#include "game/commands/ship_actions.h"

#include <cstdio>
#include <string>

#include "game/commands/actions.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/camera_controller.h"
#include "game/ui/elevator_ui.h"
#include "game/ui/room_expert_screens.h"
#include "game/ui/room_profile.h"
#include "game/ui/room_ui.h"
#include "game/ui/scene_screens.h"

namespace lido {

namespace {

std::string FloorName(int floor) { return "floor " + std::to_string(floor); }

// The action a tap on the hinted target runs, or the reason there is none.
std::variant<PlayerAction, std::string> ActionOfHint(const GameScene& scene, const HintTarget& hint) {
  // A case gives either a ready action or a text, and TapHintAction::Query passes that text on as
  // its refusal. Whether the action is possible right now is left to the action's own Query.
  switch (hint.Kind) {
    case HintKind::None: return std::string("no hint is shown");
    case HintKind::PurchaseButton: return PlayerAction(BuyFloorAction{CurrencyTypes::Coins});
    case HintKind::FloorOverlay:
      // An open room panel is closed first, so following one and the same floor hint can take two
      // taps: one for the panel, the next for the floor.
      if (scene.Profile().IsShown()) return PlayerAction(ClosePanelAction{});
      return PlayerAction(TapFloorAction{hint.Floor});
    case HintKind::UpgradeButton: {
      const RoomProfile& panel = scene.Profile();
      if (!panel.IsShown() || panel.Target() == nullptr) return std::string("the room panel is not open");
      UpgradeTarget target;
      // A panel with a target but no room stands on the elevator. The floor is then set to 0 and
      // the Elevator flag carries the meaning.
      target.Elevator = panel.TargetRoom() == nullptr;
      target.Floor = panel.TargetRoom() != nullptr ? panel.TargetRoom()->Floor() : 0;
      return PlayerAction(UpgradeAction{target, UpgradePower::x1});
    }
    case HintKind::ElevatorBlocker: return PlayerAction(TapElevatorAction{});
    // The floor is fixed at 1 and not taken from the hint. TappedTarget goes the other way by
    // asking for the room's category, so the two agree as long as the bank is on floor 1.
    case HintKind::BankBlocker: return PlayerAction(TapFloorAction{1});
    case HintKind::PortTab: return PlayerAction(TabAction{MainTabTypes::Port});
    case HintKind::PortCruiseButton: return PlayerAction(OpenMapAction{hint.ShipId});
    case HintKind::Island: return PlayerAction(IslandAction{hint.Index});
    case HintKind::StartButton: return PlayerAction(PanelStartAction{});
    case HintKind::BackFade: return PlayerAction(TapBackFadeAction{});
    case HintKind::EventButton: return PlayerAction(HappinessEventAction{hint.Index});
    case HintKind::ExpertButton: return PlayerAction(ExpertSlotsAction{hint.Floor});
    case HintKind::AssignmentAdd: {
      const RoomExpertAssignment& panel = scene.Experts().Assignment;
      if (!panel.IsShowing()) return std::string("the expert panel is not open");
      const auto slots = panel.Slots();
      // The first empty slot wins: with slots full, empty, empty the action gets index 1.
      for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Empty()) return PlayerAction(ExpertAddAction{static_cast<int>(i)});
      return std::string("the expert panel has no empty slot");
    }
    case HintKind::SelectionItem: {
      const RoomExpertSelection& list = scene.Experts().Selection;
      if (!list.IsShowing() || list.Items().empty()) return std::string("the expert list is not open");
      // The hint carries no expert, so the front item of the open list is picked; the emptiness
      // test above makes front() valid.
      return PlayerAction(ExpertPickAction{list.Items().front().Expert});
    }
  }
  return std::string("no hint is shown");
}

// A missing overlay counts as uncovered, so a true result also promises that the pointer can be
// used.
bool Covered(const RoomUI* overlay) { return overlay != nullptr && overlay->BlockerShown(); }

}  // namespace

// The branch is chosen at compile time from the action's type. A result of nullopt means that the
// action has no hint target here, and the final else gives that answer for action types without a
// branch of their own.
std::optional<HintTarget> TappedTarget(const GameScene& scene, const PlayerAction& action) {
  return std::visit(
      [&scene](const auto& a) -> std::optional<HintTarget> {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, TapHintAction>) {
          const HintTarget hint = scene.Tutorial().CurrentHint();
          // A tap on the hint stands for the target it points at. The back-fade is left out, as it
          // is for TapBackFadeAction, which falls to the final else.
          if (hint.Kind == HintKind::None || hint.Kind == HintKind::BackFade) return std::nullopt;
          return hint;
        } else if constexpr (std::is_same_v<A, BuyFloorAction>) {
          // Buying a floor matches the hint when it is paid in coins. The target then names the
          // first empty floor in the order of Rooms(); a ship without one has no target.
          if (a.Currency != CurrencyTypes::Coins) return std::nullopt;
          for (const Room* room : scene.Ship().Rooms())
            if (room->IsEmptyFloor()) return HintTarget{HintKind::PurchaseButton, room->Floor()};
          return std::nullopt;
        } else if constexpr (std::is_same_v<A, UpgradeAction>) {
          return HintTarget{HintKind::UpgradeButton};
        } else if constexpr (std::is_same_v<A, TapFloorAction>) {
          const Room* room = scene.Ship().GetRoomInFloor(a.Floor);
          // Of the floor taps, just one on a bank whose blocker is showing has a target; an
          // uncovered bank or another room gives nullopt.
          if (room != nullptr && room->GetRoomCategory() == RoomCategory::Bank && Covered(scene.RoomUIOf(room)))
            return HintTarget{HintKind::BankBlocker};
          return std::nullopt;
        } else if constexpr (std::is_same_v<A, TapElevatorAction>) {
          const ElevatorUI* overlay = scene.ElevatorOverlay();
          if (overlay != nullptr && overlay->BlockerShown()) return HintTarget{HintKind::ElevatorBlocker};
          return std::nullopt;
        } else if constexpr (std::is_same_v<A, TabAction>) {
          if (a.Tab == MainTabTypes::Port) return HintTarget{HintKind::PortTab};
          return std::nullopt;
        } else if constexpr (std::is_same_v<A, OpenMapAction>) {
          // The values go in by position: kind, floor, index, ship id. The zeros fill the places
          // this kind does not use.
          return HintTarget{HintKind::PortCruiseButton, 0, 0, a.ShipId};
        } else if constexpr (std::is_same_v<A, IslandAction>) {
          return HintTarget{HintKind::Island, 0, a.Index};
        } else if constexpr (std::is_same_v<A, PanelStartAction>) {
          return HintTarget{HintKind::StartButton};
        } else if constexpr (std::is_same_v<A, HappinessEventAction>) {
          return HintTarget{HintKind::EventButton, 0, a.Index};
        } else {
          return std::nullopt;
        }
      },
      action);
}

// --- The hint ---

CommandResult TapHintAction::Query(const GameScene& scene) const {
  const auto action = ActionOfHint(scene, scene.Tutorial().CurrentHint());
  if (const auto* why = std::get_if<std::string>(&action)) return CommandResult::Refused(*why);
  return std::visit([&scene](const auto& a) { return a.Query(scene); }, std::get<PlayerAction>(action));
}

// The action is worked out again from the current hint, not remembered from Query. If the hint no
// longer leads to an action, std::get throws bad_variant_access, so nothing may change the
// tutorial between the two calls.
CommandResult TapHintAction::Execute(GameScene& scene, const CommandResult& quote) const {
  const auto action = ActionOfHint(scene, scene.Tutorial().CurrentHint());
  return std::visit([&](const auto& a) { return a.Execute(scene, quote); }, std::get<PlayerAction>(action));
}

// --- The ship's overlays ---

CommandResult TapFloorAction::Query(const GameScene& scene) const {
  const Room* room = scene.Ship().GetRoomInFloor(Floor);
  if (room == nullptr) return CommandResult::Refused("the ship has no " + FloorName(Floor));
  const RoomUI* overlay = scene.RoomUIOf(room);
  if (overlay == nullptr) return CommandResult::Refused(FloorName(Floor) + " has no overlay yet");
  // Accepted before the drag and empty-floor tests, because the blocker takes the tap and the
  // floor beneath does not matter.
  if (Covered(overlay)) return CommandResult::Done();
  if (overlay->IsDragging()) return CommandResult::Refused(FloorName(Floor) + " is being dragged");
  if (room->IsEmptyFloor()) return CommandResult::Refused(FloorName(Floor) + " is the empty floor; buy it with buy_floor");
  return CommandResult::Done();
}

CommandResult TapFloorAction::Execute(GameScene& scene, const CommandResult&) const {
  RoomUI* overlay = scene.RoomUIOf(scene.Ship().GetRoomInFloor(Floor));
  if (Covered(overlay)) {
    overlay->GetBlocker().Click();
    return CommandResult::Done(FloorName(Floor) + "'s blocker tapped");
  }
  overlay->OnPointerTap();
  const RoomProfile& panel = scene.Profile();
  // The floor is compared as well, since a panel open on a different room would not be the result
  // of this tap.
  if (panel.IsShown() && panel.TargetRoom() != nullptr && panel.TargetRoom()->Floor() == Floor)
    return CommandResult::Done("room panel open on " + FloorName(Floor));
  return CommandResult::Done(FloorName(Floor) + " tapped; no panel opens");
}

CommandResult TapElevatorAction::Query(const GameScene& scene) const {
  if (scene.Ship().Elevator() == nullptr || scene.ElevatorOverlay() == nullptr)
    return CommandResult::Refused("the ship has no elevator");
  if (scene.ElevatorOverlay()->BlockerShown()) return CommandResult::Done();
  // Asked after the blocker test: a covered elevator can be tapped even where the room panel would
  // refuse to open on it.
  if (!scene.Profile().CanShowOnElevator(scene.Ship().Elevator()))
    return CommandResult::Refused("the room panel does not open on the elevator");
  return CommandResult::Done();
}

CommandResult TapElevatorAction::Execute(GameScene& scene, const CommandResult&) const {
  ElevatorUI& overlay = *scene.ElevatorOverlay();
  if (overlay.BlockerShown()) {
    overlay.GetBlocker().Click();
    return CommandResult::Done("the elevator's blocker tapped");
  }
  overlay.TapLevel();
  return CommandResult::Done(scene.Profile().IsShown() ? "room panel open on the elevator" : "the elevator tapped");
}

CommandResult ClosePanelAction::Query(const GameScene& scene) const {
  if (!scene.Profile().IsShown()) return CommandResult::Refused("the room panel is not open");
  return CommandResult::Done();
}

CommandResult ClosePanelAction::Execute(GameScene& scene, const CommandResult&) const {
  scene.Profile().Close();
  return CommandResult::Done("room panel closed");
}

CommandResult TapBackFadeAction::Query(const GameScene& scene) const {
  if (!scene.Tutorial().BackFade().Shown()) return CommandResult::Refused("the back-fade is not shown");
  return CommandResult::Done();
}

CommandResult TapBackFadeAction::Execute(GameScene& scene, const CommandResult&) const {
  scene.Tutorial().TapBackFade();
  return CommandResult::Done("back-fade tapped");
}

CommandResult DragAction::Query(const GameScene& scene) const {
  // Dy == Dy is false for NaN alone, and the two bounds stop the infinities along with finite
  // drags beyond a million pixels either way.
  if (!(Dy == Dy) || Dy > 1e6f || Dy < -1e6f) return CommandResult::Refused("dy must be a finite number of pixels");
  if (scene.Camera().IsScrollLocked()) return CommandResult::Refused("scrolling is locked");
  return CommandResult::Done();
}

CommandResult DragAction::Execute(GameScene& scene, const CommandResult&) const {
  // The drag and its release are sent back to back with the same delta, so listeners see one whole
  // gesture. The height in the message is read straight afterwards and is where the glide begins,
  // not where it ends.
  scene.Events().OnRoomDragged.Invoke({0.0f, Dy});
  scene.Events().OnRoomEndDrag.Invoke({0.0f, Dy});
  char height[32];
  std::snprintf(height, sizeof height, "%.2f", static_cast<double>(scene.Camera().Height()));
  return CommandResult::Done(std::string("the camera glides from height ") + height);
}

}  // namespace lido
