// One run of the game on this computer: the store, the real clock, the start scene and then the game scene.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "core/brindle/event.h"
#include "game/commands/player_commands.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/preference_store.h"

namespace brindle {
class FrameLoop;
}

namespace orbis {
class GameProcess;
class Shell;
struct ShellConfig;
}

namespace lido {
class GameScene;
class PPPopup;
struct MetaModel;
}  // namespace lido


namespace lido::platform {
class IDeviceInfo;
class IHttpClient;
class IMailSender;
class IUrlOpener;
}  // namespace lido::platform

namespace lido::app {

// A failure the program reports as one line and exit code 1.
class DesktopError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DesktopSettings {
  std::filesystem::path dataDir;    // empty: the default data folder
  std::filesystem::path configDir;  // empty: the configuration built into the program
  std::uint64_t seed = 1;
  bool localVideos = true;  // --videos: local (a countdown overlay plays each video) or none
  std::filesystem::path recordFile;  // empty: no recording; else the replay written at the quit
  bool skipTutorial = false;         // skip the guided stages once the game scene is up
};

class DesktopRecording;

// Lifecycle: constructed (store and console open, the start scene up with its popup), stepped each
// frame by the real time since the last one, paused and resumed with the window, quit once.
class DesktopSession {
 public:
  // Throws DesktopError naming what is wrong (configuration, data folder, store).
  explicit DesktopSession(const DesktopSettings& settings);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // One frame of that many real seconds; nothing while paused or after the quit.
  void Step(double seconds);
  // The window was minimised or lost the focus (true), or came back (false).
  void SetPaused(bool paused);
  // The quit notice, so the game saves; afterwards nothing runs. A recording is finished here.
  void Quit();
  // The consent popup's close button.
  CommandResult AcceptPrivacy();

  bool Running() const { return process_ != nullptr; }
  bool Paused() const;
  bool InGame() const;
  GameScene* Scene() const;
  PPPopup* Popup() const;
  PlayerCommands* Commands() const;
  const std::filesystem::path& DataDir() const { return dataDir_; }
  // The shell of the running process (text table, sound, rating, terms); none before or after it.
  orbis::Shell* Shell() const;
  // The size of the ship's area in the window, which the ship camera of the next game scene sees.
  void SetShipScreen(float width, float height) {
    shipWidth_ = width;
    shipHeight_ = height;
  }

 private:
  std::uint64_t seed_;
  bool skipTutorial_ = false;
  float shipWidth_ = 0.0f;
  float shipHeight_ = 0.0f;
  std::filesystem::path dataDir_;
  std::shared_ptr<const MetaModel> meta_;
  std::unique_ptr<platform::IPreferenceStore> store_;
  std::unique_ptr<platform::IConsole> console_;
  std::unique_ptr<platform::IClock> clock_;

  // The shell's settings and services, in settings.json of the data folder.
  void SetUpShell();

  std::unique_ptr<platform::IHttpClient> http_;
  std::unique_ptr<platform::IMailSender> mail_;
  std::unique_ptr<platform::IDeviceInfo> device_;
  std::unique_ptr<platform::IUrlOpener> urls_;
  std::unique_ptr<orbis::ShellConfig> shell_;
  std::unique_ptr<orbis::GameProcess> process_;
  // While recording, the clock follows the frames (and the real time spent paused), so lido-sim
  // plays the recording on the same moments.
  std::unique_ptr<DesktopRecording> recording_;
  brindle::Subscription sceneLoaded_;
};

}  // namespace lido::app
