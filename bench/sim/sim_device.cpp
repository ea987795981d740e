/*
 * Turns a GamePlan into a saved game in memory and runs the game headless on it, so a benchmark
 * can time play from a known start. The saved record and the runner share one configuration,
 * loaded on first use and kept for the process. The constructor stores the save, launches the
 * runner and steps until the game scene is up; each Play call then carries on from the state the
 * last one left.
 */
#include "sim_device.h"

#include <chrono>
#include <stdexcept>

#include "app/sim/autoplay.h"
#include "app/sim/headless_runner.h"
#include "app/sim/sim_inputs.h"
#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"
#include "game/commands/player_commands.h"
#include "game/config/config_loader.h"
#include "game/data/meta_model.h"
#include "game/scene/game_scene.h"
#include "game/progression/elevator_progression.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/progression/ship_progress.h"
#include "game/progression/tutorial_progress.h"
#include "game/ui/pp_popup.h"
#include "platform/testing/manual_clock.h"

namespace lido::bench {

namespace {

using brindle::SilentConsole;
SilentConsole silent;
constexpr const char* LongCruise = "Palm Key";  // three hours

const std::shared_ptr<const MetaModel>& Meta() {
  // The result is static, so a failed load is kept too and every later call throws the same error.
  static const auto loaded = LoadConfiguration({});
  if (!loaded.Ok()) throw std::runtime_error(loaded.Error);
  return loaded.Model;
}

std::vector<int> MixedLevels(int count, int top) {
  std::vector<int> levels;
  // Steps of 7 modulo top spread the levels over 1 to top in a fixed order: with top 45 they run
  // 1, 8, 15, 22, 29, 36, 43, then 5.
  for (int i = 0; i < count; ++i) levels.push_back(1 + (i * 7) % top);
  return levels;
}

void StorePlan(const GamePlan& plan, platform::MemoryPreferenceStore& store) {
  const MetaModel& meta = *Meta();
  auto progress = PlayerProgress::CreateDefault(app::HeadlessRunner::StartOfTime);
  auto& t = *progress->TutorialProgress;
  t.DidBasicLoop = t.DidElevatorUpgrade = t.DidBankUpgrade = t.DidSecondCommecialFloor = t.DidCruiseStart =
      t.DidHappiness = t.DidExperts = true;
  progress->Coins = plan.coins;
  const auto commercial = meta.RoomsMeta.CommercialRooms();
  for (const ShipPlan& shipPlan : plan.ships) {
    auto ship = progress->CreateNewShipProgress(shipPlan.id);
    // Floors the new ship came with are dropped, so the record holds only what the plan adds,
    // numbered from 1 up. MidGame gives the bank on 1, commercial floors on 2 to 21, the empty one
    // on 22 and Happiness on 23.
    ship->Floors.clear();
    int floor = 1;
    auto add = [&](std::optional<std::string> name, std::string category, int level) {
      auto record = std::make_shared<FloorProgression>();
      record->RoomName = std::move(name);
      record->RoomCategory = std::move(category);
      record->Level = level;
      ship->Floors[floor++] = record;
    };
    add(meta.RoomsMeta.FirstRoomOf(RoomCategory::Bank)->Name, "Bank", shipPlan.bankLevel);
    // Rooms repeat from the first once there are more levels than commercial rooms.
    for (std::size_t i = 0; i < shipPlan.commercialLevels.size(); ++i)
      add(commercial[i % commercial.size()]->Name, "Commercial", shipPlan.commercialLevels[i]);
    if (shipPlan.emptyFloor) add(std::nullopt, "", 1);
    add(meta.RoomsMeta.FirstRoomOf(RoomCategory::Happiness)->Name, "Happiness", 1);
    ship->Elevator->Level = shipPlan.elevatorLevel;
  }
  progress->SelectedShip = plan.selectedShip;
  // Save takes no store, so the record has to be bound to one first.
  progress->BindStore(store);
  progress->Save();
}

}  // namespace

GamePlan MidGame() {
  GamePlan plan;
  plan.ships.push_back({0, MixedLevels(20, 45), 40, 40, true});
  plan.coins = 1e6;
  return plan;
}

GamePlan FullFleet() {
  GamePlan plan;
  for (const ShipProduct& ship : Meta()->ShipsMeta.Ships)
    plan.ships.push_back({ship.ShipID, MixedLevels(ship.MaxFloors, 45), 40, 40, false});
  plan.selectedShip = plan.ships.back().id;
  plan.coins = 1e6;
  return plan;
}

GamePlan ShipOfFloors(int floors) {
  GamePlan plan;
  // Two of the floors are the bank and the Happiness room: 10 floors leave 8 commercial ones.
  plan.ships.push_back({0, MixedLevels(floors - 2, 45), 40, 40, false});
  return plan;
}

SimDevice::SimDevice(const GamePlan& plan, std::uint64_t seed) {
  brindle::Debug::SetConsole(&silent);
  StorePlan(plan, store_);
  runner_ = std::make_unique<app::HeadlessRunner>(Meta(), store_, seed);
  runner_->Launch();
  if (runner_->Popup() != nullptr && runner_->Popup()->IsActive()) AcceptPrivacy(*runner_->Popup());
  inputs_ = std::make_unique<app::SimInputs>(*runner_);
  autoplayer_ = std::make_unique<app::Autoplayer>(*inputs_);
  // Into the game scene, its ship built and its cruise resumed.
  for (int i = 0; i < 10 && !runner_->InGame(); ++i) runner_->Advance(1.0, true);
  if (!runner_->InGame()) throw std::runtime_error("SimDevice: the game scene was not reached");
}

SimDevice::~SimDevice() {
  autoplayer_.reset();
  runner_.reset();
  brindle::Debug::SetConsole(nullptr);
}

PlayResult SimDevice::Play(double seconds, bool fast, bool autoplay) {
  PlayResult result;
  // Both counters run on across calls, so their starting values are subtracted at the end and
  // launch frames stay out.
  const std::int64_t frames = runner_->FramesStepped();
  const std::uint64_t events = runner_->Frames()->TimedEventsRun();
  const auto start = std::chrono::steady_clock::now();
  const PlayerProgress& player = runner_->Scene()->Progress();
  // A part second is played as a whole turn: 2.5 runs three turns, and zero or less runs none.
  for (double done = 0.0; done < seconds; done += 1.0) {
    if (autoplay) {
      autoplayer_->Act();
    } else if (const auto ship = player.GetSelectedShipProgress(); ship && !ship->CurrentCruiseProgression) {
      runner_->Commands()->Execute(StartCruiseAction{std::string(LongCruise)});
    }
    runner_->Advance(1.0, fast);
  }
  // The clock is read before the results are gathered, so copying the levels is not timed.
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.frames = runner_->FramesStepped() - frames;
  result.timedEvents = runner_->Frames()->TimedEventsRun() - events;
  const PlayerProgress& progress = runner_->Scene()->Progress();
  result.coins = progress.Coins;
  // A missing record counts as level 0, so each floor keeps its place in the list.
  for (const auto& [id, ship] : progress.Ships)
    for (const auto& [floor, record] : ship->Floors) result.levels.push_back(record ? record->Level : 0);
  for (const auto& [id, ship] : progress.Ships) result.levels.push_back(ship->Elevator ? ship->Elevator->Level : 0);
  return result;
}

}  // namespace lido::bench
