// What the upgrade panel works on: a room or the elevator, by level, category, record and floor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/brindle/math.h"
#include "game/data/enums.h"

namespace lido {

class FloorProgression;

// One box of a shell, centred at Centre (local to its owner) with full extents Size.
struct ShellPart {
  std::string Name;  // "Floor", "LeftWall", "RightWall", "BackWall", "Ceiling"
  brindle::Vec3 Centre{};
  brindle::Vec3 Size{};
  int Layer = 0;
  bool Shown = true;
};

// The walls, slab and ceiling around a room or the shaft, for a front-end to draw.
struct RoomWalls {
  std::vector<ShellPart> Parts;
};

class IRoomWalls {
 public:
  virtual ~IRoomWalls() = default;
  virtual const RoomWalls& Walls() const = 0;
  virtual void SetWalls(RoomWalls walls) = 0;
};

class IUpgradeable {
 public:
  virtual ~IUpgradeable() = default;
  virtual void OnUpgrade(int toLevel) = 0;
  virtual RoomCategory GetRoomCategory() const = 0;
  virtual std::shared_ptr<FloorProgression> GetFloorProgression() const = 0;
  virtual int GetFloor() const = 0;
};

}  // namespace lido
