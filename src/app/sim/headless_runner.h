// One simulated device: process starts (start scene, then game scene) on a store, with virtual time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <filesystem>
#include <functional>

#include "app/sim/sim_context.h"
#include "core/brindle/event.h"
#include "game/commands/player_commands.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_notifications.h"

namespace brindle {
class FrameLoop;
class IPreferenceStore;
}  // namespace brindle

namespace orbis {
class GameProcess;
struct ShellConfig;
}  // namespace orbis

namespace lido {
class FrameDriver;
class GameScene;
class PPPopup;
struct MetaModel;
}  // namespace lido

namespace lido::app {

// The device outlives the processes run on it: the store, the clock and the notifications stay;
// each process has its own frame loop, start scene and game scene.
class HeadlessRunner {
 public:
  // The sim's own key: the virtual device time at the end of a run, so a later run on the same store
  // goes on from there.
  static constexpr const char* DeviceClockKey = "LidoSimDeviceClock";
  // Where the virtual device clock starts on a fresh store.
  static inline const brindle::DateTime StartOfTime = platform::ManualClock::At(2026, 1, 1, 9, 0, 0);

  // Neither the store nor the configuration's owner is taken; the store must outlive the runner.
  HeadlessRunner(std::shared_ptr<const MetaModel> meta, brindle::IPreferenceStore& store, std::uint64_t seed);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  // The shell every later launch carries (none: no analytics or shell services). Not owned.
  void SetShell(const orbis::ShellConfig* shell) { shell_ = shell; }
  // Later launches get the local video provider (videos that a script ends).
  void SetLocalVideos(bool on) { localVideos_ = on; }

  // A process start: the start scene with its consent popup, the lobby's hand-over routine running.
  void Launch();
  // The running process ends at once (no quit notice, as when it is killed) and a new one starts.
  void Relaunch();
  // Runs seconds of real time on the process (nothing when it has quit).
  void Advance(double seconds, bool fast);
  // One frame of that many real seconds (nothing when the process has quit).
  void Step(double seconds);
  // Moves the device clock alone.
  void MoveClock(double seconds);
  void Pause();
  void Resume();
  // The quit notice, then the process ends; only Relaunch starts another.
  void Quit();
  // Called after every frame of every process, once the frame count has moved on.
  void SetAfterFrame(std::function<void()> afterFrame);
  // Stores the device time (see DeviceClockKey). Every save of the progress stores it too, in the
  // same commit, so a killed run's clock never goes back behind its progress.
  void RememberDeviceClock();
  // Writes a save the last action asked for between frames; false when it failed.
  bool WritePendingSave();
  // Saves of the progress that failed, over the whole device life.
  int FailedSaves() const { return failedSaves_; }

  bool Running() const { return process_ != nullptr; }
  bool InGame() const;
  bool Paused() const;
  GameScene* Scene() const;
  PPPopup* Popup() const;
  PlayerCommands* Commands() const;
  brindle::FrameLoop* Frames() const;
  const platform::ManualClock& Clock() const { return clock_; }
  brindle::IPreferenceStore& Store() const { return store_; }
  const MetaModel& Meta() const { return *meta_; }

  // Counted over the whole device life, all processes.
  int CruisesCompleted() const { return cruisesCompleted_; }
  double SimulatedSeconds() const { return simulatedSeconds_; }
  std::int64_t FramesStepped() const;
  int Launches() const { return launches_; }

 private:
  void EndProcess();

  std::shared_ptr<const MetaModel> meta_;
  brindle::IPreferenceStore& store_;
  std::uint64_t seed_;
  platform::ManualClock clock_;
  platform::MemoryNotifications notifications_;

  const orbis::ShellConfig* shell_ = nullptr;
  bool localVideos_ = false;
  std::unique_ptr<orbis::GameProcess> process_;
  std::unique_ptr<FrameDriver> driver_;
  brindle::Subscription sceneLoaded_;
  brindle::Subscription cruiseFinished_;
  brindle::Subscription saving_;
  brindle::Subscription saveFailed_;
  std::function<void()> afterFrame_;

  int launches_ = 0;
  int failedSaves_ = 0;
  int cruisesCompleted_ = 0;
  double simulatedSeconds_ = 0.0;
  std::int64_t framesStepped_ = 0;  // by the processes before this one; the driver counts its own
};

}  // namespace lido::app

#include <nlohmann/json.hpp>

#include "game/replay/state_hash.h"

namespace lido::app {

// What a script's "state" shows: currencies, level, tutorial, inventory, offline popup and every owned
// ship with its floors, elevator, bank and cruise. In the start scene only the scene and the popup.
nlohmann::ordered_json StateSnapshot(const HeadlessRunner& runner);

// The device and its process as hashed members: the device's frames, clock and counters, the scene,
// then the process's frame loop and the game scene's members (see game/replay/state_hash.h).
StateMembers DeviceMembers(const HeadlessRunner& runner);

}  // namespace lido::app

namespace lido::platform {
class IDeviceInfo;
class IUrlOpener;
}  // namespace lido::platform

namespace lido::app {

class CurlHttpClient;

// The end of a run or script on a device: stores its clock, and when any save of the progress
// failed says so in one line and sets ExitSaveFailed (a usage or read error's exit code 2 stays).
void FinishDeviceRun(SimContext& ctx, HeadlessRunner& runner);

// What run and script share: the store (in --data-dir, or a temporary folder removed at exit), the
// quiet console and the runner.
class SimSession {
 public:
  // Wall-clock seconds the posts still on their way get when the session ends.
  static constexpr double LingerSeconds = 2.0;
  // Wall-clock seconds each post may hold the virtual frames so a live server can answer in time.
  static constexpr double HeadlessSettleSeconds = 0.25;

  // Loads the configuration (--config or the built-in one; SimError naming the fault) and opens the
  // store; `prepare`, when given, sees the store before the runner reads it.
  explicit SimSession(SimContext& ctx, const std::function<void(brindle::IPreferenceStore&)>& prepare = {});
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  HeadlessRunner& Runner() { return *runner_; }

 private:
  // The shell's settings (settings.json of the data folder and the environment) and services.
  void SetUpShell(const std::filesystem::path& dataDir, platform::IPreferenceStore& store, std::uint64_t seed);

  std::filesystem::path tempDir_;
  std::unique_ptr<platform::IPreferenceStore> ownStore_;
  std::unique_ptr<platform::IConsole> console_;
  std::unique_ptr<CurlHttpClient> http_;
  std::unique_ptr<platform::IDeviceInfo> device_;
  std::unique_ptr<platform::IUrlOpener> urls_;
  std::unique_ptr<orbis::ShellConfig> shell_;
  std::unique_ptr<HeadlessRunner> runner_;
};

}  // namespace lido::app
