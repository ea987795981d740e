// Owns the selected ship's cruise: registers, resumes, counts down on the device clock and ends it.
#pragma once

#include <memory>
#include <optional>

#include "core/brindle/event.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/routine.h"
#include "game/data/cruises_meta.h"
#include "game/structures/ship_context.h"

namespace lido {

class CruiseProgression;
class CruiseShip;
class EconomyManager;
class PlayerProgress;
class CruiseInfoDisplay;
struct HappinessEventMeta;

class CruiseController : public ICruiseState {
 public:
  // The ship is only read from Start on, so its place may be reserved before it is built.
  CruiseController(brindle::FrameLoop& frames, const brindle::IClock& clock, MetaModel& meta, EconomyManager& economy,
                   PlayerProgress& progress, GameEvents& events, const CruiseShip& ship);
  CruiseController(const CruiseController&) = delete;
  CruiseController& operator=(const CruiseController&) = delete;

  // Subscribes, then resumes the stored cruise once the ship is built plus one frame.
  void Start();

  bool IsInCruise() const override { return currentCruise_ != nullptr; }
  std::shared_ptr<CruiseProgression> CurrentCruise() const override { return currentCruise_; }
  const CruiseProgression* CurrentCruisePtr() const override { return currentCruise_.get(); }
  const CruiseData* CurrentCruiseData() const;
  double SecondsLeft() const override { return secondsLeft_; }
  Countdown CruiseCountdown() const override { return {currentCruise_ != nullptr, secondsLeft_}; }
  bool IsActive() const { return active_; }
  // True once the stored cruise has been checked after the ship was built.
  bool HasResumed() const { return resumed_; }

  // The banner on the ship screen; optional, not owned.
  void SetBanner(CruiseInfoDisplay* banner) { banner_ = banner; }

  void StartCruise(const CruiseData& cruiseData);
  void CheckCruiseStatus();
  // The meta is not read; it names the happiness event when there is one.
  void AddHappiness(const HappinessEventMeta* meta, float happiness) override;
  void GeneratePricingForCurrentCruise();
  float GetTravelTimeMultiplier() const;
  void EndCruise();

  void DebugEndCruise() { EndCruise(); }
  void DebugAddHappiness();

  // Runs once per frame (subscribed by Start).
  void Update();
  // When the current cruise is due, on the frame loop's real time; none while nothing counts down.
  std::optional<brindle::DueTime> NextDueTime() const;

 private:
  brindle::Routine ResumeWhenShipBuilt();
  void RegisterCruise(const CruiseData& cruiseData);
  bool CountdownRuns() const;
  bool BannerAllowed() const;
  double SecondsUntilDue() const;

  brindle::FrameLoop& frames_;
  const brindle::IClock& clock_;
  MetaModel& meta_;
  EconomyManager& economy_;
  PlayerProgress& progress_;
  GameEvents& events_;
  const CruiseShip& ship_;
  std::shared_ptr<CruiseProgression> currentCruise_;
  const CruiseData* currentCruiseData_ = nullptr;
  double secondsLeft_ = 0.0;
  bool active_ = false;
  bool resumed_ = false;
  CruiseInfoDisplay* banner_ = nullptr;
  brindle::Subscription shipSelected_;
  brindle::Subscription update_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
