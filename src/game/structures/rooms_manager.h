// The registry of the happiness rooms by floor.
#pragma once

#include <map>

#include "core/brindle/event.h"

namespace lido {

class Room;
struct GameEvents;

class RoomsManager {
 public:
  explicit RoomsManager(GameEvents& events) : events_(events) {}
  RoomsManager(const RoomsManager&) = delete;
  RoomsManager& operator=(const RoomsManager&) = delete;

  // Starts following the rooms as they take their behaviour.
  void Start();
  // Drops the entries of destroyed rooms (the ship calls it before a rebuild).
  void Forget(const Room* room);

  const std::map<int, Room*>& HappinessRooms() const { return happinessRooms_; }

 private:
  void OnRoomProgressionSet(int floor, Room* room);

  GameEvents& events_;
  std::map<int, Room*> happinessRooms_;
  brindle::Subscription progressionSet_;
};

}  // namespace lido
