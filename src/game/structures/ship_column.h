// One column of the ship: its rooms in order of creation and its elevator.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/brindle/math.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"

namespace lido {

struct ShipColumn {
  std::string Name;                          // "Column {i + 1}"
  brindle::Vec3 Position{};                  // inside the ship's body
  std::vector<std::unique_ptr<Room>> Rooms;  // in order of creation
  std::unique_ptr<lido::Elevator> Elevator;  // none until the first room is added
};

}  // namespace lido
