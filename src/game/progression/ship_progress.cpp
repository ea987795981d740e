/*
 * Starts a ship's cruise record and looks up its top commercial floor, handing out shared pointers
 * so that callers edit the ship's own state.
 */
#include "game/progression/ship_progress.h"

namespace lido {

std::shared_ptr<CruiseProgression> ShipProgress::RegisterCruise(int shipID, const std::string& destinationName,
                                                                brindle::DateTime dueTime,
                                                                float happinessRequirement,
                                                                float startingHappiness,
                                                                float happinessCoinPenaltyThreshold) {
  auto cruise = std::make_shared<CruiseProgression>();
  cruise->ShipID = shipID;
  cruise->DestinationName = destinationName;
  cruise->DueTime = dueTime;
  cruise->HappinessRequirement = happinessRequirement;
  cruise->HappinessGathered = startingHappiness;
  cruise->HappinessCoinPentalyThreshold = happinessCoinPenaltyThreshold;
  cruise->EventsMade = 0;
  // Replaces any cruise under way without a check; the caller gets this same object, so its later
  // changes show here.
  CurrentCruiseProgression = cruise;
  return cruise;
}

std::shared_ptr<FloorProgression> ShipProgress::GetHighestCommercialFloor() const {
  if (Floors.size() > 2) {
    // The key comes from the map's size, so five entries look up key 3, which is right only while
    // floor numbers run without gaps.
    if (auto it = Floors.find(GetHighestCommecrialFloorIndex()); it != Floors.end() && it->second) return it->second;
  }
  auto floor = std::make_shared<FloorProgression>();
  floor->Level = 1;
  floor->RoomCategory = "Commercial";
  return floor;
}

}  // namespace lido
