/*
 * Builds the desktop services, hands them to a game process and passes steps, pauses, the privacy
 * answer and the quit on to it. With a record file set, those inputs go through a recorder that
 * writes each one to a replay log and gives the game a manual clock in place of the system one.
 * Player commands reach the log by subscription, which is renewed after each recorded step.
 * Quitting destroys the process, so the accessors must cope with its absence.
 */
#include "app/desktop/desktop_session.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <system_error>
#include <iostream>
#include <string_view>

#include "app/desktop/ship_view.h"
#include "app/platform/console_sink.h"
#include "app/platform/curl_http_client.h"
#include "app/platform/curl_mail_sender.h"
#include "app/platform/desktop_device_info.h"
#include "app/platform/data_dir.h"
#include "app/platform/sqlite_preference_store.h"
#include "app/platform/system_clock.h"
#include "core/brindle/console.h"
#include "core/brindle/date_time_text.h"
#include "core/brindle/frame_loop.h"
#include "shell/game_process.h"
#include "game/cruises/cruise_controller.h"
#include "game/config/config_loader.h"
#include "game/replay/replay_log.h"
#include "game/replay/script_lines.h"
#include "game/scene/frame_driver.h"
#include "platform/testing/manual_clock.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/ui/pp_popup.h"
#include "platform/url_opener.h"
#include "shell/device_services.h"
#include "shell/shell.h"

#include <SDL.h>
#include <cstdlib>

namespace lido::app {

// The recording of a session: the frame-driven clock, the replay log and the device's counters.
class DesktopRecording {
 public:
  // Lines go to a ".part" file beside the target, and the target is touched only when Finish
  // succeeds. Must be built before the process and the shell services, so that the start record
  // shows the store as it was before they use it.
  DesktopRecording(const DesktopSettings& settings, platform::IPreferenceStore& store, const platform::IClock& real)
      : target_(settings.recordFile), part_(settings.recordFile.string() + ".part") {
    // Whole milliseconds, as the stored text holds them, so the header's start is the clock's.
    const std::string start = brindle::DateTimeText::Format(real.Now());
    // Parsing the formatted text back drops whatever the text cannot hold. The unrounded time is a
    // fallback for a failed parse.
    clock_.Set(brindle::DateTimeText::Parse(start).value_or(real.Now()));
    header_ = nlohmann::ordered_json{{"replay", ReplayFormatVersion}};
    try {
      header_.update(ConfigurationFingerprint(ConfigurationTexts(settings.configDir)));
    } catch (const ReplayError& e) {
      // Rethrown as DesktopError, the type this file uses for its other start-up failures.
      throw DesktopError(std::string("recording: ") + e.what());
    }
    // The session gives this same seed to the process and to the shell.
    header_["seed"] = settings.seed;
    if (settings.localVideos) header_["videos"] = "local";
    nlohmann::ordered_json startRecord = StartRecord(store);
    startRecord[ReplayClockKey] = start;
    header_["start"] = std::move(startRecord);
    out_.open(part_, std::ios::binary | std::ios::trunc);
    if (!out_) throw DesktopError("recording: cannot write '" + part_.string() + "'");
  }

  platform::ManualClock& Clock() { return clock_; }

  // Call once, after the process is built and before its first step, since Step and Input need the
  // driver and the log made here.
  void Attach(orbis::GameProcess& process) {
    process_ = &process;
    sceneLoaded_ = process.SceneLoaded.Subscribe(
        [this](GameScene& scene) {
          // Each loaded scene has its own event, so the subscription is replaced on every load
          // while the count carries on.
          cruises_ = scene.Events().CruiseFinished.Subscribe([this](auto) { ++cruisesCompleted_; },
                                                             "DesktopRecording", "OnCruiseFinished");
        },
        "DesktopRecording", "OnSceneLoaded");
    driver_ = std::make_unique<FrameDriver>(process.Frames(), clock_);
    // The callback uses log_, which is created just below. That works because no frame is stepped
    // until Attach has returned.
    driver_->SetAfterFrame([this] {
      ++frames_;
      log_->AfterFrame(frames_);
    });
    // The members are passed as a function, so the log reads the state at the moment it asks and
    // not as it is now.
    log_ = std::make_unique<ReplayLog>(out_, header_, DefaultHashEvery, [this] { return Members(); });
  }

  // An input the session runs now.
  template <class Run>
  void Input(const nlohmann::ordered_json& act, Run&& run) {
    // The number goes up before it is written, so the first input is 1. Frames and seconds are
    // those reached before the input runs.
    log_->Begin(act, ++number_, frames_, simulated_);
    run();
    log_->End(nlohmann::ordered_json{{"ok", true}});
  }

