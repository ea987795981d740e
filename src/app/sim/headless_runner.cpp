/*
 * Runs the game with no window on a virtual clock and reports its state. SimSession loads the
 * configuration, picks a store, installs the console and builds the shell services before it
 * creates the HeadlessRunner that borrows them. Each Launch of the runner builds a game process
 * and a frame driver, and Advance or Step then move that process and the clock on. Subscriptions
 * made when the game scene loads feed the runner's counters and keep the stored clock in step with
 * the saves. StateSnapshot and DeviceMembers only read the runner, and FinishDeviceRun turns
 * failed saves into messages and an exit code.
 */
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
#include "app/sim/screen_state.h"
#include "core/brindle/console.h"
#include "core/brindle/date_time_text.h"
#include "core/brindle/frame_loop.h"
#include "shell/game_process.h"
#include "game/cruises/cruise_controller.h"
#include "game/cruises/happiness_events.h"
#include "game/cruises/port_controller.h"
#include "game/cruises/ships_catalog.h"
#include "game/config/config_loader.h"
#include "game/data/enums.h"
#include "game/entities/coins_container.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/progression/progress_serialization.h"
#include "game/scene/frame_driver.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/ui/pp_popup.h"
#include "app/platform/curl_http_client.h"
#include "app/platform/desktop_device_info.h"
#include "platform/testing/memory_url_opener.h"
#include "shell/shell.h"


namespace lido::app {

HeadlessRunner::HeadlessRunner(std::shared_ptr<const MetaModel> meta, brindle::IPreferenceStore& store,
                               std::uint64_t seed)
    : meta_(std::move(meta)), store_(store), seed_(seed) {
  // The virtual device carries on from its last run; on a store it never ran on, from the time the
  // player last left (so saved cruises keep their meaning), else from a fixed date: same store, same start.
  clock_.Set(StartOfTime);
  // The second key is looked at only when the first is absent. A text that does not parse leaves
  // the clock at StartOfTime.
  if (auto stored = store_.GetString(DeviceClockKey)) {
    if (auto at = brindle::DateTimeText::Parse(*stored)) clock_.Set(*at);
  } else if (auto left = store_.GetString(OfflineManager::LastDatetimeKey)) {
    if (auto at = OfflineManager::ParseLastDatetime(*left)) clock_.Set(*at);
  }
}

HeadlessRunner::~HeadlessRunner() {
  EndProcess();
}

void HeadlessRunner::Launch() {
  // Drops the process before, if there is one, and banks its frame count; on the first launch this
  // does nothing.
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
  // launches_ has already been raised, so the first launch uses the seed itself: with seed 42,
  // launches one, two and three get 42, 43 and 44.
  settings.Seed = seed_ + static_cast<std::uint64_t>(launches_ - 1);
  // The shell and the video flag are read here, so setting them on the runner has no effect on a
  // process that is already running.
  settings.Shell = shell_;
  settings.LocalVideos = localVideos_;
  process_ = std::make_unique<orbis::GameProcess>(std::move(settings));
  // The driver works on the process's frame loop, so the process has to be built first and, in
  // EndProcess, released last.
  driver_ = std::make_unique<FrameDriver>(process_->Frames(), clock_);
  // The process starts in the lobby, so the hooks on the game scene have to wait for SceneLoaded.
  // Assigning the members replaces the subscriptions to an earlier scene.
  sceneLoaded_ = process_->SceneLoaded.Subscribe(
      [this](GameScene& scene) {
        cruiseFinished_ = scene.Events().CruiseFinished.Subscribe([this](auto) { ++cruisesCompleted_; },
                                                                  "HeadlessRunner", "OnCruiseFinished");
        saving_ = scene.Saved().Writing.Subscribe(
            [this](brindle::IPreferenceStore& store) {
              store.SetString(DeviceClockKey, brindle::DateTimeText::Format(clock_.Now()));
            },
            "HeadlessRunner", "StoreDeviceClock");
        saveFailed_ = scene.Saved().WriteFailed.Subscribe([this](const std::string&) { ++failedSaves_; },
                                                          "HeadlessRunner", "OnSaveFailed");
      },
      "HeadlessRunner", "OnSceneLoaded");
  // Handed to the driver itself: a fast run steps a frame for every few events.
  driver_->SetAfterFrame(afterFrame_);
}

// Kept for later launches and also passed to the current driver, so it may be set before or after
// Launch.
void HeadlessRunner::SetAfterFrame(std::function<void()> afterFrame) {
  afterFrame_ = std::move(afterFrame);
  if (driver_ != nullptr) driver_->SetAfterFrame(afterFrame_);
}

std::int64_t HeadlessRunner::FramesStepped() const {
  // With 300 frames from ended processes and 120 from the current driver this gives 420.
  return framesStepped_ + (driver_ != nullptr ? driver_->FramesStepped() : 0);
}

void HeadlessRunner::Relaunch() { Launch(); }

// Subscriptions go first, so that tearing down the process cannot call back into the runner. The
// driver's frames are added before it is released, and since it is then null, a second call does
// not count them again.
void HeadlessRunner::EndProcess() {
  saving_ = {};
  saveFailed_ = {};
  cruiseFinished_ = {};
  sceneLoaded_ = {};
  if (driver_ != nullptr) framesStepped_ += driver_->FramesStepped();
  driver_.reset();
  process_.reset();
}

bool HeadlessRunner::InGame() const { return process_ != nullptr && process_->InGame(); }
bool HeadlessRunner::Paused() const { return process_ != nullptr && process_->Paused(); }
// Null once the process has quit, like the popup, commands and frame loop below, so callers have
// to check before they dereference.
GameScene* HeadlessRunner::Scene() const { return process_ ? process_->Scene() : nullptr; }
PPPopup* HeadlessRunner::Popup() const { return process_ ? process_->Popup() : nullptr; }
PlayerCommands* HeadlessRunner::Commands() const { return process_ ? process_->Commands() : nullptr; }
brindle::FrameLoop* HeadlessRunner::Frames() const { return process_ ? &process_->Frames() : nullptr; }

void HeadlessRunner::Advance(double seconds, bool fast) {
  // The finite test comes first because NaN would pass a plain `seconds <= 0.0` comparison, and
  // one NaN or infinity would spoil simulatedSeconds_ for good.
  if (!Running() || !std::isfinite(seconds) || seconds <= 0.0) return;
  driver_->Advance(seconds, fast);
  simulatedSeconds_ += seconds;
}

void HeadlessRunner::Step(double seconds) {
  // Unlike Advance, zero is let through: it steps one frame of no length.
  if (!Running() || !std::isfinite(seconds) || seconds < 0.0) return;
  driver_->Step(seconds);
  simulatedSeconds_ += seconds;
}

void HeadlessRunner::MoveClock(double seconds) {
  // The clock can be moved even after a quit, directly and without a driver. simulatedSeconds_ is
  // left alone, since no game time has run.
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
  // The notice is given while the subscriptions are still held, so a save made during it carries
  // the device clock and a failure is counted.
  process_->Quit();
  EndProcess();
}

bool HeadlessRunner::WritePendingSave() {
  GameScene* scene = Scene();
  // With no scene there is nothing to write, which counts as success.
  return scene == nullptr || scene->Saved().WritePending();
}

void HeadlessRunner::RememberDeviceClock() {
  store_.SetString(DeviceClockKey, brindle::DateTimeText::Format(clock_.Now()));
  // Flushed here because no save of the progress need follow. Either store call may throw;
  // FinishDeviceRun catches that.
  store_.Flush();
}

}  // namespace lido::app

