// The saved state of one ship: its floors, elevator, guests and the cruise under way.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/brindle/date_time.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/elevator_progression.h"
#include "game/progression/floor_progression.h"

namespace lido {

class ShipProgress {
 public:
  ShipProgress() = default;
  ShipProgress(const ShipProgress&) = delete;
  ShipProgress& operator=(const ShipProgress&) = delete;

  std::map<int, std::shared_ptr<FloorProgression>> Floors;  // by floor number, 1 is the bank
  std::shared_ptr<ElevatorProgression> Elevator = std::make_shared<ElevatorProgression>();
  std::shared_ptr<CruiseProgression> CurrentCruiseProgression;  // none between cruises
  int GuestsOnBoard = 0;
  int GuestsCapacity = 0;
  int ElevatorOnFloor = 0;
  int ShipID = 0;

  // Makes the ship's new cruise (no events made yet) and returns it.
  std::shared_ptr<CruiseProgression> RegisterCruise(int shipID, const std::string& destinationName,
                                                    brindle::DateTime dueTime, float happinessRequirement,
                                                    float startingHappiness, float happinessCoinPenaltyThreshold);
  void RemoveCruise() { CurrentCruiseProgression.reset(); }
  void SetGuestsCapacity(int capacity) { GuestsCapacity = capacity; }
  void SetGuestsOnBoard(int guests) { GuestsOnBoard = guests; }
  void SetElevatorFloor(int floor) { ElevatorOnFloor = floor; }

  // The floor just under the roof's empty floor; a fresh, unstored level-1 commercial record while
  // the ship has two floors or fewer (or that floor is missing).
  std::shared_ptr<FloorProgression> GetHighestCommercialFloor() const;
  int GetHighestCommecrialFloorIndex() const { return static_cast<int>(Floors.size()) - 2; }
};

}  // namespace lido
