#include "game/shared/game_events.h"
#include "game/structures/work_handler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "core/brindle/random.h"
#include "game/structures/work_cycle.h"
#include "game/progression/cruise_progression.h"
#include "game/economy/economy_manager.h"
#include "game/economy/number_conversion.h"
#include "game/entities/coins_container.h"
#include "game/entities/human.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/shared/presentation_queue.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"

namespace lido {

namespace {
constexpr double UnloadSeconds = 0.1;  // a worker stands at the container this long after a deposit
constexpr double CoinsLookSeconds = 0.2;  // a bank worker at an empty container looks this often
}  // namespace

WorkHandler::WorkHandler(Room* room, HumanBehaviors behavior, int workerIndex)
    : room_(room), behavior_(behavior), workerIndex_(workerIndex) {}

WorkHandler::~WorkHandler() { Dismiss(); }

void WorkHandler::Initialize(const ShipContext& context) {
  ctx_ = &context;
  wait_ = brindle::Timer(context.Frames, [this] { OnWaitOver(); }, "WorkHandler.Wait");
}

void WorkHandler::Dismiss() {
  roomUpgraded_.Reset();
  expertsChanged_.Reset();
  cruiseFinished_.Reset();
  walkBackThenProduce_ = false;
  if (waitingOn_) std::exchange(waitingOn_, nullptr)->RemoveWaiter(this);
  wait_.Disarm();
  next_ = Next::None;
  if (worker_) worker_->StopWalking();
  workCycle_.reset();
  dismissed_ = true;
}

namespace {
// In line in every produce cycle's end.
[[gnu::always_inline]] inline float HappinessMultiplier(const ICruiseState& cruises, const EconomyManager& economy) {
  const CruiseProgression* cruise = cruises.CurrentCruisePtr();
  if (!cruise || cruise->HappinessGathered >= cruise->HappinessCoinPentalyThreshold) return 1.0f;
  const float reduction = economy.GetBoostableUpgradeTypeForCurrentShip(BoostableUpgradeTypes::CoinPenaltyReduction, false);
  return 0.75f + reduction;
}
}  // namespace

float WorkHandler::CoinsHappinessMultiplier(const ICruiseState& cruises, const EconomyManager& economy) {
  return HappinessMultiplier(cruises, economy);
}

bool WorkHandler::InCruise() const { return ctx_->Cruise.IsInCruise(); }

WorkHandler::LoopState WorkHandler::State() const {
  if (walkBackThenProduce_ && !ProducingBegun()) return LoopState::Unloading;
  return state_;
}

bool WorkHandler::ProducingBegun() const { return !workCycle_ || !workCycle_->StartPending(); }

void WorkHandler::GetRoomParameters() {
  const RoomCategory category = room_->GetRoomCategory();
  const int level = room_->RoomProgression()->Level;
  const int floor = room_->Floor();
  auto value = [&](UpgradeTypes type) { return ctx_->Economy.GetParameterValue(category, type, level, floor); };
  const float deckIncome = room_->GetExpertMultiplier(BoostableUpgradeTypes::DeckIncome);
  workersAmount_ = TruncateToInt(value(UpgradeTypes::Workers));
  const double c = value(UpgradeTypes::CoinsPerCycle);
  workerSpeed_ = value(UpgradeTypes::WorkerSpeed);
  const double s = value(UpgradeTypes::ServiceSpeed);
  cycleDuration_ = static_cast<float>(c / s) * deckIncome;
  if (room_->RoomData() && room_->RoomData()->WorkerBehavior == HumanBehaviors::Deposit)
    cycleDuration_ *= room_->GetExpertMultiplier(BoostableUpgradeTypes::BankLoadingSpeed);
  coinsPerService_ = loadCapacity_ = c * deckIncome;
}

void WorkHandler::SetStandPoints() {
  workerStandPoint_ = room_->GetWorkerStandplace(workerIndex_, workersAmount_);
  brindle::Vec3 offset{};
  if (workersAmount_ > 1) {
    const float jitter = ctx_->Random.Range(-0.2f, 0.2f);
    offset = brindle::Vec3{0.0f, 0.0f, 1.0f} * (static_cast<float>(workerIndex_) - room_->RoomSize().z * 0.25f) +
             brindle::Vec3{1.0f, 0.0f, 0.0f} * jitter;
  }
  const brindle::Vec3 size = room_->RoomSize();
  if (behavior_ == HumanBehaviors::Deposit) {
    const brindle::Vec3 safe = room_->Safe().value_or(room_->Position());
    destinationStandPoint_ = safe + brindle::Vec3{-1.0f, 0.0f, 0.0f} + brindle::Vec3{0.0f, 0.0f, -1.0f} + offset;
  } else {
    destinationStandPoint_ = room_->Position() + brindle::Vec3{size.x * -0.3f, 0.1f, size.z * 0.5f} + offset;
  }
  destinationStandPoint_.y = room_->Position().y + 0.1f;
}

void WorkHandler::TryLoadRoomWorkProgression() {
  auto& entries = room_->RoomProgression()->WorkProgressions;
  auto it = entries.find(workerIndex_);
  if (it == entries.end() || !it->second) {
    auto entry = std::make_shared<WorkProgression>();
    entry->WorkerPosition = {workerStandPoint_.x, workerStandPoint_.y, workerStandPoint_.z};
    it = entries.insert_or_assign(workerIndex_, std::move(entry)).first;
  }
  workProgression_ = it->second;
}

void WorkHandler::CreateWorker() {
  worker_ = std::make_unique<Human>(ctx_->Frames, room_->Name() + " Worker " + std::to_string(workerIndex_));
  worker_->Init(room_, HumanTypes::Worker, behavior_, workerSpeed_);
  worker_->SetStandingArrival(this);
  worker_->WarpTo(workerStandPoint_);
  if (!room_->RoomProgression()->WorkProgressions.empty() && workProgression_->CoinsHeld > 0.0)
    worker_->HoldCoins(workProgression_->CoinsHeld);
}

void WorkHandler::CreateWorkCycle() {
  workCycle_ = std::make_unique<lido::WorkCycle>(ctx_->Frames, &ctx_->Progress);
  workCycle_->Init(this, room_->RoomProgression().get(), hideCycleProgression_, -0.3f);
  workCycle_->SetCycleDuration(cycleDuration_);
  workCycle_->SetOnFinished(this);
}

void WorkHandler::Init() {
  GetRoomParameters();
  hideCycleProgression_ = workersAmount_ > 1;
  switch (behavior_) {
    case HumanBehaviors::Produce:
    case HumanBehaviors::DJ:
    case HumanBehaviors::Masseuse:
      cruiseFinished_ = ctx_->Events.CruiseFinished.Subscribe([this](const auto&) { OnCruiseFinished(); },
                                                              "WorkHandler", "OnCruiseFinished");
      SetUpProduceWork();
      break;
    case HumanBehaviors::Deposit:
      SetUpDepositWork();
      break;
    default:
      break;
  }
  roomUpgraded_ = room_->RoomUpgraded.Subscribe([this] { RefreshAttributes(); }, "WorkHandler", "RefreshAttributes");
  expertsChanged_ = room_->ExpertsChanged.Subscribe([this] { RefreshAttributes(); }, "WorkHandler", "RefreshAttributes");
}

void WorkHandler::RefreshAttributes() {
  GetRoomParameters();
  if (workCycle_) workCycle_->SetCycleDuration(cycleDuration_);
  if (worker_) worker_->ChangeSpeed(workerSpeed_);
  SetStandPoints();
  // A walk back not yet begun takes the new speed, as it would if it began only then.
  if ((next_ == Next::BackAtStand || (walkBackThenProduce_ && !ProducingBegun())) &&
      !TimeReached(ctx_->Frames.Time(), walkBackAt_))
    ArmBackAtStand();
}

void WorkHandler::SaveCycleProgression(float progress) {
  if (workProgression_) workProgression_->SaveCycleProgress(progress);
}

// ---- Produce loop ----

void WorkHandler::SetUpProduceWork() {
  TryLoadRoomWorkProgression();
  SetStandPoints();
  CreateWorker();
  CreateWorkCycle();
  StartProduceLoop();
}

void WorkHandler::StartProduceLoop() {
  if (worker_->CoinsHeld() > 0.0) {
    state_ = LoopState::Carrying;
    WalkThen(destinationStandPoint_, Arrival::AtContainer);
  } else if (workProgression_->CycleProgression > 0.0f) {
    worker_->WarpTo(workerStandPoint_);
    StartProduction();
  } else {
    state_ = LoopState::Entering;
    worker_->WarpTo(room_->Entrance());
    WalkThen(workerStandPoint_, Arrival::StartProduction);
  }
}

void WorkHandler::StartProduction() {
  if (!InCruise()) {
    state_ = LoopState::WaitingForCruise;
    WaitThen(1.0, Next::Production);
    return;
  }
  state_ = LoopState::Producing;
  worker_->LookLeft();
  worker_->SetWorking(true);
  CycleThen(Cycle::Produced);
}

void WorkHandler::ProduceCycleFinished() {
  walkBackThenProduce_ = false;
  worker_->SetWorking(false);
  worker_->HoldCoins(coinsPerService_ * static_cast<double>(HappinessMultiplier(ctx_->Cruise, ctx_->Economy)));
  workProgression_->CoinsHeld = worker_->CoinsHeld();
  state_ = LoopState::Carrying;
  WalkThen(destinationStandPoint_, Arrival::AtContainer);
}

void WorkHandler::AtContainer() {
  lido::CoinsContainer* container = room_->CoinsContainer();
  if (container) {
    container->AddCoins(worker_->CoinsHeld());
    room_->RoomProgression()->SetCoinsInContainer(container->CurrentAmount());
  }
  workProgression_->CoinsHeld = 0.0;
  // Mostly nobody listens (the elevator does only while it sleeps): the raise stays out of line.
  if (ctx_->Events.CoinsAddedInFloor.HasSubscribers()) RaiseCoinsAdded();
  state_ = LoopState::Unloading;
  // Headless, with frames of a known length, nothing reads the worker between the unload wait and
  // the walk back: one timer for both, due when the walk would end.
  const brindle::FrameLoop& frames = ctx_->Frames;
  if (frames.Headless() && frames.FrameGrid() > 0.0) {
    walkBackAt_ = frames.FrameReaching(frames.Time() + UnloadSeconds);
    ArmBackAtStand();
    return;
  }
  WaitThen(UnloadSeconds, Next::ReturnFromContainer);
}

void WorkHandler::RaiseCoinsAdded() { ctx_->Events.CoinsAddedInFloor.Invoke(room_); }

// Back at the stand, empty-handed, producing at once (looking left). In line: every cycle of a
// headless run comes this way.
[[gnu::always_inline]] inline void WorkHandler::ProduceAtStand() {
  worker_->HoldCoins(0.0);
  worker_->WarpTo(walkBackTo_);
  state_ = LoopState::Producing;
  worker_->LookLeft();
  worker_->SetWorking(true);
}

void WorkHandler::ArmBackAtStand() {
  walkBackTo_ = workerStandPoint_;
  const double walk = worker_->Walker().DurationTo(walkBackTo_);
  const brindle::FrameLoop& frames = ctx_->Frames;
  const double back = frames.FrameReaching(walkBackAt_ + walk);
  // A countdown that runs out about then keeps the step on its own: fast frames hear such an end in
  // their first frame after it, and only a frame of the walk's end tells whether it came first.
  const double frame = frames.FrameStep();
  const ICruiseState::Countdown cruise = ctx_->Cruise.CruiseCountdown();
  if (!cruise.InCruise || frames.Time() + cruise.SecondsLeft <= back + 2.0 * frame) {
    walkBackThenProduce_ = false;
    workCycle_->CancelPendingStart();
    next_ = Next::BackAtStand;
    wait_.ArmIn(walkBackAt_ + walk - frames.Time());
    return;
  }
  // In a cruise the worker starts producing the moment it is back, in the frame the walk ends; a
  // cruise that ends before then calls it off (OnCruiseFinished).
  // The wait is armed only with a next step to take.
  if (std::exchange(next_, Next::None) != Next::None) wait_.Disarm();
  walkBackThenProduce_ = true;
  ProduceAtStand();
  cycleNext_ = Cycle::Produced;
  workCycle_->StartCycleAt(back);
}

void WorkHandler::OnCruiseFinished() {
  if (!walkBackThenProduce_) return;
  const brindle::FrameLoop& frames = ctx_->Frames;
  const double back = workCycle_->StartTime();
  const double frame = frames.FrameStep();
  // In the frame the walk ends, a cruise that ends before the timers run ends before the worker is back.
  const bool backAlready =
      TimeReached(frames.Time(), back) && !(frames.BeforeEndOfFrame() && frames.Time() - back < 0.5 * frame);
  if (backAlready) return;
  walkBackThenProduce_ = false;
  workCycle_->CancelPendingStart();
  // In that frame a timer would come a frame late: the worker is back now, and finds no cruise.
  if (TimeReached(frames.Time(), back)) {
    BackAtStand();
    return;
  }
  state_ = LoopState::Unloading;
  next_ = Next::BackAtStand;
  wait_.ArmIn(back - frames.Time());
}

void WorkHandler::BackAtStand() {
  if (walkBackThenProduce_) {
    ProduceAtStand();
    return;
  }
  // Where the walk back would have left the worker: at its stand, empty-handed, facing the way it came.
  worker_->HoldCoins(0.0);
  worker_->SetLookDirection(walkBackTo_.x > worker_->Position().x);
  worker_->WarpTo(walkBackTo_);
  StartProduction();
}

void WorkHandler::AfterDeposit() {
  worker_->HoldCoins(0.0);
  state_ = LoopState::Returning;
  WalkThen(workerStandPoint_, Arrival::StartProduction);
}

void WorkHandler::WalkThen(brindle::Vec3 destination, Arrival arrival) {
  arrival_ = arrival;
  worker_->WalkTo(destination);
}

void WorkHandler::OnArrived() {
  switch (arrival_) {
    case Arrival::AtContainer: AtContainer(); break;
    case Arrival::StartProduction: StartProduction(); break;
    case Arrival::AtSafe: AtSafe(); break;
    case Arrival::WaitForCoins: WaitForCoins(worker_->Walker().BeganAt()); break;
  }
}

void WorkHandler::CycleThen(Cycle next) {
  cycleNext_ = next;
  workCycle_->StartCycle();
}

void WorkHandler::OnCycleFinished() {
  switch (cycleNext_) {
    case Cycle::Produced: ProduceCycleFinished(); break;
    case Cycle::Loaded: Loaded(); break;
    case Cycle::Unloaded: Unloaded(); break;
  }
}

void WorkHandler::WaitThen(double seconds, Next next) {
  next_ = next;
  waitArmedAt_ = ctx_->Frames.Time();
  wait_.ArmIn(seconds);
}

void WorkHandler::OnWaitOver() {
  const Next next = std::exchange(next_, Next::None);
  switch (next) {
    case Next::Production:
    case Next::Deposit:
      // Outside a cruise the worker looks again every second.
      if (!InCruise()) {
        WaitThen(1.0, next);
      } else if (next == Next::Production) {
        StartProduction();
      } else {
        StartDeposit();
      }
      break;
    case Next::ReturnFromContainer: AfterDeposit(); break;
    case Next::BackAtStand: BackAtStand(); break;
    case Next::Coins: WaitForCoins(waitArmedAt_); break;
    case Next::None: break;
  }
}

// ---- Deposit loop ----

void WorkHandler::SetUpDepositWork() {
  TryLoadRoomWorkProgression();
  SetStandPoints();
  elevator_ = room_->Ship().Elevator();
  CreateWorker();
  CreateWorkCycle();
  StartDepositLoop();
}

void WorkHandler::StartDepositLoop() {
  if (workProgression_->CoinsHeld > 0.0 && workProgression_->CycleProgression == 0.0f) {
    worker_->WarpTo(workerStandPoint_);
    state_ = LoopState::Carrying;
    WalkThen(destinationStandPoint_, Arrival::AtSafe);
    worker_->LookRight();
  } else if (workProgression_->CycleProgression > 0.0f) {
    worker_->WarpTo(destinationStandPoint_);
    worker_->LookRight();
    AtSafe();
  } else {
    worker_->LookLeft();
    StartDeposit();
  }
}

void WorkHandler::StartDeposit() {
  if (!InCruise()) {
    state_ = LoopState::WaitingForCruise;
    WaitThen(1.0, Next::Deposit);
    return;
  }
  state_ = LoopState::WalkingToContainer;
  worker_->WarpTo(destinationStandPoint_);
  WalkThen(workerStandPoint_, Arrival::WaitForCoins);
}

void WorkHandler::WaitForCoins(double armedAt) {
  state_ = LoopState::WaitingForCoins;
  lido::CoinsContainer* container = room_->CoinsContainer();
  if (!container || container->CurrentAmount() == 0.0) {
    // With frames of a known length the looks land on known frames: rather than look every 0.2 s,
    // the worker hears the coins come in and acts on the first look that would have seen them.
    const brindle::FrameLoop& frames = ctx_->Frames;
    const double frame = frames.FrameStep();
    if (container && frame > 0.0) {
      lookedAt_ = frames.Time();
      // Workers looking in one frame look in the order their looks were armed. Those already waiting
      // whose looks share this frame armed them one look ago: a step armed before that goes first.
      const bool ahead = lookedAt_ - armedAt >= (static_cast<double>(LookFrames(frame)) - 0.5) * frame;
      waitingOn_ = container;
      container->AddWaiter(this, lookedAt_, ahead);
    } else {
      WaitThen(CoinsLookSeconds, Next::Coins);
    }
    return;
  }
  state_ = LoopState::Loading;
  CycleThen(Cycle::Loaded);
}

std::int64_t WorkHandler::LookFrames(double frame) const {
  const double rounding = 1e-9 * std::max(1.0, std::abs(lookedAt_ + CoinsLookSeconds));
  return static_cast<std::int64_t>(std::max(1.0, std::ceil((CoinsLookSeconds - rounding) / frame)));
}

void WorkHandler::OnCoinsAdded() {
  waitingOn_ = nullptr;
  const brindle::FrameLoop& frames = ctx_->Frames;
  const double frame = frames.FrameStep();
  if (!(frame > 0.0)) {
    WaitThen(CoinsLookSeconds, Next::Coins);
    return;
  }
  // Each look was armed in the frame of the one before, so they come every `every` frames from the
  // last one; counted in frames, the grid never drifts with the rounding of the game time.
  const std::int64_t every = LookFrames(frame);
  const auto since = static_cast<std::int64_t>(std::llround((frames.Time() - lookedAt_) / frame));
  // Coins that come in a frame of a look are seen by it: they come from work armed earlier than
  // that look. In the frame the worker began waiting, its look has already found the container empty.
  if (since > 0 && since % every == 0) {
    WaitForCoins(lookedAt_);
    return;
  }
  WaitThen(static_cast<double>(every - since % every) * frame, Next::Coins);
}

void WorkHandler::Loaded() {
  lido::CoinsContainer* container = room_->CoinsContainer();
  workProgression_->CoinsHeld = container ? container->PullCoins(loadCapacity_, worker_->Name()) : 0.0;
  if (workProgression_->CoinsHeld == 0.0) {
    WaitForCoins(workCycle_->StartTime());
    return;
  }
  worker_->HoldCoins(workProgression_->CoinsHeld);
  room_->RoomProgression()->SetCoinsInContainer(container->CurrentAmount());
  state_ = LoopState::Carrying;
  WalkThen(destinationStandPoint_, Arrival::AtSafe);
}

void WorkHandler::AtSafe() {
  state_ = LoopState::Depositing;
  CycleThen(Cycle::Unloaded);
}

void WorkHandler::Unloaded() {
  Room* general = room_->Ship().GeneralExpertsRoom();
  const float income = general ? general->GetExpertMultiplier(BoostableUpgradeTypes::TotalShipIncome) : 1.0f;
  workProgression_->CoinsHeld = workProgression_->CoinsHeld * static_cast<double>(income);
  ctx_->Progress.ChangeCoins(workProgression_->CoinsHeld);
  if (ctx_->Presentation.Enabled())
    ctx_->Presentation.Push({"floating_text", room_->Name() + " Safe", workProgression_->CoinsHeld});
  workProgression_->CoinsHeld = 0.0;
  worker_->HoldCoins(0.0);
  StartDeposit();
}

}  // namespace lido