namespace lido::app {

namespace {

nlohmann::ordered_json CruiseState(const CruiseProgression* cruise, brindle::DateTime now) {
  if (cruise == nullptr) return nullptr;
  nlohmann::ordered_json j;
  j["destination"] = cruise->DestinationName;
  // Goes negative once the cruise is overdue: a due time five seconds before `now` gives -5.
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
  // Both the id and the progress object must match before live scene objects are used; otherwise
  // another ship's elevator and bank could be reported under this id.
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
  // The live floor wins over the saved one, and a ship without an elevator record counts as level
  // 1 on floor 1. A ship that is not shown has gathered 0 and a null state.
  elevator["floor"] = live ? live->InFloor() : (ship.Elevator ? ship.Elevator->InFloor : 1);
  elevator["gathered"] = live ? live->GatheredCoins() : 0.0;
  elevator["state"] = live ? nlohmann::ordered_json(ToString(live->ElevatorState())) : nlohmann::ordered_json(nullptr);
  j["elevator"] = std::move(elevator);

  double bank = 0.0;
  // Three sources in turn: the live container of the shown ship, the saved coins of floor 1, then
  // 0. A shown ship whose bank room has no container falls through to the saved value.
  if (const Room* bankRoom = isShown ? shown.BankRoom() : nullptr; bankRoom && bankRoom->CoinsContainer())
    bank = bankRoom->CoinsContainer()->CurrentAmount();
  else if (auto it = ship.Floors.find(1); it != ship.Floors.end() && it->second)
    bank = it->second->CoinsInContainer;
  j["bank_container"] = bank;
  j["guests_capacity"] = ship.GuestsCapacity;
  j["cruise"] = CruiseState(ship.CurrentCruiseProgression.get(), now);
  return j;
}

std::string_view CurrencyName(CurrencyTypes currency) {
  switch (currency) {
    case CurrencyTypes::Coins: return "coins";
    case CurrencyTypes::Gems: return "gems";
    case CurrencyTypes::Science: return "science";
    case CurrencyTypes::RV: return "video";
  }
  // Reached only by a value outside the cases above, for example a number cast to the enum.
  return "?";
}

nlohmann::ordered_json EventBarsState(const HappinessEvents& events) {
  // A negative price marks a bar without one and becomes null, while a price of 0 stays a number.
  nlohmann::ordered_json bars = nlohmann::ordered_json::array();
  for (const EventBar& bar : events.Bars())
    bars.push_back({{"name", bar.Event().Name},
                    {"price", bar.Price() >= 0.0 ? nlohmann::ordered_json(bar.Price()) : nlohmann::ordered_json(nullptr)},
                    {"currency", CurrencyName(bar.Event().Currency)},
                    {"happiness", bar.Happiness()},
                    {"available", bar.IsAvailable()},
                    {"cooldown_left", bar.CooldownLeft()}});
  return bars;
}

nlohmann::ordered_json PortState(const PortController& port) {
  nlohmann::ordered_json slots = nlohmann::ordered_json::array();
  for (const PortSlot& slot : port.Slots()) {
    nlohmann::ordered_json s;
    // Ship id 0 is valid, so only negative ids are written as null.
    s["ship"] = slot.ShipID >= 0 ? nlohmann::ordered_json(slot.ShipID) : nlohmann::ordered_json(nullptr);
    s["state"] = ToString(slot.State);
    s["cruise_button"] = slot.CruiseButtonShown;
    s["select_button"] = slot.SelectButtonShown;
    s["time_left"] = slot.TimeLeftShown ? nlohmann::ordered_json(slot.TimeLeftText) : nlohmann::ordered_json(nullptr);
    slots.push_back(std::move(s));
  }
  return slots;
}

nlohmann::ordered_json CatalogState(const ShipsCatalog& catalog) {
  nlohmann::ordered_json j;
  j["shown"] = catalog.IsShown();
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  // Items are listed whether or not the catalogue is on screen; "shown" tells the two apart.
  for (const ShipCatalogItem& item : catalog.Items())
    items.push_back({{"id", item.ShipID},
                     {"name", item.Name},
                     {"state", ToString(item.State)},
                     {"price", item.Price},
                     {"available", item.ButtonAvailable}});
  j["items"] = std::move(items);
  return j;
}

}  // namespace

// Needs no running process: after a quit the counters and the clock are still filled in, while
// Loop and Scene are null.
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
  // The qualified name selects the outer namespace's function, which takes the filled view, and
  // not this one.
  return lido::DeviceMembers(device);
}