  void Step(double seconds) {
    Input(nlohmann::ordered_json{{"do", "step"}, {"seconds", nlohmann::ordered_json::array({seconds})}}, [&] {
      driver_->Step(seconds);
      // Added after the frames have run, so state read during the step still shows the earlier
      // total. After steps of 0.5 and 0.25, the next input begins at 0.75.
      simulated_ += seconds;
    });
  }

  // Call this only when the state changes: pausedAt_ is set on pausing, and a resume without a
  // pause would measure from a meaningless time.
  void Paused(bool paused) {
    if (paused) {
      Input({{"do", "pause"}}, [&] { process_->SetPaused(true); });
      pausedAt_ = std::chrono::steady_clock::now();
      return;
    }
    // The real time spent paused moves the device clock, as it would on the system clock.
    const double away = std::chrono::duration<double>(std::chrono::steady_clock::now() - pausedAt_).count();
    // The clock moves before the resume, so the game wakes to the later time. A pause of 90
    // seconds is logged as a clock input of about 90 and then a resume; the simulated seconds do
    // not grow.
    Input({{"do", "clock"}, {"seconds", away}}, [&] { driver_->MoveClock(away); });
    Input({{"do", "resume"}}, [&] { process_->SetPaused(false); });
  }

  // Follows the commands of the game scene once it is up.
  void Follow(PlayerCommands* commands) {
    // Runs after every recorded step, so an unchanged pointer must return early. A new one drops
    // the old subscriptions before making its own, and null just drops them.
    if (commands == followed_) return;
    followed_ = commands;
    executing_ = {};
    executed_ = {};
    if (commands == nullptr) return;
    executing_ = commands->Executing.Subscribe([this](const PlayerAction& action) { Tapping(ScriptAction(action)); },
                                               "DesktopRecording", "OnExecuting");
    executed_ = commands->Executed.Subscribe([this](const PlayerAction&, const CommandResult& result) { Tapped(result); },
                                             "DesktopRecording", "OnExecuted");
  }

  // A tap's input, before it runs (the frames before it are hashed as they were) and after.
  void Tapping(const nlohmann::ordered_json& act) { log_->Begin(act, ++number_, frames_, simulated_); }
  // Closes the input that Tapping opened. The answer comes from the result, so a refused command
  // is logged as refused, whereas Input writes ok.
  void Tapped(const CommandResult& result) { log_->End(ScriptAnswer(result)); }

  // After the quit: the end line, and the file moved into place.
  void Finish(std::unique_ptr<orbis::GameProcess>& process) {
    // Takes the owner's pointer by reference because the process is destroyed inside the logged
    // input. Following stops first, or a command run by the quit would open an input within this
    // one. The driver goes before the process whose frames it was built on.
    Input({{"do", "quit"}}, [&] {
      Follow(nullptr);
      driver_.reset();
      process->Quit();
      process.reset();
      process_ = nullptr;
    });
    log_->Finish(frames_);
    out_.close();
    std::error_code ec;
    // The stream state after closing tells whether the writes succeeded. On failure the ".part"
    // file stays where it is and an error is logged; nothing is thrown.
    if (out_) std::filesystem::rename(part_, target_, ec);
    if (!out_ || ec) brindle::Debug::LogError("the recording could not be written to " + target_.string());
  }

 private:
  StateMembers Members() const {
    DeviceView device;
    device.Frames = frames_;
    // The tick count is taken without conversion, so its unit is that of the clock's time point.
    device.ClockMs = static_cast<std::int64_t>(clock_.Now().time_since_epoch().count());
    device.Launches = 1;
    device.CruisesCompleted = cruisesCompleted_;
    device.SimulatedSeconds = simulated_;
    // Once the quit has cleared process_, the counters are still reported but the fields below
    // keep their defaults.
    device.Running = process_ != nullptr;
    if (process_ != nullptr) {
      device.InGame = process_->InGame();
      device.Paused = process_->Paused();
      device.PrivacyPopup = process_->Popup() != nullptr && process_->Popup()->IsActive();
      device.Loop = &process_->Frames();
      device.Scene = process_->Scene();
    }
    return DeviceMembers(device);
  }

