// The shown ship: builds the floor stack and shaft from the saved progress and grows it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/math.h"
#include "core/brindle/routine.h"
#include "game/data/rooms_meta.h"
#include "game/progression/player_inventory.h"
#include "game/structures/ship_context.h"
#include "game/structures/ship_column.h"

namespace lido {

class ExpertProgression;
class FloorProgression;
class ShipProgress;

// Scene settings of the ship, with their defaults.
struct CruiseShipSettings {
  int numberOfColumns = 1;
  brindle::Vec3 roomSize{10.0f, 3.0f, 10.0f};    // width, floor height, depth
  brindle::Vec3 elevatorSize{1.5f, 3.0f, 3.0f};  // shaft width, (unused), shaft depth
  float wallsThickness = 0.2f;
  brindle::Vec2 midSectionSize{27.08f, 4.204761f};  // width, height per floor of the middle hull
  float midSectionScaleY = 1.0f;                    // the middle section's vertical scale
  float topSectionStartingHeight = 0.0f;            // the top hull section's height at start
  int floorLayer = 8;                               // physics layer of the slabs
  int shaftLayer = 13;                              // physics layer of the shaft's parts
};

// Where the three hull pictures go for the current number of rooms.
struct HullLayout {
  std::string BottomSprite, MidSprite, TopSprite;
  bool MidShown = false;
  float MidHeight = 0.0f;  // the stretched middle section's height
  float TopHeight = 0.0f;  // the top section's height
};

class CruiseShip {
 public:
  explicit CruiseShip(const ShipContext& context, CruiseShipSettings settings = {});
  ~CruiseShip();
  CruiseShip(const CruiseShip&) = delete;
  CruiseShip& operator=(const CruiseShip&) = delete;

  // Raised when a build (the first or a rebuild after a ship switch) has finished.
  brindle::Event<> ShipBuilt;
  // Raised with the floor number when an empty floor joins the standing ship outside a purchase
  // (the tutorial ending, or skipped).
  brindle::Event<int> EmptyFloorAdded;

  // Builds the selected ship and follows ship selection.
  void Start();

  // Queries.
  float FloorHeight() const { return settings_.roomSize.y; }
  brindle::Vec3 RoomSize() const { return settings_.roomSize; }
  brindle::Vec3 ElevatorSize() const { return settings_.elevatorSize; }
  float WallsThickness() const { return settings_.wallsThickness; }
  float RoomsCount() const;
  // Every room of the shown ship in order of creation (not of floor); rebuilt on every build.
  const std::vector<Room*>& Rooms() const { return rooms_; }
  lido::Elevator* Elevator() const { return elevator_; }
  Room* BankRoom() const { return bankRoom_; }
  Room* GeneralExpertsRoom() const { return bankRoom_; }
  Room* HappinessRoom() const { return happinessRoom_; }
  bool IsBuilt() const { return isBuilt_; }
  ShipColumn* MainColumn() { return columns_.empty() ? nullptr : &columns_.back(); }
  const ShipColumn* MainColumn() const { return columns_.empty() ? nullptr : &columns_.back(); }
  const std::vector<ShipColumn>& Columns() const { return columns_; }
  int CurrentShip() const { return currentShip_; }
  std::shared_ptr<ShipProgress> CurrentShipProgress() const { return shipProgress_; }
  const HullLayout& Hull() const { return hull_; }
  const CruiseShipSettings& Settings() const { return settings_; }

  Room* GetRoomInFloor(int floor) const;
  // The first room whose category is that of one of the player's configured experts; none when
  // no room matches.
  Room* GetRoomWithPlayerExperts(const PlayerInventory::ExpertMap& playerExperts) const;

  // Commands.
  // atFloor -1: the next floor number.
  void AddRoom(const RoomData* roomData, std::shared_ptr<FloorProgression> roomProgression, int atFloor);
  // Adds the empty floor once the basic tutorial has ended; never a second one.
  void AddEmptyRoomByTutorial();
  // Once the basic tutorial is over the ship always offers an empty floor under the roof while it can
  // hold more: adds it when it is missing (a floor bought during the tutorial leaves none).
  void AddEmptyFloorIfMissing();
  bool HasEmptyFloor() const;
  // Floors holding a bought room: neither the bank, the roof nor the empty floor.
  int BoughtFloors() const;
  void ChangeEmptyRoomToType(const RoomData* roomData, int floor);
  void DebugAddGuestPerFloor();

  // Shown after the last floor a ship can hold was typed.
  static constexpr double MaxFloorMessageDelay = 1.5;  // real time
  static constexpr float MaxFloorMessageDuration = 5.0f;

 private:
  void OnShipSelected(int shipId);
  void Build();
  void CreateColumns();
  void CreateRooms();
  void BuildFromRecords();
  void DestroyShip();
  std::shared_ptr<FloorProgression> SetRoomProgression(const RoomData* roomData, int floor,
                                                       std::shared_ptr<FloorProgression> record);
  int GetNextRoomFloorNumber(const RoomData* roomData) const;
  int MaxFloors() const;
  bool AddMissingEmptyFloor();
  void AdjustShaft(ShipColumn& column);
  void AdjustHull();
  RoomWalls MakeRoomShell(bool roof) const;
  brindle::Routine ShowMaxFloorMessage();

  ShipContext ctx_;
  CruiseShipSettings settings_;
  const RoomsMeta* roomsMeta_ = nullptr;
  std::vector<ShipColumn> columns_;
  int currentShip_ = 0;
  std::shared_ptr<ShipProgress> shipProgress_;
  std::vector<Room*> rooms_;
  lido::Elevator* elevator_ = nullptr;
  Room* bankRoom_ = nullptr;
  Room* happinessRoom_ = nullptr;
  bool isBuilt_ = false;
  HullLayout hull_;
  brindle::Subscription shipSelected_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
