/*
 * Maps three game events onto calls on one shared panel, through subscriptions made in the
 * constructor and held in routes_ for the router's lifetime.
 */
#include "game/ui/screen_router.h"

#include "game/shared/game_events.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/ui/elevator_ui.h"
#include "game/ui/room_profile.h"
#include "game/ui/room_ui.h"

namespace lido {

ScreenRouter::ScreenRouter(GameEvents& events, RoomProfile& panel, CruiseShip& ship) : panel_(panel), ship_(ship) {
  routes_.push_back(events.RoomClicked.Subscribe(
      [this](Room* room) {
        if (room != nullptr) panel_.ShowOnRoom(room, room);
      },
      "ScreenRouter", "OnRoomClicked"));
  routes_.push_back(events.LevelButtonClicked.Subscribe(
      [this] {
        // An open panel keeps its content here, while a room's tap is passed on even when the
        // panel is already shown.
        if (!panel_.IsShown() && ship_.Elevator() != nullptr) panel_.ShowOnElevator(ship_.Elevator());
      },
      "ScreenRouter", "OnElevatorClicked"));
  routes_.push_back(events.CruiseFinished.Subscribe(
      [this](auto) {
        if (panel_.IsShown()) panel_.Close();
      },
      "ScreenRouter", "OnCruiseFinished"));
}

}  // namespace lido
