#include "app/desktop/desktop_session.h"

#include <cmath>
#include <iostream>
#include <string_view>

#include "app/platform/console_sink.h"
#include "app/platform/data_dir.h"
#include "app/platform/sqlite_preference_store.h"
#include "app/platform/system_clock.h"
#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"
#include "core/orbis/game_process.h"
#include "game/data/config_loader.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/ui/pp_popup.h"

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

  orbis::GameProcessSettings process;
  process.Meta = meta_;
  process.Clock = clock_.get();
  process.Store = store_.get();
  // A desktop has no local notifications; the game schedules none without the service.
  process.Notifications = nullptr;
  process.Seed = seed_;
  process_ = std::make_unique<orbis::GameProcess>(std::move(process));
}

DesktopSession::~DesktopSession() {
  process_.reset();
  if (&brindle::Debug::Console() == console_.get()) brindle::Debug::SetConsole(nullptr);
}

bool DesktopSession::Paused() const { return process_ != nullptr && process_->Paused(); }
bool DesktopSession::InGame() const { return process_ != nullptr && process_->InGame(); }
GameScene* DesktopSession::Scene() const { return process_ ? process_->Scene() : nullptr; }
PPPopup* DesktopSession::Popup() const { return process_ ? process_->Popup() : nullptr; }
PlayerCommands* DesktopSession::Commands() const { return process_ ? process_->Commands() : nullptr; }

void DesktopSession::Step(double seconds) {
  if (!Running() || Paused()) return;
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  process_->Frames().Step(seconds);
}

void DesktopSession::SetPaused(bool paused) {
  if (Running()) process_->SetPaused(paused);
}

void DesktopSession::Quit() {
  if (!Running()) return;
  process_->Quit();
  process_.reset();
}

}  // namespace lido::app