nlohmann::ordered_json StateSnapshot(const HeadlessRunner& runner) {
  nlohmann::ordered_json j;
  // The result has three shapes, and "scene" says which: "quit" stands alone, "lobby" adds the
  // popup, and "game" has the full set. The order of the tests matters, since the scene is
  // dereferenced right after them.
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
  // Read once, so the time left on the cruises of different ships is measured from the same
  // instant.
  const brindle::DateTime now = runner.Clock().Now();
  j["scene"] = "game";
  j["device_clock"] = brindle::DateTimeText::Format(runner.Clock().Now());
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
  // Null when the popup is hidden, otherwise rounded to a whole number. In the default rounding
  // mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  j["offline_popup"] = offline.IsPopupShown() ? nlohmann::ordered_json(std::nearbyint(offline.FinalGain()))
                                              : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json ships = nlohmann::ordered_json::array();
  for (const auto& [id, ship] : p.Ships)
    if (ship) ships.push_back(ShipState(*ship, id, scene, now));
  j["ships"] = std::move(ships);
  j["event_bars"] = EventBarsState(scene.Happiness());
  j["port"] = PortState(scene.Port());
  j["catalog"] = CatalogState(scene.Catalog());
  AddScreenState(j, scene);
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
  // Held by reference, so the stream must outlive the console.
  std::ostream& err_;
};

std::filesystem::path MakeTempDir() {
  std::error_code ec;
  const auto base = std::filesystem::temp_directory_path(ec);
  if (ec) throw SimError("no temporary folder: " + ec.message());
  std::random_device device;
  for (int attempt = 0; attempt < 16; ++attempt) {
    auto dir = base / ("lido-sim-" + std::to_string(device()));
    // False comes back both for a name already taken and for a real error. Either uses up one of
    // the sixteen attempts, and the throw below follows when none is left.
    if (std::filesystem::create_directory(dir, ec)) return dir;
  }
  throw SimError("could not create a temporary folder in " + base.string());
}

}  // namespace