  std::filesystem::path target_;
  std::filesystem::path part_;
  std::ofstream out_;
  nlohmann::ordered_json header_;
  platform::ManualClock clock_;
  orbis::GameProcess* process_ = nullptr;
  std::unique_ptr<FrameDriver> driver_;
  std::unique_ptr<ReplayLog> log_;
  // The callbacks behind these subscriptions capture this, so the recording must stay at one
  // address.
  brindle::Subscription sceneLoaded_;
  brindle::Subscription cruises_;
  brindle::Subscription executing_;
  brindle::Subscription executed_;
  // Kept for comparison only; it is never called through.
  PlayerCommands* followed_ = nullptr;
  // Meaningful only between a pause and the resume that follows it.
  std::chrono::steady_clock::time_point pausedAt_;
  std::int64_t frames_ = 0;
  double simulated_ = 0.0;
  int cruisesCompleted_ = 0;
  int number_ = 0;
};

namespace {

// Debug lines go to the log file only; warnings and errors also to standard error.
class DesktopConsole final : public platform::IConsole {
 public:
  explicit DesktopConsole(const std::filesystem::path& logFile) : file_(logFile, nullptr) {}
  void Info(std::string_view line) override { file_.Info(line); }
  void Warning(std::string_view line) override {
    file_.Warning(line);
    std::cerr << "warning: " << line << "\n";
  }
  void Error(std::string_view line) override {
    file_.Error(line);
    std::cerr << "error: " << line << "\n";
  }

 private:
  ConsoleSink file_;
};

}  // namespace

// The order matters. The recording reads the store and the system clock, and the process takes its
// clock from the recording and its services from the shell, so each is built before what uses it.
// Failures in configuration, data folder, store, shell settings or recording surface as
// DesktopError.
DesktopSession::DesktopSession(const DesktopSettings& settings) : seed_(settings.seed), skipTutorial_(settings.skipTutorial) {
  const auto loaded = LoadConfiguration(settings.configDir);
  if (!loaded.Ok()) throw DesktopError("configuration: " + loaded.Error);
  meta_ = loaded.Model;

  try {
    dataDir_ = settings.dataDir.empty() ? DefaultDataDir() : settings.dataDir;
    EnsureDataDir(dataDir_);
    store_ = std::make_unique<SqlitePreferenceStore>(PreferenceFile(dataDir_));
  } catch (const DataDirError& e) {
    throw DesktopError(e.what());
  } catch (const PreferenceStoreError& e) {
    throw DesktopError(e.what());
  }
  console_ = std::make_unique<DesktopConsole>(LogFile(dataDir_));
  clock_ = std::make_unique<SystemClock>();

  brindle::Debug::SetConsole(console_.get());
  if (!settings.recordFile.empty()) recording_ = std::make_unique<DesktopRecording>(settings, *store_, *clock_);

  orbis::GameProcessSettings process;
  process.Meta = meta_;
  // The cast gives both branches one pointer type, as the manual and system clocks are different
  // classes.
  process.Clock = recording_ ? static_cast<const platform::IClock*>(&recording_->Clock()) : clock_.get();
  process.Store = store_.get();
  // A desktop has no local notifications; the game schedules none without the service.
  process.Notifications = nullptr;
  process.Seed = seed_;
  process.LocalVideos = settings.localVideos;
  SetUpShell();
  process.Shell = shell_.get();
  process_ = std::make_unique<orbis::GameProcess>(std::move(process));
  // Attached before any step, so a scene loaded by a step is not missed.
  if (recording_) recording_->Attach(*process_);
  // The camera starts from what the window shows, before the scene starts it.
  sceneLoaded_ = process_->SceneLoaded.Subscribe([this](GameScene& scene) { FitShipCamera(scene, shipWidth_, shipHeight_); },
                                                 "DesktopSession", "FitShipCamera");
}

DesktopSession::~DesktopSession() {
  // The callback reads the ship size through this, so it is dropped before the teardown goes on.
  sceneLoaded_ = {};
  recording_.reset();
  // The process goes before the HTTP client because the shell services point to that client, and
  // because ending the session may still post through it.
  process_.reset();
  // What the last moments posted (the session's end) gets a short while to arrive.
  if (auto* curl = dynamic_cast<CurlHttpClient*>(http_.get())) curl->Drain(2.0);
  http_.reset();
  // Cleared only if it is still this session's console, so one installed by someone else since is
  // left in place.
  if (&brindle::Debug::Console() == console_.get()) brindle::Debug::SetConsole(nullptr);
}

namespace {

// The desktop does not open links by itself: it names them, so the player can follow them.
class ConsoleUrlOpener final : public platform::IUrlOpener {
 public:
  explicit ConsoleUrlOpener(platform::IConsole& console) : console_(console) {}
  // Sent as a warning because DesktopConsole writes information lines to the log file alone, where
  // the player would not see the link.
  void OpenUrl(const std::string& url) override { console_.Warning("open this link in a browser: " + url); }

