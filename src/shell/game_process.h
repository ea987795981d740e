// One process start of the game: its frame loop, the start scene with the consent popup, then the game scene.
#pragma once

#include <cstdint>
#include <memory>

#include "core/brindle/event.h"

namespace brindle {
class FrameLoop;
class IClock;
class IPreferenceStore;
}  // namespace brindle

namespace lido {
class GameScene;
class PlayerCommands;
class PPPopup;
struct MetaModel;
namespace platform {
class ILocalNotifications;
}
}  // namespace lido

namespace orbis {

class StartLobby;
class Shell;
struct ShellConfig;

struct GameProcessSettings {
  std::shared_ptr<const lido::MetaModel> Meta;
  const brindle::IClock* Clock = nullptr;
  brindle::IPreferenceStore* Store = nullptr;
  lido::platform::ILocalNotifications* Notifications = nullptr;  // none: the game schedules nothing
  std::uint64_t Seed = 1;
  // No front-end: tweens skip their visual steps (see FrameLoop::SetHeadless).
  bool Headless = false;
  bool LocalVideos = false;  // the local video provider, whose videos a front-end or a script ends
  const ShellConfig* Shell = nullptr;  // none: no analytics or shell services; must outlive the process
};

// Lifecycle: constructed (its own frame loop, the start scene is up and its hand-over routine runs), stepped by whoever drives the frame loop, paused and resumed, quit;
// destroying it ends the process (without a quit notice, as when it is killed).
class GameProcess {
 public:
  // Throws std::invalid_argument without a clock or a store.
  explicit GameProcess(GameProcessSettings settings);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  brindle::FrameLoop& Frames() const { return *frames_; }
  bool InGame() const { return scene_ != nullptr; }
  lido::GameScene* Scene() const { return scene_.get(); }
  lido::PPPopup* Popup() const { return popup_.get(); }
  lido::PlayerCommands* Commands() const { return commands_.get(); }
  bool Paused() const { return paused_; }
  orbis::Shell* Services() const { return shell_.get(); }

  // The platform's pause (true) and resume (false) notices; a repeated notice changes nothing.
  void SetPaused(bool paused);
  // The platform's quit notice, so the game saves.
  void Quit();

  // Raised when the game scene has been composed, just before it starts.
  brindle::Event<lido::GameScene&> SceneLoaded;

 private:
  void LoadGameScene();
  void UnloadStartScene();

  GameProcessSettings settings_;
  std::unique_ptr<brindle::FrameLoop> frames_;
  std::unique_ptr<lido::PPPopup> popup_;
  std::unique_ptr<StartLobby> lobby_;
  std::unique_ptr<orbis::Shell> shell_;
  std::unique_ptr<lido::GameScene> scene_;
  std::unique_ptr<lido::PlayerCommands> commands_;
  bool paused_ = false;
};

}  // namespace orbis
