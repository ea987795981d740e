/*
 * Runs one game session from the start scene to the game scene. The constructor builds the frame
 * loop, popup, optional shell and lobby; the lobby is given callbacks that check for, load and
 * unload scenes. Until a game scene exists, pause and quit notices go to the frame loop,
 * afterwards to the scene.
 */
#include "shell/game_process.h"

#include <stdexcept>
#include <utility>

#include "core/brindle/frame_loop.h"
#include "shell/start_lobby.h"
#include "game/commands/player_commands.h"
#include "game/scene/game_scene.h"
#include "game/ui/pp_popup.h"
#include "shell/shell.h"

namespace orbis {

GameProcess::GameProcess(GameProcessSettings settings) : settings_(std::move(settings)) {
  if (settings_.Clock == nullptr || settings_.Store == nullptr)
    throw std::invalid_argument("GameProcess: the clock and the store are required");
  frames_ = std::make_unique<brindle::FrameLoop>(settings_.Clock);
  frames_->SetHeadless(settings_.Headless);
  popup_ = std::make_unique<lido::PPPopup>(*settings_.Store);
  if (settings_.Shell != nullptr)
    shell_ = std::make_unique<Shell>(*settings_.Shell, *frames_, *settings_.Clock, settings_.Notifications);
  popup_->Start();
  popup_->Awake();
  // The lobby's lambda keeps this bare pointer, so the lobby must be destroyed before the popup.
  lido::PPPopup* popup = popup_.get();
  lobby_ = std::make_unique<StartLobby>(
      *frames_, [popup] { return popup->IsActive(); },
      SceneOperations{[this] { return scene_ != nullptr; }, [this] { LoadGameScene(); },
                      [this] { UnloadStartScene(); }});
  lobby_->Start();
}

GameProcess::~GameProcess() {
  // Users of the scene first, then the scene, then the start scene, then the loop they all run on.
  commands_.reset();
  shell_.reset();
  scene_.reset();
  lobby_.reset();
  popup_.reset();
  frames_.reset();
}

void GameProcess::LoadGameScene() {
  lido::GameSceneSettings settings;
  settings.Meta = settings_.Meta;
  settings.Frames = frames_.get();
  settings.Clock = settings_.Clock;
  settings.Store = settings_.Store;
  settings.Notifications = settings_.Notifications;
  settings.Seed = settings_.Seed;
  settings.LocalVideos = settings_.LocalVideos;
  settings.AnimatePeople = !settings_.Headless;
  scene_ = std::make_unique<lido::GameScene>(std::move(settings));
  // The shell is attached before SceneLoaded and Start, so it is in place for whatever they
  // trigger. Listeners of SceneLoaded already see InGame as true, but Commands is still null until
  // Start has returned.
  if (shell_) shell_->AttachScene(*scene_);
  SceneLoaded.Invoke(*scene_);
  scene_->Start();
  commands_ = std::make_unique<lido::PlayerCommands>(*scene_);
}

void GameProcess::UnloadStartScene() {
  lobby_.reset();
  popup_.reset();
  frames_->NotifyActiveSceneChanged(lido::GameScene::SceneIndex, {lido::GameScene::SceneIndex});
}

void GameProcess::SetPaused(bool paused) {
  if (paused == paused_) return;
  // Recorded before the notice goes out, so a repeated call made from a handler is ignored.
  paused_ = paused;
  if (scene_ != nullptr)
    scene_->ApplicationPause(paused);
  else
    frames_->NotifyApplicationPause(paused);
}

void GameProcess::Quit() {
  if (scene_ != nullptr)
    scene_->ApplicationQuit();
  else
    frames_->NotifyApplicationQuit();
}

}  // namespace orbis
