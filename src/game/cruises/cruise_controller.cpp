#include "game/shared/game_events.h"
#include "game/cruises/cruise_controller.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "core/brindle/console.h"
#include "game/cruises/cruise_info_display.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"

namespace lido {

namespace {
// Only a fast-forwarded game pulls the arrival in, and never in the last seconds.
constexpr double FastForwardMinSecondsLeft = 5.0;

brindle::Milliseconds ToMilliseconds(double seconds) {
  if (!std::isfinite(seconds)) return brindle::Milliseconds(0);
  const double ms = std::round(seconds * 1000.0);
  constexpr double limit = 9.0e15;  // far beyond any cruise, far inside the integer range
  return brindle::Milliseconds(static_cast<std::int64_t>(std::clamp(ms, -limit, limit)));
}

}  // namespace

CruiseController::CruiseController(brindle::FrameLoop& frames, const brindle::IClock& clock, MetaModel& meta,
                                   EconomyManager& economy, PlayerProgress& progress, GameEvents& events,
                                   const CruiseShip& ship)
    : frames_(frames), clock_(clock), meta_(meta), economy_(economy), progress_(progress), events_(events),
      ship_(ship), host_(frames) {}

void CruiseController::Start() {
  shipSelected_ = progress_.ShipSelected.Subscribe([this](int) { CheckCruiseStatus(); },
                                                             "CruiseController", "CheckCruiseStatus");
  update_ = frames_.OnUpdate([this] { Update(); }, [this] { return NextDueTime(); },
                                       "CruiseController.Update");
  host_.Start(ResumeWhenShipBuilt());
}

brindle::Routine CruiseController::ResumeWhenShipBuilt() {
  if (!ship_.IsBuilt())
    co_await brindle::WaitUntil([ship = &ship_] { return ship->IsBuilt(); });
  co_await brindle::NextFrame();
  CheckCruiseStatus();
  resumed_ = true;
}

const CruiseData* CruiseController::CurrentCruiseData() const {
  if (currentCruiseData_ == nullptr && currentCruise_ != nullptr)
    return meta_.CruisesMeta.GetCruiseByName(currentCruise_->DestinationName);
  return currentCruiseData_;
}

bool CruiseController::BannerAllowed() const {
  return banner_ != nullptr && progress_.TutorialProgress->DidSecondCommecialFloor;
}

bool CruiseController::CountdownRuns() const {
  return currentCruise_ != nullptr && progress_.TutorialProgress->DidCruiseStart;
}

void CruiseController::CheckCruiseStatus() {
  PlayerProgress& player = progress_;
  auto ship = player.GetSelectedShipProgress();
  if (ship != nullptr && ship->CurrentCruiseProgression != nullptr) {
    currentCruise_ = ship->CurrentCruiseProgression;
    currentCruiseData_ = meta_.CruisesMeta.GetCruiseByName(currentCruise_->DestinationName);
    secondsLeft_ = SecondsUntilDue();
    if (BannerAllowed()) banner_->Attach(currentCruise_, currentCruiseData_);
    events_.CruiseResumed.Invoke(currentCruise_);
    return;
  }
  if (player.TutorialProgress->DidCruiseStart) {
    if (banner_ != nullptr) banner_->Detach();
    currentCruise_.reset();
    currentCruiseData_ = nullptr;
    return;
  }
  // A new player sails the first destination at once; its countdown waits for the tutorial.
  const auto all = meta_.CruisesMeta.GetAllCruiseData();
  if (all.empty()) {
    brindle::Debug::LogError("CruiseController: the configuration has no cruise to open the game with");
    return;
  }
  RegisterCruise(*all.front());
  events_.CruiseStarted.Invoke(currentCruise_);
}

void CruiseController::StartCruise(const CruiseData& cruiseData) {
  RegisterCruise(cruiseData);
  active_ = true;
  events_.CruiseStarted.Invoke(currentCruise_);
}

void CruiseController::RegisterCruise(const CruiseData& cruiseData) {
  PlayerProgress& player = progress_;
  const double minutes = static_cast<double>(GetTravelTimeMultiplier()) * cruiseData.MinutesDuration;
  const brindle::DateTime due = clock_.Now() + ToMilliseconds(minutes * 60.0);

  // Read while the ship still holds its previous cruise: the requirement depends on it.
  const float requirement = economy_.GetMaxHappinessCapForCruise(cruiseData);
  const float starting = economy_.GetStartingHappinessForCruise(cruiseData);
  const float threshold = economy_.GetHappinessCoinPentalyThresholdForCruise(cruiseData);

  auto ship = player.GetSelectedShipProgress();
  if (ship == nullptr) ship = player.CreateNewShipProgress(player.SelectedShip);
  currentCruise_ =
      ship->RegisterCruise(player.SelectedShip, cruiseData.CruiseName, due, requirement, starting, threshold);

  {
    int highestFloorExpected = 0;
    auto prices = economy_.GenerateEventsPricing(cruiseData, highestFloorExpected);
    currentCruise_->SetEventsCost(std::move(prices), highestFloorExpected);
  }

  currentCruiseData_ = &cruiseData;
  const int arena = meta_.CruisesMeta.GetArenaIndexOfCruise(cruiseData);
  currentCruise_->ArenaIndex = arena;
  if (arena >= 0) player.SetMaxArena(arena);
  secondsLeft_ = SecondsUntilDue();
  if (BannerAllowed()) banner_->Attach(currentCruise_, currentCruiseData_);
}

void CruiseController::AddHappiness(const HappinessEventMeta*, float happiness) {
  auto ship = progress_.GetSelectedShipProgress();
  if (ship != nullptr && ship->CurrentCruiseProgression != nullptr && std::isfinite(happiness))
    ship->CurrentCruiseProgression->AddHappiness(happiness);
  if (banner_ != nullptr) banner_->Refresh();
}

void CruiseController::GeneratePricingForCurrentCruise() {
  if (currentCruise_ == nullptr) {
    brindle::Debug::Log("Can't generate pricing, cruise progression is null");
    return;
  }
  const CruiseData* data = CurrentCruiseData();
  if (data == nullptr) return;
  int highestFloorExpected = 0;
  auto prices = economy_.GenerateEventsPricing(*data, highestFloorExpected);
  currentCruise_->SetEventsCost(std::move(prices), highestFloorExpected);
}

float CruiseController::GetTravelTimeMultiplier() const {
  if (ship_.BankRoom() == nullptr) return 1.0f;
  const float factor = ship_.BankRoom()->GetExpertMultiplier(BoostableUpgradeTypes::TravelTime);
  // A factor that is not a positive finite number would put the arrival nowhere sensible.
  return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

void CruiseController::EndCruise() {
  if (banner_ != nullptr) banner_->Detach();
  auto ending = currentCruise_;
  auto ship = progress_.GetSelectedShipProgress();
  currentCruise_.reset();
  currentCruiseData_ = nullptr;
  if (ship != nullptr) {
    if (!ending) ending = ship->CurrentCruiseProgression;
    ship->RemoveCruise();
    // Listeners see the controller already without a cruise, so a reward popup or a new
    // registration from a listener starts from a clean state.
    if (ending) events_.CruiseFinished.Invoke(ending);
  }
}

void CruiseController::DebugAddHappiness() {
  if (currentCruise_ == nullptr) return;
  AddHappiness(nullptr, std::ceil(currentCruise_->HappinessRequirement * 0.1f));
}

double CruiseController::SecondsUntilDue() const {
  if (currentCruise_ == nullptr) return 0.0;
  const auto left = currentCruise_->DueTime - clock_.Now();
  return std::chrono::duration<double>(left).count();
}

void CruiseController::Update() {
  if (!CountdownRuns()) return;
  const brindle::FrameLoop& frames = frames_;
  if (frames.TimeScale() > 1.0 && secondsLeft_ > FastForwardMinSecondsLeft)
    currentCruise_->ReduceDueTime(ToMilliseconds(frames.DeltaTime() * frames.TimeScale()));
  secondsLeft_ = SecondsUntilDue();
  if (secondsLeft_ <= 0.0) EndCruise();
}

std::optional<brindle::DueTime> CruiseController::NextDueTime() const {
  if (!CountdownRuns()) return std::nullopt;
  const double left = std::max(0.0, SecondsUntilDue());
  return brindle::DueTime{frames_.RealtimeSinceStartup() + left, brindle::TimeKind::Realtime};
}

}  // namespace lido
