#include "app/desktop/desktop_session.h"

#include <cmath>
#include <iostream>
#include <string_view>

#include "app/platform/console_sink.h"
#include "app/platform/data_dir.h"
#include "app/platform/sqlite_preference_store.h"
#include "app/platform/system_clock.h"
#include "core/brindle/brindle_log.h"
#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/preference_store.h"
#include "core/orbis/start_lobby.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/config_loader.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/ui/elevator_ui.h"
#include "game/ui/pp_popup.h"
#include "game/ui/room_profile.h"
#include "game/ui/room_ui.h"

namespace lido::app {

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

DesktopSession::DesktopSession(const DesktopSettings& settings) : seed_(settings.seed) {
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
  brindle::PlayerPrefs::SetStore(store_.get());
  PlayerProgress::SetClock(clock_.get());
  brindle::BrindleLog::SetClock(clock_.get());

  frames_ = std::make_unique<brindle::FrameLoop>();
  brindle::FrameLoop::SetCurrent(frames_.get());
  popup_ = std::make_unique<PPPopup>();
  popup_->Start();
  popup_->Awake();
  PPPopup* popup = popup_.get();
  lobby_ = std::make_unique<orbis::StartLobby>(
      *frames_, [popup] { return popup->IsActive(); },
      orbis::SceneOperations{[this] { return scene_ != nullptr; }, [this] { LoadGameScene(); },
                             [this] { UnloadStartScene(); }});
  lobby_->Start();
}

DesktopSession::~DesktopSession() {
  routes_.clear();
  commands_.reset();
  scene_.reset();
  lobby_.reset();
  popup_.reset();
  if (frames_ != nullptr && brindle::FrameLoop::Current() == frames_.get()) brindle::FrameLoop::SetCurrent(nullptr);
  frames_.reset();
  PlayerProgress::ResetInstance();
  brindle::BrindleLog::SetClock(nullptr);
  PlayerProgress::SetClock(nullptr);
  brindle::PlayerPrefs::SetStore(nullptr);
  if (&brindle::Debug::Console() == console_.get()) brindle::Debug::SetConsole(nullptr);
}

void DesktopSession::LoadGameScene() {
  GameSceneSettings settings;
  settings.Meta = meta_;
  settings.Frames = frames_.get();
  settings.Clock = clock_.get();
  // A desktop has no local notifications; the game schedules none without the service.
  settings.Notifications = nullptr;
  settings.Seed = seed_;
  scene_ = std::make_unique<GameScene>(std::move(settings));
  RouteTaps();
  scene_->Start();
  commands_ = std::make_unique<PlayerCommands>(*scene_);
}

void DesktopSession::UnloadStartScene() {
  lobby_.reset();
  popup_.reset();
  frames_->NotifyActiveSceneChanged(GameScene::SceneIndex, {GameScene::SceneIndex});
}

void DesktopSession::RouteTaps() {
  GameScene* scene = scene_.get();
  routes_.clear();
  routes_.push_back(RoomUI::RoomClicked.Subscribe(
      [scene](Room* room) {
        if (room != nullptr) scene->Profile().ShowOnRoom(room, room);
      },
      "DesktopSession", "OnRoomClicked"));
  routes_.push_back(ElevatorUI::LevelButtonClicked.Subscribe(
      [scene] {
        RoomProfile& panel = scene->Profile();
        if (!panel.IsShown() && scene->Ship().Elevator() != nullptr) panel.ShowOnElevator(scene->Ship().Elevator());
      },
      "DesktopSession", "OnElevatorClicked"));
  routes_.push_back(CruiseController::CruiseFinished.Subscribe(
      [scene](auto) {
        if (scene->Profile().IsShown()) scene->Profile().Close();
      },
      "DesktopSession", "OnCruiseFinished"));
}

void DesktopSession::Step(double seconds) {
  if (!Running() || paused_) return;
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  frames_->Step(seconds);
}

void DesktopSession::SetPaused(bool paused) {
  if (!Running() || paused == paused_) return;
  paused_ = paused;
  if (scene_ != nullptr)
    scene_->ApplicationPause(paused);
  else
    frames_->NotifyApplicationPause(paused);
}

void DesktopSession::Quit() {
  if (!Running()) return;
  if (scene_ != nullptr)
    scene_->ApplicationQuit();
  else
    frames_->NotifyApplicationQuit();
  routes_.clear();
  commands_.reset();
  scene_.reset();
  lobby_.reset();
  popup_.reset();
  if (brindle::FrameLoop::Current() == frames_.get()) brindle::FrameLoop::SetCurrent(nullptr);
  frames_.reset();
  store_->Flush();
}

}  // namespace lido::app
