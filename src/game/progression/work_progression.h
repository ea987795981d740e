// One worker's saved state in a room: where it stands, how far its cycle is, what it carries.
#pragma once

namespace lido {

// A stored 3-component point, written as {"x":..,"y":..,"z":..}.
struct StoredPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  friend bool operator==(const StoredPoint&, const StoredPoint&) = default;
};

class WorkProgression {
 public:
  StoredPoint WorkerPosition;
  float CycleProgression = 0.0f;
  double CoinsHeld = 0.0;

  void SaveCycleProgress(float progress) { CycleProgression = progress; }
};

}  // namespace lido
