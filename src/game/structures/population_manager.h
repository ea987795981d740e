// The guests of the shown ship: brought aboard when a cruise starts or resumes, removed when it ends.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

class CruiseShip;
class Human;
class Room;
class PlayerProgress;
class ShipProgress;
struct GameEvents;
struct PeopleHub;

class PopulationManager {
 public:
  static constexpr int MaxGuestsPerFloor = 15;
  // Rooms that never count towards the cap: the first three candidates (roof, empty floor, one deck).
  static constexpr int UncountedRooms = 3;
  static constexpr int MinRooms = 4;
  // Seconds between two guests: coming aboard, or put back where they were.
  static constexpr double NewGuestInterval = 0.14;
  static constexpr double AboardGuestInterval = 0.002;

  // Listens from its creation on.
  PopulationManager(brindle::FrameLoop& frames, GameEvents& events, PlayerProgress& progress, CruiseShip& ship,
                    PeopleHub& people);
  ~PopulationManager();
  PopulationManager(const PopulationManager&) = delete;
  PopulationManager& operator=(const PopulationManager&) = delete;

  const std::vector<Human*>& Guests() const { return guests_; }
  const std::vector<Human*>& Workers() const { return workers_; }
  bool IsSpawning() const { return pending_.has_value() || spawning_.IsRunning(); }

  // How many guests the ship can hold now: the cap over its candidate rooms (every room but the
  // bank and residential floors, the empty floor included).
  int GuestCap() const;

 private:
  void OnCruiseStarted();
  void OnCruiseResumed();
  void OnCruiseFinished();
  void StopSpawning();
  // Asks for total guests; they come once the ship is built with enough rooms.
  void RequestSpawn(int total, bool alreadyAboard);
  void TrySpawn();
  bool ShipReady() const;
  brindle::Routine SpawnPaced(int total, bool alreadyAboard);
  std::vector<Room*> Candidates() const;
  bool AddOneGuest(const std::vector<Room*>& candidates, bool alreadyAboard);
  bool AnyRoomTakesGuests() const;

  struct Pending {
    int total = 0;
    bool alreadyAboard = false;
    int ship = 0;  // a request of a ship switched away from lapses
  };

  GameEvents& events_;
  PlayerProgress& progress_;
  CruiseShip& ship_;
  PeopleHub& people_;
  std::shared_ptr<ShipProgress> shipProgress_;
  std::vector<Human*> guests_;
  std::vector<Human*> workers_;
  std::vector<brindle::Subscription> subscriptions_;
  std::optional<Pending> pending_;
  brindle::RoutineHandle spawning_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
