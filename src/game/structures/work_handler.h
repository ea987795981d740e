// Drives one worker of a room through its produce or deposit loop of walks and work cycles.
#pragma once

#include <cstdint>
#include <memory>

#include "core/brindle/event.h"
#include "core/brindle/math.h"
#include "core/brindle/frame_loop.h"
#include "game/data/enums.h"
#include "game/entities/coins_container.h"
#include "game/entities/human.h"
#include "game/structures/ship_context.h"
#include "game/structures/work_cycle.h"

namespace lido {

class Elevator;
class Room;
class WorkProgression;

// The worker's walks and its cycle call straight back here: a loop that steps all game long.
class WorkHandler final : private ICoinsWaiter, private IStandingArrival, private ICycleEnd {
 public:
  // The loop's states, for a front-end or a report.
  enum class LoopState {
    Idle,
    Entering,
    WaitingForCruise,
    Producing,
    Carrying,
    Unloading,
    Returning,
    WalkingToContainer,
    WaitingForCoins,
    Loading,
    Depositing,
  };

  WorkHandler(Room* room, HumanBehaviors behavior, int workerIndex);
  ~WorkHandler();
  WorkHandler(const WorkHandler&) = delete;
  WorkHandler& operator=(const WorkHandler&) = delete;

  // The context comes from the room that creates the handler, before Init.
  void Initialize(const ShipContext& context);
  void Init();
  // Leaves the room's events and ends every wait, walk and cycle of the loop.
  void Dismiss();
  void RefreshAttributes();
  void SaveCycleProgression(float progress);

  // 1 outside a cruise or at or above the cruise's penalty threshold; below it 0.75 plus the
  // ship-wide penalty-reduction boost.
  static float CoinsHappinessMultiplier(const ICruiseState& cruises, const EconomyManager& economy);

  Human* Worker() const { return worker_.get(); }
  Room* GetRoom() const { return room_; }
  HumanBehaviors Behavior() const { return behavior_; }
  int WorkerIndex() const { return workerIndex_; }
  brindle::Vec3 WorkerStandPoint() const { return workerStandPoint_; }
  brindle::Vec3 DestinationPoint() const { return destinationStandPoint_; }
  const lido::WorkCycle* WorkCycle() const { return workCycle_.get(); }
  LoopState State() const;
  int WorkersAmount() const { return workersAmount_; }
  float CycleDuration() const { return cycleDuration_; }
  double WorkerSpeed() const { return workerSpeed_; }
  double CoinsPerService() const { return coinsPerService_; }
  double LoadCapacity() const { return loadCapacity_; }
  bool HideCycleProgression() const { return hideCycleProgression_; }

 private:
  // What the handler's own timed wait leads to; walks and cycles time themselves.
  // BackAtStand: the unload wait and the walk back in one, where nobody draws the walk.
  enum class Next { None, Production, Deposit, ReturnFromContainer, BackAtStand, Coins };

  void GetRoomParameters();
  void SetStandPoints();
  void TryLoadRoomWorkProgression();
  void CreateWorker();
  void CreateWorkCycle();
  void SetUpProduceWork();
  void SetUpDepositWork();

  void StartProduceLoop();
  void StartProduction();
  void ProduceCycleFinished();
  void AtContainer();
  [[gnu::noinline]] void RaiseCoinsAdded();
  void AfterDeposit();

  void StartDepositLoop();
  void StartDeposit();
  // armedAt: the game time the step that leads here was armed (its walk, cycle or look).
  void WaitForCoins(double armedAt);
  void OnCoinsAdded() override;
  std::int64_t LookFrames(double frame) const;  // frames from one look for coins to the next
  void Loaded();
  void AtSafe();
  void Unloaded();

  // Where a walk and a cycle lead, kept as state: the worker and its cycle hold one call each.
  enum class Arrival : std::uint8_t { AtContainer, StartProduction, AtSafe, WaitForCoins };
  enum class Cycle : std::uint8_t { Produced, Loaded, Unloaded };
  void WalkThen(brindle::Vec3 destination, Arrival arrival);
  void OnArrived() override;
  void CycleThen(Cycle next);
  void OnCycleFinished() override;

  void WaitThen(double seconds, Next next);
  void ArmBackAtStand();
  void BackAtStand();
  void ProduceAtStand();
  bool ProducingBegun() const;
  void OnCruiseFinished();
  void OnWaitOver();
  bool InCruise() const;

  const ShipContext* ctx_ = nullptr;  // the room's, from Initialize on
  Room* room_;
  HumanBehaviors behavior_;
  int workerIndex_;
  LoopState state_ = LoopState::Idle;
  brindle::Vec3 workerStandPoint_{};
  brindle::Vec3 destinationStandPoint_{};
  Elevator* elevator_ = nullptr;
  std::shared_ptr<WorkProgression> workProgression_;
  int workersAmount_ = 0;
  float cycleDuration_ = 1.0f;
  double workerSpeed_ = 0.0;
  double coinsPerService_ = 0.0;
  double loadCapacity_ = 0.0;
  bool hideCycleProgression_ = false;
  bool dismissed_ = false;
  std::unique_ptr<Human> worker_;
  std::unique_ptr<lido::WorkCycle> workCycle_;
  brindle::Subscription roomUpgraded_;
  brindle::Subscription expertsChanged_;
  brindle::Subscription cruiseFinished_;
  // Headless with a frame grid, the walk back and the next produce cycle are one timed step: the
  // cycle is given its start, the game time the walk back ends; until then the worker reads as unloading.
  bool walkBackThenProduce_ = false;
  lido::CoinsContainer* waitingOn_ = nullptr;  // while waiting on an empty container without a look timer
  double lookedAt_ = 0.0;  // and the game time of its last look: the grid of the looks to come
  double waitArmedAt_ = 0.0;  // the game time the handler's own wait was last armed
  Next next_ = Next::None;
  Arrival arrival_ = Arrival::AtContainer;
  Cycle cycleNext_ = Cycle::Produced;
  double walkBackAt_ = 0.0;  // with Next::BackAtStand: the game time the walk back begins
  brindle::Vec3 walkBackTo_{};  // and the stand it leads to, as it was then
  brindle::Timer wait_;  // made at Initialize, on the scene's frame loop
};

}  // namespace lido