SimSession::SimSession(SimContext& ctx, const std::function<void(brindle::IPreferenceStore&)>& prepare) {
  // Loaded first, so that a faulty configuration throws before a folder or a store has been
  // created.
  const auto loaded = LoadConfiguration(ctx.options.configDir);
  if (!loaded.Ok()) throw SimError("configuration: " + loaded.Error);

  platform::IPreferenceStore* store = nullptr;
  std::filesystem::path dataDir;
  // Without a data folder the session makes and owns a temporary one with its own store; otherwise
  // it borrows the context's store. tempDir_ stays empty in the second case, which the destructor
  // relies on.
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
  // Installed before the shell and the runner are set up, so that debug lines from either already
  // go to this console.
  brindle::Debug::SetConsole(console_.get());
  SetUpShell(dataDir, *store, ctx.options.seed);
  // Has to come before the runner is built, because its constructor reads the device clock from
  // the store.
  if (prepare) prepare(*store);
  runner_ = std::make_unique<HeadlessRunner>(loaded.Model, *store, ctx.options.seed);
  // Both must be set before the caller's first Launch, which copies them into the process
  // settings. The session itself launches nothing.
  runner_->SetShell(shell_.get());
  runner_->SetLocalVideos(ctx.options.localVideos);
}

// Expects console_ to be in place already, both for the notice and for the services. A settings
// error is rethrown as SimError, the type the constructor uses for its other failures.
void SimSession::SetUpShell(const std::filesystem::path& dataDir, platform::IPreferenceStore& store,
                            std::uint64_t seed) {
  orbis::ShellSettings settings;
  try {
    settings = orbis::LoadShellSettings(dataDir / orbis::kShellSettingsFileName,
                                        [](const char* name) { return std::getenv(name); });
  } catch (const orbis::SettingsError& e) {
    throw SimError(e.what());
  }
  // An empty notice means that posts can go out, so the HTTP client is created. Otherwise http_
  // stays null, the shell gets no client and the notice goes to the log. The settings are read
  // here before they are moved into the shell below.
  const std::string notice = orbis::EventsEndpointNotice(settings, true);
  if (notice.empty()) {
    http_ = std::make_unique<CurlHttpClient>();
    // Virtual time runs far ahead of the wall clock here; see SetHeadlessSettle.
    http_->SetHeadlessSettle(HeadlessSettleSeconds);
  }
  else
    console_->Info(notice);
  device_ = std::make_unique<DesktopDeviceInfo>(store, LIDO_VERSION);
  urls_ = std::make_unique<platform::MemoryUrlOpener>();
  shell_ = std::make_unique<orbis::ShellConfig>();
  shell_->Settings = std::move(settings);
  // The shell holds bare pointers to objects the session or its context owns, so they have to
  // outlive the runner that uses the shell.
  shell_->Services.Http = http_.get();
  shell_->Services.Device = device_.get();
  shell_->Services.Urls = urls_.get();
  shell_->Services.Store = &store;
  shell_->Services.Console = console_.get();
  shell_->Seed = seed;
}

SimSession::~SimSession() {
  // Goes first because the running process still uses the shell, its services and the store.
  // Ending it may also post events, which is why the drain comes after.
  runner_.reset();
  // What the last moments posted (the session's end) gets a short while to arrive.
  if (http_) http_->Drain(LingerSeconds);
  http_.reset();
  // Uninstalled only if it is still the current console, so one set by someone else since then is
  // kept; the global must not point at a destroyed object.
  if (&brindle::Debug::Console() == console_.get()) brindle::Debug::SetConsole(nullptr);
  console_.reset();
  ownStore_.reset();
  // Removed last, after the log and the store in it have been released. The error code overload is
  // used so that a failed removal does not throw out of the destructor.
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

}  // namespace lido::app

namespace lido::app {

// A failure to store the clock is caught and kept as text, so that failed saves are still reported
// next to it. When both went well nothing is printed and the exit code is untouched.
void FinishDeviceRun(SimContext& ctx, HeadlessRunner& runner) {
  std::string clockFailure;
  try {
    runner.RememberDeviceClock();
  } catch (const std::exception& e) {
    clockFailure = e.what();
  }
  if (runner.FailedSaves() == 0 && clockFailure.empty()) return;
  if (runner.FailedSaves() > 0)
    ctx.err << "lido-sim: " << runner.FailedSaves() << (runner.FailedSaves() == 1 ? " save" : " saves")
            << " of the progress failed; the store may hold older progress than this run (see lido.log)\n";
  if (!clockFailure.empty()) ctx.err << "lido-sim: the device clock was not stored: " << clockFailure << "\n";
  if (ctx.exitCode != 2) ctx.exitCode = ExitSaveFailed;
}

}  // namespace lido::app
