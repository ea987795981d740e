/*
 * Turns a ship's saved floor records into a stack of rooms with a shaft and a hull, and keeps the
 * records in step as floors are added or typed. Start loads the selected ship and builds it;
 * selecting another ship tears everything down and builds again. Saved, default and newly offered
 * floors all pass through AddRoom, which stores the record through SetRoomProgression. The main
 * column owns the rooms and the elevator, while rooms_, bankRoom_, happinessRoom_ and elevator_
 * only point into it and must be cleared with it.
 */
#include "game/structures/cruise_ship.h"

#include <algorithm>
#include <set>
#include <string>

#include "core/brindle/console.h"
#include "game/data/meta_model.h"
#include "game/progression/player_progress.h"
#include "game/shared/notices.h"

namespace lido {

CruiseShip::CruiseShip(const ShipContext& context, CruiseShipSettings settings)
    : ctx_(context), settings_(settings), host_(context.Frames) {}

CruiseShip::~CruiseShip() {
  // The delayed message routine uses members of this ship, so it is stopped before anything is
  // torn down.
  host_.StopAll();
  DestroyShip();
}

void CruiseShip::Start() {
  auto& meta = ctx_.Meta;
  auto& progress = ctx_.Progress;
  // Must be set before Build, which looks up room types through it.
  roomsMeta_ = &meta.RoomsMeta;
  shipSelected_ = progress.ShipSelected.Subscribe([this](int id) { OnShipSelected(id); }, "CruiseShip", "ShipSelected");
  currentShip_ = progress.SelectedShip;
  shipProgress_ = progress.GetShipProgress(currentShip_);
  Build();
}

void CruiseShip::Build() {
  CreateColumns();
  CreateRooms();
  ShipBuilt.Invoke();
}

float CruiseShip::RoomsCount() const {
  const ShipColumn* main = MainColumn();
  return main ? static_cast<float>(main->Rooms.size()) : 0.0f;
}

void CruiseShip::CreateColumns() {
  columns_.clear();
  // A setting of zero or less still gives one column, so MainColumn is not null once this has run.
  const int count = std::max(settings_.numberOfColumns, 1);
  for (int i = 0; i < count; ++i) {
    ShipColumn column;
    column.Name = "Column " + std::to_string(i + 1);
    // With the default sizes each column is 10 + 1.5 = 11.5 wide, so a second one starts at x =
    // 11.5.
    column.Position = {(settings_.roomSize.x + settings_.elevatorSize.x) * static_cast<float>(i), 0.0f, 0.0f};
    columns_.push_back(std::move(column));
  }
}

void CruiseShip::CreateRooms() {
  rooms_.clear();
  // A ship without a record, or with a record that has no floors, gets the default layout below.
  if (shipProgress_ && !shipProgress_->Floors.empty()) {
    BuildFromRecords();
    brindle::Debug::Log("Creating saved rooms");
  } else {
    shipProgress_ = ctx_.Progress.CreateNewShipProgress(currentShip_);
    // These three calls write records only: bank on 1, empty floor on 2, roof on 3.
    // BuildFromRecords then makes the rooms, just as for a saved ship.
    SetRoomProgression(roomsMeta_->FirstRoomOf(RoomCategory::Bank), 1, nullptr);
    SetRoomProgression(nullptr, 2, nullptr);
    SetRoomProgression(roomsMeta_->FirstRoomOf(RoomCategory::Happiness), 3, nullptr);
    BuildFromRecords();
    brindle::Debug::Log("Creating default rooms");
  }
  // A record saved after the basic tutorial without its empty floor (bought during the tutorial,
  // then skipped) gets it back here.
  if (ctx_.Progress.TutorialProgress && ctx_.Progress.TutorialProgress->DidBasicLoop)
    AddMissingEmptyFloor();
  if (const ShipProduct* ship = ctx_.Meta.ShipsMeta.FindShip(currentShip_))
    shipProgress_->SetGuestsCapacity(ship->MaxCapacity);
  AdjustHull();
}

void CruiseShip::BuildFromRecords() {
  // Taken before the loop because AddRoom writes back into Floors. Floors must be numbered from 1
  // without gaps, with the roof last, so that no roof has to move up while loading.
  const int count = static_cast<int>(shipProgress_->Floors.size());
  for (int key = 1; key <= count; ++key) {
    auto it = shipProgress_->Floors.find(key);
    std::shared_ptr<FloorProgression> record = it == shipProgress_->Floors.end() ? nullptr : it->second;
    if (!record) brindle::Debug::LogWarning("Ship " + std::to_string(currentShip_) + ": floor " + std::to_string(key) +
                                            " has no saved record; it is built as an empty floor");
    // Null data, as for a record without a room name, makes AddRoom build an empty floor.
    const RoomData* data = record && record->RoomName ? roomsMeta_->FindRoom(*record->RoomName) : nullptr;
    AddRoom(data, record, key);
  }
  isBuilt_ = true;
}

std::shared_ptr<FloorProgression> CruiseShip::SetRoomProgression(const RoomData* roomData, int floor,
                                                                 std::shared_ptr<FloorProgression> record) {
  // Without a record a new one starts at level 1. If there is no room data either, its name stays
  // unset, which is how an empty floor is saved.
  if (!record) {
    record = std::make_shared<FloorProgression>();
    if (roomData) {
      record->RoomName = roomData->Name;
      record->RoomCategory = ToString(roomData->RoomCategory);
    }
    record->Level = 1;
  }
  shipProgress_->Floors[floor] = record;
  ctx_.Progress.ChangeShipProgress(ctx_.Progress.SelectedShip, shipProgress_);
  ctx_.Progress.SetHighestFloor(floor);
  return record;
}

// Counts saved floors, so it must run before the new record is stored. With bank 1, a typed floor
// 2 and roof 3, an empty floor (null data) gets 3, the roof's present number, and AddRoom then
// moves the roof to 4.
int CruiseShip::GetNextRoomFloorNumber(const RoomData* roomData) const {
  const int count = static_cast<int>(shipProgress_->Floors.size());
  if (roomData && roomData->RoomCategory != RoomCategory::Happiness) return count - 1;
  return count;
}

RoomWalls CruiseShip::MakeRoomShell(bool roof) const {
  const float w = settings_.roomSize.x, h = settings_.roomSize.y, d = settings_.roomSize.z;
  const float t = settings_.wallsThickness;
  const int slab = settings_.floorLayer;
  RoomWalls walls;
  // With the defaults the slab is 9.8 wide and fits between walls 0.2 thick centred at x = -5 and
  // 5. A roof gets this slab and no walls.
  walls.Parts.push_back({"Floor", {0.0f, 0.0f, d / 2.0f}, {w - t, t, d}, slab, true});
  if (!roof) {
    walls.Parts.push_back({"LeftWall", {-w / 2.0f, h / 2.0f, d / 2.0f}, {t, h + t, d}, 0, true});
    walls.Parts.push_back({"RightWall", {w / 2.0f, h / 2.0f, d / 2.0f}, {t, h + t, d}, 0, true});
    walls.Parts.push_back({"BackWall", {0.0f, h / 2.0f, d}, {w, h, t}, 0, true});
  }
  return walls;
}

void CruiseShip::AddRoom(const RoomData* roomData, std::shared_ptr<FloorProgression> roomProgression, int atFloor) {
  ShipColumn* main = MainColumn();
  if (!main) return;
  if (atFloor == -1) atFloor = GetNextRoomFloorNumber(roomData);
  const bool roof = roomData && roomData->RoomCategory == RoomCategory::Happiness;

  auto owned = std::make_unique<Room>(ctx_, *this, main->Position);
  Room* room = owned.get();
  room->SetWalls(MakeRoomShell(roof));
  // Joins the column before the shaft and hull are adjusted, since both take their height from the
  // number of rooms.
  main->Rooms.push_back(std::move(owned));
  AdjustShaft(*main);
  AdjustHull();
  // An existing roof moves up one floor, and its record with it, before the new room's record is
  // stored. In the other order the new record would replace the roof's under the same number.
  for (auto& other : main->Rooms) {
    // The new room is skipped, so a roof being added doesn't move itself.
    if (other.get() == room || other->Category() != RoomCategory::Happiness) continue;
    other->ChangeFloor(other->Floor() + 1);
    SetRoomProgression(other->RoomData(), other->Floor(), other->RoomProgression());
    break;
  }

  auto record = SetRoomProgression(roomData, atFloor, std::move(roomProgression));
  room->Init(settings_.roomSize, atFloor, roomData, record);
  if (roomData && roomData->RoomCategory == RoomCategory::Happiness) happinessRoom_ = room;
  if (roomData && roomData->RoomCategory == RoomCategory::Bank) bankRoom_ = room;
  // Appended last, so rooms_.back() is the newest room; AddEmptyFloorIfMissing relies on this.
  rooms_.push_back(room);
}

void CruiseShip::AdjustShaft(ShipColumn& column) {
  const float shaftWidth = settings_.elevatorSize.x, shaftDepth = settings_.elevatorSize.z;
  // The elevator is made with the column's first room; later calls only replace its walls. By
  // default it sits at x = -5 - 0.75 = -5.75 from the column, against the rooms' left side.
  if (!column.Elevator) {
    const brindle::Vec3 local{-settings_.roomSize.x / 2.0f - shaftWidth / 2.0f, 0.0f, 0.0f};
    column.Elevator = std::make_unique<lido::Elevator>(ctx_, column.Position + local);
    column.Elevator->Init(this, shaftWidth, shipProgress_->Elevator);
    elevator_ = column.Elevator.get();
  }
  const float columnHeight = FloorHeight() * static_cast<float>(column.Rooms.size());
  // The shaft stops one floor below the column's top. Four rooms of height 3 give a column of 12
  // and a shaft of 9, with the ceiling at 12.
  const float shaftHeight = columnHeight - FloorHeight();
  const float t = settings_.wallsThickness;
  RoomWalls shell;
  shell.Parts.push_back({"Floor", {0.0f, 0.0f, shaftDepth / 2.0f}, {shaftWidth, t, shaftDepth}, settings_.shaftLayer, true});
  shell.Parts.push_back({"Shaft", {0.0f, shaftHeight / 2.0f, shaftDepth / 2.0f}, {shaftWidth, shaftHeight, shaftDepth},
                         settings_.shaftLayer, true});
  shell.Parts.push_back({"Ceiling", {0.0f, shaftHeight + FloorHeight(), shaftDepth / 2.0f}, {shaftWidth, t, shaftDepth},
                         settings_.shaftLayer, true});
  column.Elevator->SetWalls(std::move(shell));
}

void CruiseShip::AdjustHull() {
  // For a ship the catalogue doesn't know, the earlier sprites stay.
  if (const ShipProduct* ship = ctx_.Meta.ShipsMeta.FindShip(currentShip_)) {
    hull_.BottomSprite = ship->ShipParts.BottomSprite;
    hull_.MidSprite = ship->ShipParts.MidSprite;
    hull_.TopSprite = ship->ShipParts.TopSprite;
  }
  const float rooms = RoomsCount();
  // The first three rooms need no middle section. With the default sizes, five rooms stretch it to
  // 2 * 4.204761 = 8.409522 and raise the top section by the same amount.
  if (rooms > 3.0f) {
    hull_.MidShown = true;
    hull_.MidHeight = settings_.midSectionSize.y * (rooms - 3.0f);
    hull_.TopHeight = settings_.topSectionStartingHeight + hull_.MidHeight * settings_.midSectionScaleY;
  } else {
    hull_.MidShown = false;
    hull_.MidHeight = 0.0f;
    hull_.TopHeight = settings_.topSectionStartingHeight;
  }
}

void CruiseShip::AddEmptyRoomByTutorial() { AddEmptyFloorIfMissing(); }

void CruiseShip::AddEmptyFloorIfMissing() {
  // The event is raised only for a floor that joins a built ship. CreateRooms calls
  // AddMissingEmptyFloor directly, so a build raises ShipBuilt alone.
  if (AddMissingEmptyFloor() && isBuilt_) {
    const Room* added = rooms_.back();
    EmptyFloorAdded.Invoke(added->Floor());
  }
}

bool CruiseShip::AddMissingEmptyFloor() {
  // An unknown ship has a limit of 0 floors, so it is never offered an empty one.
  if (!MainColumn() || !shipProgress_ || HasEmptyFloor() || BoughtFloors() >= MaxFloors()) return false;
  AddRoom(nullptr, nullptr, -1);
  return true;
}

bool CruiseShip::HasEmptyFloor() const {
  return std::any_of(rooms_.begin(), rooms_.end(), [](const Room* room) { return room->IsEmptyFloor(); });
}

int CruiseShip::BoughtFloors() const {
  return static_cast<int>(std::count_if(rooms_.begin(), rooms_.end(), [](const Room* room) {
    const auto category = room->Category();
    // A room without a category is not counted either.
    return category && *category != RoomCategory::Bank && *category != RoomCategory::Happiness;
  }));
}

int CruiseShip::MaxFloors() const {
  const ShipProduct* ship = ctx_.Meta.ShipsMeta.FindShip(currentShip_);
  return ship ? ship->MaxFloors : 0;
}

void CruiseShip::ChangeEmptyRoomToType(const RoomData* roomData, int floor) {
  ShipColumn* main = MainColumn();
  Room* room = nullptr;
  if (main)
    for (auto& candidate : main->Rooms)
      if (candidate->Floor() == floor) {
        room = candidate.get();
        break;
      }
  // An unknown floor number is logged and changes neither the ship nor the saved progress.
  if (!room) {
    brindle::Debug::LogError("CruiseShip: no floor " + std::to_string(floor) + " to give a room type");
    return;
  }
  // Passing no record makes a fresh one at level 1, which replaces the empty floor's record.
  auto record = SetRoomProgression(roomData, floor, nullptr);
  room->ChangeRoomType(roomData, record);

  const int n = static_cast<int>(rooms_.size());
  const ShipProduct* ship = ctx_.Meta.ShipsMeta.FindShip(ctx_.Progress.SelectedShip);
  const int maxFloors = ship ? ship->MaxFloors : 0;
  // The room count includes the bank and the roof, and the floor just typed is no longer empty.
  // With a limit of 5, the fifth bought floor makes n = 7, and 6 > 5 shows the message; the fourth
  // makes n = 6, and 5 > 5 fails, so a new empty floor is added once the basic tutorial is done.
  if (n - 1 > maxFloors) {
    host_.Start(ShowMaxFloorMessage());
  } else if (ctx_.Progress.TutorialProgress->DidBasicLoop) {
    AddRoom(nullptr, nullptr, -1);
  }
}

// Runs on host_, so destroying the ship during the wait cancels the message.
brindle::Routine CruiseShip::ShowMaxFloorMessage() {
  co_await brindle::WaitForSecondsRealtime(MaxFloorMessageDelay);
  ctx_.Notices.ShowMessage(PrompterType::MaxFloorReached, MaxFloorMessageDuration);
}

void CruiseShip::DebugAddGuestPerFloor() {
  if (ShipColumn* main = MainColumn())
    for (auto& room : main->Rooms) room->AddRandomGuest(true);
}

Room* CruiseShip::GetRoomInFloor(int floor) const {
  for (Room* room : rooms_)
    if (room->Floor() == floor) return room;
  return nullptr;
}

Room* CruiseShip::GetRoomWithPlayerExperts(
    const PlayerInventory::ExpertMap& playerExperts) const {
  std::set<RoomCategory> categories;
  // The player's experts are keyed by name only, so their room categories come from the configured
  // experts. Names missing from the configuration are ignored.
  for (const ExpertMeta* expert : ctx_.Meta.RewardsMeta.GetAllExperts())
    if (playerExperts.count(expert->Name)) categories.insert(expert->RoomCategory);
  // Goes in order of creation, so among several matching rooms the earliest built wins, whatever
  // its floor.
  for (Room* room : rooms_)
    if (auto category = room->Category(); category && categories.count(*category)) return room;
  return nullptr;
}

void CruiseShip::OnShipSelected(int shipId) {
  // Selecting the ship already shown must not rebuild it, as that would destroy its rooms.
  if (shipId == currentShip_) return;
  DestroyShip();
  currentShip_ = shipId;
  // May be null for a ship without saved progress; CreateRooms then creates it with the default
  // floors.
  shipProgress_ = ctx_.Progress.GetShipProgress(shipId);
  Build();
}

void CruiseShip::DestroyShip() {
  // The plain pointers are cleared before columns_ destroys the rooms and elevator they point to.
  // The progress record is kept, since it belongs to the save and not to the built ship.
  rooms_.clear();
  bankRoom_ = happinessRoom_ = nullptr;
  elevator_ = nullptr;
  columns_.clear();
}

}  // namespace lido
