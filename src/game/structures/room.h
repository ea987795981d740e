// One floor of the shown ship: binds a room type to its saved record and furnishes it by category.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/math.h"
#include "core/brindle/random.h"
#include "core/brindle/routine.h"
#include "game/data/enums.h"
#include "game/data/rooms_meta.h"
#include "game/structures/ship_context.h"
#include "game/structures/i_upgradeable.h"
#include "game/structures/room_interior.h"

namespace lido {

class CoinsContainer;
class CruiseShip;
class CruiseProgression;
class FloorProgression;
class Human;
class WorkHandler;
struct HappinessEventMeta;

class Room : public IRoomWalls, public IUpgradeable {
 public:
  // columnOrigin: where the room's column stands inside the ship's body.
  Room(const ShipContext& context, CruiseShip& ship, brindle::Vec3 columnOrigin = {});
  ~Room() override;
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  brindle::Event<> RoomUpgraded;
  brindle::Event<> ExpertsChanged;
  brindle::Event<> HeightChanged;

  // Called once by the ship. roomData none: the empty floor.
  void Init(brindle::Vec3 roomSize, int floor, const lido::RoomData* roomData,
            std::shared_ptr<FloorProgression> roomProgression);
  void ChangeRoomType(const lido::RoomData* roomData, std::shared_ptr<FloorProgression> roomProgression);
  void ChangeFloor(int newFloor);
  void SetRoomBehavior();

  // IUpgradeable. The empty floor reports Commercial, the category every bought floor gets.
  void OnUpgrade(int toLevel) override;
  RoomCategory GetRoomCategory() const override {
    return roomData_ ? roomData_->RoomCategory : lido::RoomCategory::Commercial;
  }
  std::shared_ptr<FloorProgression> GetFloorProgression() const override { return roomProgression_; }
  int GetFloor() const override { return floor_; }
  // IRoomWalls.
  const RoomWalls& Walls() const override { return walls_; }
  void SetWalls(RoomWalls walls) override { walls_ = std::move(walls); }
  void SetWallsVisibility(bool show);

  double CoinsPerCycle() const;
  float GetHappinessPerMin() const;
  float GetExpertMultiplier(BoostableUpgradeTypes type) const;
  float GetExpertMultiplierOnUpgradeType(UpgradeTypes type) const;
  void CreateExpertsMultipliers();
  brindle::Vec3 GetWorkerStandplace(int workers, int totalWorkers) const;
  // A guest at the entrance (coming aboard) or anywhere on the floor (already aboard); none on the
  // empty floor or the bank. Its place and speed come from the people's own stream.
  void AddRandomGuest(bool fromEntrance);
  // The guest goes on living in the other room (a room change).
  void HandGuestTo(Human& guest, Room& to);
  void RemoveAllGuests();
  brindle::Vec3 GetRandomPositionInFloor() const;
  brindle::Vec3 GetRandomPositionInFloor(brindle::Random& random) const;
  void AddCoinsContainer();

  // Happiness rooms: the cruise-start bonus and the happiness event visuals.
  void OnCruiseStarted(const std::shared_ptr<CruiseProgression>& cruise);
  void OnHappinessEventStarted(const HappinessEventMeta& meta, float value);

  // Read access.
  const lido::RoomData* RoomData() const { return roomData_; }
  // None for the empty floor. Read for every room on every turn of a player's choice: kept inline.
  std::optional<RoomCategory> Category() const {
    if (!roomData_) return std::nullopt;
    return roomData_->RoomCategory;
  }
  bool IsEmptyFloor() const { return roomData_ == nullptr; }
  int Floor() const { return floor_; }
  const std::string& Name() const { return name_; }  // "Floor {n}"
  const std::shared_ptr<FloorProgression>& RoomProgression() const { return roomProgression_; }
  const FloorProgression* Progression() const { return roomProgression_.get(); }  // read without sharing it
  brindle::Vec3 RoomSize() const { return roomSize_; }
  brindle::Vec3 Position() const;  // inside the ship's body
  brindle::Vec3 Entrance() const { return Position() + entranceLocalPos_; }
  const RoomInterior* Interior() const { return interior_ ? &*interior_ : nullptr; }
  RoomInterior* Interior() { return interior_ ? &*interior_ : nullptr; }
  lido::CoinsContainer* CoinsContainer() const { return coinsContainer_.get(); }
  // The bank's safe, once furnished.
  std::optional<brindle::Vec3> Safe() const;
  bool IsInHappinessEvent() const { return isInHappinessEvent_; }
  const std::vector<std::unique_ptr<WorkHandler>>& WorkHandlers() const { return workHandlers_; }
  bool WorkersCreated() const { return workersCreated_; }
  const std::vector<std::unique_ptr<Human>>& HumanExperts() const { return humanExperts_; }
  const std::vector<std::unique_ptr<Human>>& Guests() const { return guests_; }
  const std::map<BoostableUpgradeTypes, float>& ExpertsMultipliers() const { return expertsMultipliers_; }
  const ShipContext& Context() const { return ctx_; }
  CruiseShip& Ship() const { return ship_; }
  // Particle bursts the last upgrade asked for.
  int LastUpgradeBursts() const { return lastUpgradeBursts_; }

  static constexpr brindle::Vec3 EntranceLocalPos{-5.0f, 0.1f, 5.0f};

 private:
  brindle::Routine FurnishNextFrame();
  brindle::Routine CreateWorkers(HumanBehaviors behavior);
  brindle::Routine CreateExpertsMultipliersNextFrame();
  brindle::Routine UpgradeBursts(int bursts);
  brindle::Routine HappinessEventVisuals(double cooldown);
  std::unique_ptr<WorkHandler> MakeWorkHandler(HumanBehaviors behavior, int index);
  void RefreshWorkers();
  void RestoreSavedCoins();
  void OnCoinsPulled();
  void OnFinishedLoadingCoins(double coins);
  void SubscribeExpertEvents();
  void CreateExperts();
  void CreateExpert(const std::string& name);
  void RemoveExpert(const std::string& name);
  void SetInteriorStage();
  int WorkersParameter() const;
  void Present(const char* kind, double value = 0) const;

  ShipContext ctx_;
  CruiseShip& ship_;
  brindle::Vec3 columnOrigin_{};
  brindle::Vec3 roomSize_{10.0f, 3.0f, 10.0f};
  int floor_ = 0;
  std::string name_;
  const lido::RoomData* roomData_ = nullptr;
  std::shared_ptr<FloorProgression> roomProgression_;
  RoomWalls walls_;
  brindle::Vec3 entranceLocalPos_ = EntranceLocalPos;
  std::optional<RoomInterior> interior_;
  bool hasSafe_ = false;
  brindle::Vec3 safeLocalPos_{};
  bool isInHappinessEvent_ = false;
  bool workersCreated_ = false;
  int lastUpgradeBursts_ = 0;
  std::map<BoostableUpgradeTypes, float> expertsMultipliers_;

  std::unique_ptr<lido::CoinsContainer> coinsContainer_;
  std::vector<std::unique_ptr<Human>> humanExperts_;
  std::vector<std::unique_ptr<Human>> guests_;
  // Handlers go before the container and people they drive.
  std::vector<std::unique_ptr<WorkHandler>> workHandlers_;

  brindle::Subscription expertAdded_;
  brindle::Subscription expertRemoved_;
  brindle::Subscription coinsPulled_;
  brindle::Subscription finishedLoading_;
  brindle::Subscription cruiseStarted_;
  brindle::Subscription happinessEvent_;
  brindle::RoutineHandle happinessVisuals_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
