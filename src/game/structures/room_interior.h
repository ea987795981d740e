// The furnishing of a room type: its evolution phases, where workers stand and the seats.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/math.h"
#include "game/data/enums.h"

namespace lido {

// A box (local to the interior) in which the room's workers stand.
struct WorkerStandArea {
  brindle::Vec3 Min{};  // lowest corner
  brindle::Vec3 Max{};  // highest corner
  brindle::Vec3 Position() const { return (Min + Max) * 0.5f; }
};

enum class OccupationType : int { Seat = 0, Massage = 1, HotTub = 2, Arcade = 3 };

// A place a guest can take; a masseuse serves one as its operator. Positions are in the room's space.
struct Occupiable {
  OccupationType Type = OccupationType::Seat;
  brindle::Vec3 Position{};
  float ScaleX = 1.0f;  // negative: the seat faces left
  bool Active = true;
  bool Reserved = false;
  bool Occupied = false;
  bool AnimatorRunning = false;  // its animator got "Start" and not yet "Stop"
  const void* Operator = nullptr;
  // A hit of the operator's work animation; the guest on the seat reacts by the seat's type.
  brindle::Event<OccupationType> OnAnimationTrigger;

  void RegisterOperator(const void* operatorId) { Operator = operatorId; }
  void SetReservation(bool reserved) { Reserved = reserved; }
  void SetOccupation(bool occupied) { Occupied = AnimatorRunning = occupied; }
  void OnWorkAnimationTrigger() { OnAnimationTrigger.Invoke(Type); }
  bool IsOccupied() const { return Occupied; }
  bool IsReserved() const { return Reserved; }
  OccupationType GetOccupationType() const { return Type; }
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

  // Seats stay where they were registered: guests hold them by address.
  Occupiable& RegisterSeatable(OccupationType type, brindle::Vec3 position, float scaleX = 1.0f);
  // The first registered seat that is active and not reserved, or none.
  Occupiable* GetAvailableSeat();
  // The seats a room type's interior brings, once: massage tables where guests are served, seats
  // where they stroll, none elsewhere.
  static constexpr int SeatsPerRoom = 3;
  void FurnishSeats(HumanBehaviors guestBehavior, brindle::Vec3 roomSize);
  // The first seat of the type that no operator serves yet, or none.
  Occupiable* GetUnservedSeat(OccupationType type);
  std::deque<Occupiable>& Seats() { return seats_; }
  const std::deque<Occupiable>& Seats() const { return seats_; }

  const std::string& TemplateId() const { return templateId_; }
  brindle::Vec3 Origin() const { return origin_; }
  void SetOrigin(brindle::Vec3 origin) { origin_ = origin; }

 private:
  std::string templateId_;
  std::vector<bool> phases_;
  int stage_ = 0;
  std::vector<WorkerStandArea> standAreas_;
  std::deque<Occupiable> seats_;
  brindle::Vec3 origin_{};
};

}  // namespace lido
