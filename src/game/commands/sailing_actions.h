// The player's actions at sea and in port: the happiness events' bars, the port's slots and the ship
// catalogue. Included by actions.h, which names them in PlayerAction.
#pragma once

#include "game/commands/actions.h"

namespace lido {

// A press on the index-th event bar of the happiness deck's panel; it pays in its event's currency.
struct HappinessEventAction {
  int Index = 0;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The port's plus button.
struct OpenCatalogAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The buy button of a catalogue item, while the catalogue is open.
struct BuyCatalogShipAction {
  int ShipId = 0;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};


// What a port slot's cruise button runs; the screens' map action takes this place once it exists.
PlayerAction PortCruiseButton(int shipId);

}  // namespace lido