 private:
  platform::IConsole& console_;
};

}  // namespace

// Needs the data folder, the store and the console, and must run before the process is built,
// which takes the shell pointer.
void DesktopSession::SetUpShell() {
  orbis::ShellSettings settings;
  try {
    settings = orbis::LoadShellSettings(dataDir_ / orbis::kShellSettingsFileName,
                                        [](const char* name) { return std::getenv(name); });
  } catch (const orbis::SettingsError& e) {
    throw DesktopError(e.what());
  }
  // A notice means no HTTP client is made: the text is logged and the service stays null.
  // Likewise, an empty mail server leaves the mail service null.
  const std::string notice = orbis::EventsEndpointNotice(settings, true);
  if (notice.empty())
    http_ = std::make_unique<CurlHttpClient>();
  else
    console_->Info(notice);
  if (!settings.Mail.Server.empty())
    mail_ = std::make_unique<CurlMailSender>(MailServerSettings{settings.Mail.Server, settings.Mail.Port,
                                                                settings.Mail.From, settings.Mail.Password,
                                                                settings.Mail.CaFile});
  device_ = std::make_unique<DesktopDeviceInfo>(*store_, LIDO_VERSION_TEXT);
  urls_ = std::make_unique<ConsoleUrlOpener>(*console_);
  shell_ = std::make_unique<orbis::ShellConfig>();
  // Moved from here on, so the endpoint and mail checks above have to come first.
  shell_->Settings = std::move(settings);
  // These are plain pointers; the session keeps ownership and must keep the objects alive while
  // the process uses them.
  shell_->Services.Http = http_.get();
  shell_->Services.Mail = mail_.get();
  shell_->Services.Device = device_.get();
  shell_->Services.Urls = urls_.get();
  shell_->Services.Store = store_.get();
  shell_->Services.Console = console_.get();
  shell_->RatingPrompt = true;
  shell_->Terms = true;
  shell_->ScreenGuard = true;
  shell_->ApplySleepTimeout = [](int value) {
    // Only the never-sleep value turns the screen saver off. Other values turn it back on, and
    // their length is not used.
    if (value == orbis::ScreenTimeoutManager::NeverSleepValue)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  };
  shell_->Seed = seed_;
}

// Like the accessors below, this gives null or false once Quit has destroyed the process.
orbis::Shell* DesktopSession::Shell() const { return process_ ? process_->Services() : nullptr; }

bool DesktopSession::Paused() const { return process_ != nullptr && process_->Paused(); }
bool DesktopSession::InGame() const { return process_ != nullptr && process_->InGame(); }
GameScene* DesktopSession::Scene() const { return process_ ? process_->Scene() : nullptr; }
PPPopup* DesktopSession::Popup() const { return process_ ? process_->Popup() : nullptr; }
PlayerCommands* DesktopSession::Commands() const { return process_ ? process_->Commands() : nullptr; }

void DesktopSession::Step(double seconds) {
  if (!Running() || Paused()) return;
  // A NaN, infinite or negative time becomes a step of zero length, which is still run, so -0.2
  // steps by 0.
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  if (skipTutorial_ && process_->Commands() != nullptr) {
    // Cleared before the attempt, so the skip is tried once, as soon as commands exist. The query
    // comes first, and a refusal is dropped silently.
    skipTutorial_ = false;
    if (process_->Commands()->Query(SkipTutorialAction{}).ok) process_->Commands()->Execute(SkipTutorialAction{});
  }
  if (!recording_) {
    process_->Frames().Step(seconds);
    return;
  }
  recording_->Step(seconds);
  // Checked after the step because the step may have brought up a new scene, whose commands must
  // be followed before the player's next tap.
  recording_->Follow(process_->Commands());
}

void DesktopSession::SetPaused(bool paused) {
  if (!Running()) return;
  // The frame loop calls this every frame, so the comparison keeps repeats out of the log and
  // keeps the start of the pause from being reset.
  if (recording_ && paused != process_->Paused())
    recording_->Paused(paused);
  else
    process_->SetPaused(paused);
}

void DesktopSession::Quit() {
  if (!Running()) return;
  if (recording_) {
    // Finish quits the process and empties process_ itself, so the lines below must not run as
    // well.
    recording_->Finish(process_);
    return;
  }
  process_->Quit();
  process_.reset();
}

CommandResult DesktopSession::AcceptPrivacy() {
  if (!Running() || process_->Popup() == nullptr) return CommandResult::Refused("the start scene is gone");
  // This answer does not pass through PlayerCommands, so the subscriptions would miss it and it is
  // logged by hand.
  if (recording_) recording_->Tapping({{"do", "accept_privacy"}});
  // The qualifier is needed: a bare AcceptPrivacy would find this method and not the free
  // function.
  const CommandResult result = lido::AcceptPrivacy(*process_->Popup());
  if (recording_) recording_->Tapped(result);
  return result;
}

}  // namespace lido::app
