#include "app/sim/headless_runner.h"

#include <chrono>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <system_error>

#include "app/platform/console_sink.h"
#include "app/platform/data_dir.h"
#include "app/platform/sqlite_preference_store.h"
#include "core/brindle/console.h"
#include "core/brindle/date_time_text.h"
#include "core/brindle/frame_loop.h"
#include "core/orbis/game_process.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/config_loader.h"
#include "game/data/enums.h"
#include "game/entities/coins_container.h"
#include "game/progression/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/progression/progress_serialization.h"
#include "game/scene/frame_driver.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/ui/pp_popup.h"


namespace lido::app {

HeadlessRunner::HeadlessRunner(std::shared_ptr<const MetaModel> meta, brindle::IPreferenceStore& store,
                               std::uint64_t seed)
    : meta_(std::move(meta)), store_(store), seed_(seed) {
  // The virtual device carries on from its last run; on a store it never ran on, from the time the
  // player last left (so saved cruises keep their meaning), else from a fixed date: same store, same start.
  clock_.Set(StartOfTime);
  if (auto stored = store_.GetString(DeviceClockKey)) {
    if (auto at = brindle::DateTimeText::Parse(*stored)) clock_.Set(*at);
  } else if (auto left = store_.GetString(OfflineManager::LastDatetimeKey)) {
    if (auto at = OfflineManager::ParseLastDatetime(*left)) clock_.Set(*at);
  }
  cruiseFinished_ = CruiseController::CruiseFinished.Subscribe([this](auto) { ++cruisesCompleted_; },
                                                               "HeadlessRunner", "OnCruiseFinished");
}

HeadlessRunner::~HeadlessRunner() {
  EndProcess();
}

void HeadlessRunner::Launch() {
  EndProcess();
  ++launches_;
  // A new process reads the stored progress afresh and draws its own sequence, the same for the
  // same seed and launch.
  orbis::GameProcessSettings settings;
  settings.Meta = meta_;
  settings.Clock = &clock_;
  settings.Store = &store_;
  settings.Headless = true;
  settings.Notifications = &notifications_;
  settings.Seed = seed_ + static_cast<std::uint64_t>(launches_ - 1);
  process_ = std::make_unique<orbis::GameProcess>(std::move(settings));
  driver_ = std::make_unique<FrameDriver>(process_->Frames(), clock_);
  driver_->SetAfterFrame([this] {
    ++framesStepped_;
    if (afterFrame_) afterFrame_();
  });
}

void HeadlessRunner::Relaunch() { Launch(); }

void HeadlessRunner::EndProcess() {
  driver_.reset();
  process_.reset();
}

bool HeadlessRunner::InGame() const { return process_ != nullptr && process_->InGame(); }
bool HeadlessRunner::Paused() const { return process_ != nullptr && process_->Paused(); }
GameScene* HeadlessRunner::Scene() const { return process_ ? process_->Scene() : nullptr; }
PPPopup* HeadlessRunner::Popup() const { return process_ ? process_->Popup() : nullptr; }
PlayerCommands* HeadlessRunner::Commands() const { return process_ ? process_->Commands() : nullptr; }
brindle::FrameLoop* HeadlessRunner::Frames() const { return process_ ? &process_->Frames() : nullptr; }

void HeadlessRunner::Advance(double seconds, bool fast) {
  if (!Running() || !std::isfinite(seconds) || seconds <= 0.0) return;
  driver_->Advance(seconds, fast);
  simulatedSeconds_ += seconds;
}

void HeadlessRunner::Step(double seconds) {
  if (!Running() || !std::isfinite(seconds) || seconds < 0.0) return;
  driver_->Step(seconds);
  simulatedSeconds_ += seconds;
}

void HeadlessRunner::MoveClock(double seconds) {
  if (driver_ != nullptr)
    driver_->MoveClock(seconds);
  else if (std::isfinite(seconds))
    clock_.AdvanceSeconds(seconds);
}

void HeadlessRunner::Pause() {
  if (Running()) process_->SetPaused(true);
}

void HeadlessRunner::Resume() {
  if (Running()) process_->SetPaused(false);
}

void HeadlessRunner::Quit() {
  if (!Running()) return;
  process_->Quit();
  EndProcess();
}

void HeadlessRunner::RememberDeviceClock() {
  store_.SetString(DeviceClockKey, brindle::DateTimeText::Format(clock_.Now()));
  store_.Flush();
}

}  // namespace lido::app

