// The furnishing of a room type: its evolution phases, where workers stand and the seats.
#pragma once

#include <string>
#include <vector>

#include "core/brindle/math.h"

namespace lido {

// A box (local to the interior) in which the room's workers stand.
struct WorkerStandArea {
  brindle::Vec3 Min{};  // lowest corner
  brindle::Vec3 Max{};  // highest corner
  brindle::Vec3 Position() const { return (Min + Max) * 0.5f; }
};

// A place a guest can take; a masseuse serves one as its operator.
struct Occupiable {
  brindle::Vec3 Position{};
  bool Active = true;
  bool Reserved = false;
  bool Occupied = false;
  const void* Operator = nullptr;
  void RegisterOperator(const void* operatorId) { Operator = operatorId; }
};

class RoomInterior {
 public:
  // The layout used when a room type names an interior: phases and stand areas sized to the room.
  static RoomInterior ForRoom(std::string templateId, brindle::Vec3 roomSize, int evolutionPhases = 3);

  RoomInterior() = default;
  RoomInterior(std::string templateId, int evolutionPhases, std::vector<WorkerStandArea> standAreas,
               brindle::Vec3 origin);

  // Levels 1-49: 0, 50-99: 1, 100-149: 2, 150 and above: 3.
  static int EvolutionStageForLevel(int level);
  // Phase i is active exactly when i < stage.
  void SetEvolution(int stage);
  bool PhaseActive(int phase) const;
  int EvolutionPhases() const { return static_cast<int>(phases_.size()); }
  int Stage() const { return stage_; }

  // One area: the centre of the i-th of n equal slots along its diagonal; several: area i's position.
  // Positions are in the room's space.
  brindle::Vec3 GetWorkerStandplace(int i, int n) const;
  const std::vector<WorkerStandArea>& WorkersStandAreas() const { return standAreas_; }

  void RegisterSeatable(Occupiable seat) { seats_.push_back(seat); }
  // The first registered seat that is active and not reserved, or none.
  Occupiable* GetAvailableSeat();
  std::vector<Occupiable>& Seats() { return seats_; }

  const std::string& TemplateId() const { return templateId_; }
  brindle::Vec3 Origin() const { return origin_; }
  void SetOrigin(brindle::Vec3 origin) { origin_ = origin; }

 private:
  std::string templateId_;
  std::vector<bool> phases_;
  int stage_ = 0;
  std::vector<WorkerStandArea> standAreas_;
  std::vector<Occupiable> seats_;
  brindle::Vec3 origin_{};
};

}  // namespace lido
