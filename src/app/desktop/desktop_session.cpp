#include "app/desktop/desktop_session.h"

#include <cmath>
#include <iostream>
#include <string_view>

#include "app/platform/console_sink.h"
#include "app/platform/curl_http_client.h"
#include "app/platform/curl_mail_sender.h"
#include "app/platform/desktop_device_info.h"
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
#include "platform/url_opener.h"
#include "shell/device_services.h"
#include "shell/shell.h"

#include <SDL.h>
#include <cstdlib>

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
  SetUpShell();
  process.Shell = shell_.get();
  process_ = std::make_unique<orbis::GameProcess>(std::move(process));
}

DesktopSession::~DesktopSession() {
  process_.reset();
  // What the last moments posted (the session's end) gets a short while to arrive.
  if (auto* curl = dynamic_cast<CurlHttpClient*>(http_.get())) curl->Drain(2.0);
  http_.reset();
  if (&brindle::Debug::Console() == console_.get()) brindle::Debug::SetConsole(nullptr);
}

namespace {

// The desktop does not open links by itself: it names them, so the player can follow them.
class ConsoleUrlOpener final : public platform::IUrlOpener {
 public:
  explicit ConsoleUrlOpener(platform::IConsole& console) : console_(console) {}
  void OpenUrl(const std::string& url) override { console_.Warning("open this link in a browser: " + url); }

 private:
  platform::IConsole& console_;
};

}  // namespace

void DesktopSession::SetUpShell() {
  orbis::ShellSettings settings;
  try {
    settings = orbis::LoadShellSettings(dataDir_ / orbis::kShellSettingsFileName,
                                        [](const char* name) { return std::getenv(name); });
  } catch (const orbis::SettingsError& e) {
    throw DesktopError(e.what());
  }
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
  shell_->Settings = std::move(settings);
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
    if (value == orbis::ScreenTimeoutManager::NeverSleepValue)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  };
  shell_->Seed = seed_;
}

orbis::Shell* DesktopSession::Shell() const { return process_ ? process_->Services() : nullptr; }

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