namespace lido::app {

namespace {

nlohmann::ordered_json CruiseState(const CruiseProgression* cruise, brindle::DateTime now) {
  if (cruise == nullptr) return nullptr;
  nlohmann::ordered_json j;
  j["destination"] = cruise->DestinationName;
  j["seconds_left"] = std::chrono::duration<double>(cruise->DueTime - now).count();
  j["happiness"] = cruise->HappinessGathered;
  j["requirement"] = cruise->HappinessRequirement;
  j["threshold"] = cruise->HappinessCoinPentalyThreshold;
  j["events_made"] = cruise->EventsMade;
  j["event_prices"] = cruise->EventCosts;
  return j;
}

nlohmann::ordered_json ShipState(const ShipProgress& ship, int id, const GameScene& scene, brindle::DateTime now) {
  const CruiseShip& shown = scene.Ship();
  const bool isShown = shown.CurrentShip() == id && shown.CurrentShipProgress().get() == &ship;
  nlohmann::ordered_json j;
  j["id"] = id;
  nlohmann::ordered_json floors = nlohmann::ordered_json::array();
  for (const auto& [number, record] : ship.Floors) {
    if (record == nullptr) continue;
    nlohmann::ordered_json f;
    f["floor"] = number;
    f["room"] = record->RoomName ? nlohmann::ordered_json(*record->RoomName) : nlohmann::ordered_json(nullptr);
    f["category"] = record->RoomCategory;
    f["level"] = record->Level;
    f["coins_in_container"] = record->CoinsInContainer;
    f["experts"] = record->ExpertsInRoom;
    floors.push_back(std::move(f));
  }
  j["floors"] = std::move(floors);

  nlohmann::ordered_json elevator;
  const Elevator* live = isShown ? shown.Elevator() : nullptr;
  elevator["level"] = ship.Elevator ? ship.Elevator->Level : 1;
  elevator["floor"] = live ? live->InFloor() : (ship.Elevator ? ship.Elevator->InFloor : 1);
  elevator["gathered"] = live ? live->GatheredCoins() : 0.0;
  elevator["state"] = live ? nlohmann::ordered_json(ToString(live->ElevatorState())) : nlohmann::ordered_json(nullptr);
  j["elevator"] = std::move(elevator);

  double bank = 0.0;
  if (const Room* bankRoom = isShown ? shown.BankRoom() : nullptr; bankRoom && bankRoom->CoinsContainer())
    bank = bankRoom->CoinsContainer()->CurrentAmount();
  else if (auto it = ship.Floors.find(1); it != ship.Floors.end() && it->second)
    bank = it->second->CoinsInContainer;
  j["bank_container"] = bank;
  j["guests_capacity"] = ship.GuestsCapacity;
  j["cruise"] = CruiseState(ship.CurrentCruiseProgression.get(), now);
  return j;
}

}  // namespace

StateMembers DeviceMembers(const HeadlessRunner& runner) {
  DeviceView device;
  device.Frames = runner.FramesStepped();
  device.ClockMs = static_cast<std::int64_t>(runner.Clock().Now().time_since_epoch().count());
  device.Launches = runner.Launches();
  device.CruisesCompleted = runner.CruisesCompleted();
  device.SimulatedSeconds = runner.SimulatedSeconds();
  device.Running = runner.Running();
  device.InGame = runner.InGame();
  device.Paused = runner.Paused();
  device.PrivacyPopup = runner.Popup() != nullptr && runner.Popup()->IsActive();
  device.Loop = runner.Frames();
  device.Scene = runner.Scene();
  return lido::DeviceMembers(device);
}

nlohmann::ordered_json StateSnapshot(const HeadlessRunner& runner) {
  nlohmann::ordered_json j;
  if (!runner.Running()) {
    j["scene"] = "quit";
    return j;
  }
  if (!runner.InGame()) {
    j["scene"] = "lobby";
    j["privacy_popup"] = runner.Popup() != nullptr && runner.Popup()->IsActive();
    return j;
  }
  const GameScene& scene = *runner.Scene();
  const PlayerProgress& p = scene.Progress();
  const brindle::DateTime now = runner.Clock().Now();
  j["scene"] = "game";
  j["coins"] = p.Coins;
  j["gems"] = p.Gems;
  j["science"] = p.Science;
  j["level"] = p.Level;
  j["xp"] = p.XP;
  j["selected_ship"] = p.SelectedShip;
  j["highest_floor"] = p.HighestFloor;
  // The seven flags as the saved record writes them.
  nlohmann::ordered_json tutorial;
  to_json(tutorial, *p.TutorialProgress);
  j["tutorial"] = std::move(tutorial);
  nlohmann::ordered_json crates = nlohmann::ordered_json::array();
  for (const auto& crate : p.Inventory->Crates)
    if (crate) crates.push_back({{"arena", crate->ArenaIndex}, {"rarity", ToString(static_cast<Rarity>(crate->Rarity))}});
  j["crates"] = std::move(crates);
  nlohmann::ordered_json experts = nlohmann::ordered_json::object();
  for (const auto& [name, expert] : p.Inventory->Experts)
    if (expert) experts[name] = {{"level", expert->Level}, {"amount", expert->Amount}};
  j["experts"] = std::move(experts);
  const OfflineManager& offline = scene.Offline();
  j["offline_popup"] = offline.IsPopupShown() ? nlohmann::ordered_json(std::nearbyint(offline.FinalGain()))
                                              : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json ships = nlohmann::ordered_json::array();
  for (const auto& [id, ship] : p.Ships)
    if (ship) ships.push_back(ShipState(*ship, id, scene, now));
  j["ships"] = std::move(ships);
  j["cruises_completed"] = runner.CruisesCompleted();
  j["simulated_seconds"] = runner.SimulatedSeconds();
  return j;
}

}  // namespace lido::app

