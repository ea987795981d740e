/*
 * Tests a running game against a fixed list of rules and returns the text of the first one broken,
 * or an empty string when none is. The state is written out before anything else, so that part is
 * tested in the start scene as well; the other rules need a game scene. Within a ship the order
 * matters, because the later checks read floors and records that the earlier ones have shown to be
 * there.
 */
#include "app/robust/game_invariants.h"

#include <cmath>

#include "game/data/meta_model.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"

namespace lido::app {

std::string BrokenInvariant(const HeadlessRunner& runner) {
  // Throws on text that cannot be written (invalid UTF-8 and the like).
  const std::string snapshot = StateSnapshot(runner).dump();
  if (snapshot.empty()) return "empty snapshot";
  if (!runner.InGame()) return {};
  const PlayerProgress& p = runner.Scene()->Progress();
  if (!std::isfinite(p.Coins) || p.Coins < 0.0) return "coins " + std::to_string(p.Coins);
  if (p.Gems < 0) return "gems " + std::to_string(p.Gems);
  if (p.Science < 0) return "science " + std::to_string(p.Science);
  if (const Elevator* elevator = runner.Scene()->Ship().Elevator())
    if (!std::isfinite(elevator->GatheredCoins()) || elevator->GatheredCoins() < 0.0)
      return "the elevator carries " + std::to_string(elevator->GatheredCoins());
  for (const auto& [id, ship] : p.Ships) {
    if (!ship) continue;
    const std::string where = "ship " + std::to_string(id) + ": ";
    const int n = static_cast<int>(ship->Floors.size());
    if (n == 0) continue;  // bought, never shown yet: its rooms are made when it is first built
    if (n < 2) return where + "fewer than 2 floors";
    // number is the floor expected next: with floors 1, 2 and 4 the third pass expects 3 and
    // reports a gap at 4.
    int number = 1, empty = 0, bought = 0;
    for (const auto& [floor, record] : ship->Floors) {
      if (floor != number++) return where + "floor numbers have a gap at " + std::to_string(floor);
      if (!record) return where + "floor " + std::to_string(floor) + " has no record";
      if (!record->RoomName) {
        ++empty;
      } else if (floor != 1 && floor != n) {
        ++bought;
      }
      if (!std::isfinite(record->CoinsInContainer) || record->CoinsInContainer < 0.0)
        return where + "floor " + std::to_string(floor) + " holds " + std::to_string(record->CoinsInContainer);
    }
    // The loop has shown floors 1 to n to be present with their records, so at() cannot throw here
    // and the pointers are not null.
    if (ship->Floors.at(1)->RoomCategory != "Bank") return where + "floor 1 is " + ship->Floors.at(1)->RoomCategory;
    if (ship->Floors.at(n)->RoomCategory != "Happiness") return where + "top floor is " + ship->Floors.at(n)->RoomCategory;
    if (empty > 1) return where + std::to_string(empty) + " empty floors";
    const ShipProduct* product = runner.Meta().ShipsMeta.FindShip(id);
    if (product && bought > product->MaxFloors)
      return where + std::to_string(bought) + " bought floors, more than " + std::to_string(product->MaxFloors);
  }
  return {};
}

}  // namespace lido::app
