/*
 * Builds the expert popups and routes events between them. A floor's expert event opens the
 * assignment panel and is then passed on, so listeners of ExpertButtonTapped run after Show. The
 * panel's add button hands its room to the selection list. The subscriptions are kept in routes_
 * for as long as the screens live.
 */
#include "game/ui/room_expert_screens.h"

#include "game/progression/player_progress.h"
#include "game/shared/game_events.h"

namespace lido {

ExpertScreens::ExpertScreens(const MetaModel& meta, const EconomyManager& economy, PlayerProgress& progress,
                             const CruiseShip& ship, const IFavouriteRooms& favourites, GameEvents& events)
    : Assignment(meta, economy, progress, ship, favourites),
      Selection(meta, economy, progress, ship, favourites),
      Profile(meta, economy, progress) {
  routes_.push_back(events.RoomExpertsClicked.Subscribe(
      [this](Room* room) {
        Assignment.Show(room);
        ExpertButtonTapped.Invoke(room);
      },
      "ExpertScreens", "OnRoomExpertsClicked"));
  routes_.push_back(Assignment.AddExpertClickedOnRoom.Subscribe([this](Room* room) { Selection.Show(room); },
                                                                "ExpertScreens", "OnAddExpertClicked"));
  // The floor screens belong to the ship on screen; another ship closes them for good.
  routes_.push_back(progress.ShipSelected.Subscribe(
      [this](int) {
        // The profile is left as it is, since it holds an expert and not a floor.
        Selection.Close();
        Assignment.Close();
      },
      "ExpertScreens", "OnShipSelected"));
}

}  // namespace lido