namespace lido::app {

namespace {

// Debug lines of the game go to the log file only; warnings and errors also to standard error.
class QuietConsole final : public platform::IConsole {
 public:
  QuietConsole(const std::filesystem::path& logFile, std::ostream& err) : file_(logFile, nullptr), err_(err) {}
  void Info(std::string_view line) override { file_.Info(line); }
  void Warning(std::string_view line) override {
    file_.Warning(line);
    err_ << "warning: " << line << "\n";
  }
  void Error(std::string_view line) override {
    file_.Error(line);
    err_ << "error: " << line << "\n";
  }

 private:
  ConsoleSink file_;
  std::ostream& err_;
};

std::filesystem::path MakeTempDir() {
  std::error_code ec;
  const auto base = std::filesystem::temp_directory_path(ec);
  if (ec) throw SimError("no temporary folder: " + ec.message());
  std::random_device device;
  for (int attempt = 0; attempt < 16; ++attempt) {
    auto dir = base / ("lido-sim-" + std::to_string(device()));
    if (std::filesystem::create_directory(dir, ec)) return dir;
  }
  throw SimError("could not create a temporary folder in " + base.string());
}

}  // namespace

SimSession::SimSession(SimContext& ctx, const std::function<void(brindle::IPreferenceStore&)>& prepare) {
  const auto loaded = LoadConfiguration(ctx.options.configDir);
  if (!loaded.Ok()) throw SimError("configuration: " + loaded.Error);

  platform::IPreferenceStore* store = nullptr;
  std::filesystem::path dataDir;
  if (ctx.options.dataDir.empty()) {
    tempDir_ = MakeTempDir();
    dataDir = tempDir_;
    ownStore_ = std::make_unique<SqlitePreferenceStore>(PreferenceFile(tempDir_));
    store = ownStore_.get();
  } else {
    dataDir = ctx.DataDir();
    store = &ctx.Store();
  }
  console_ = std::make_unique<QuietConsole>(LogFile(dataDir), ctx.err);
  brindle::Debug::SetConsole(console_.get());
  if (prepare) prepare(*store);
  runner_ = std::make_unique<HeadlessRunner>(loaded.Model, *store, ctx.options.seed);
}

SimSession::~SimSession() {
  runner_.reset();
  if (&brindle::Debug::Console() == console_.get()) brindle::Debug::SetConsole(nullptr);
  console_.reset();
  ownStore_.reset();
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

}  // namespace lido::app
