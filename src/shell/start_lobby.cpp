#include "shell/start_lobby.h"

#include <utility>

#include "core/brindle/frame_loop.h"

namespace orbis {

StartLobby::StartLobby(brindle::FrameLoop& frames, std::function<bool()> popupActive, SceneOperations scenes)
    : frames_(frames), popupActive_(std::move(popupActive)), scenes_(std::move(scenes)), host_(frames) {}

void StartLobby::Start() {
  if (stage_ != Stage::Idle) return;
  host_.Start(Run());
}

brindle::Routine StartLobby::Run() {
  stage_ = Stage::WaitingForDelay;
  co_await brindle::WaitForSeconds(delay);
  stage_ = Stage::WaitingForConsent;
  if (popupActive_) co_await brindle::WaitUntil([this] { return !popupActive_(); });

  stage_ = Stage::LoadingGame;
  const bool alreadyLoaded = scenes_.IsGameSceneLoaded && scenes_.IsGameSceneLoaded();
  if (!alreadyLoaded) {
    if (scenes_.LoadGameSceneAdditive) scenes_.LoadGameSceneAdditive();
    // A load that was started reports its completion one frame later.
    co_await brindle::NextFrame();
  }

  stage_ = Stage::UnloadingLobby;
  // Unloading destroys this lobby and its routine, so it waits for the destruction phase.
  if (scenes_.UnloadStartScene) frames_.DeferDestroy(scenes_.UnloadStartScene);
}

}  // namespace orbis
