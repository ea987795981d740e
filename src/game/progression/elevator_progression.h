// The saved state of a ship's elevator: a floor record plus the floor it stands on.
#pragma once

#include "game/progression/floor_progression.h"

namespace lido {

class ElevatorProgression : public FloorProgression {
 public:
  int InFloor = 1;

  void ChangeFloor(int floor) { InFloor = floor; }
};

}  // namespace lido
