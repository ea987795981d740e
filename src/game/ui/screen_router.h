// Which screen a tap or a game moment brings up, the same for every front-end: a floor's tap opens its
// panel, the elevator's tap opens the elevator's panel, a finished cruise closes the panel.
#pragma once

#include <vector>

#include "core/brindle/event.h"

namespace lido {

class CruiseShip;
struct GameEvents;
class RoomProfile;

class ScreenRouter {
 public:
  ScreenRouter(GameEvents& events, RoomProfile& panel, CruiseShip& ship);
  ScreenRouter(const ScreenRouter&) = delete;
  ScreenRouter& operator=(const ScreenRouter&) = delete;

 private:
  RoomProfile& panel_;
  CruiseShip& ship_;
  std::vector<brindle::Subscription> routes_;
};

}  // namespace lido
