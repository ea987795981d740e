// The start scene's component: waits its delay and the consent popup, then hands over to the game scene.
#pragma once

#include <functional>

#include "core/brindle/routine.h"

namespace brindle {
class FrameLoop;
}

namespace orbis {

// The scene operations the lobby needs, by build index of the game scene (1). A headless build
// constructs the game scene on Load and destroys the start scene on Unload.
struct SceneOperations {
  std::function<bool()> IsGameSceneLoaded;
  std::function<void()> LoadGameSceneAdditive;
  // Ends the start scene, this lobby with it; runs in the frame loop's destruction phase.
  std::function<void()> UnloadStartScene;
};

class StartLobby {
 public:
  // popupActive: whether the consent popup is still shown. Neither the loop nor the callbacks' targets
  // are owned.
  StartLobby(brindle::FrameLoop& frames, std::function<bool()> popupActive, SceneOperations scenes);
  StartLobby(const StartLobby&) = delete;
  StartLobby& operator=(const StartLobby&) = delete;

  // Starts the hand-over routine.
  void Start();

  // Seconds of game time before the popup is even looked at (a scene setting).
  float delay = 2.0f;

  enum class Stage { Idle, WaitingForDelay, WaitingForConsent, LoadingGame, UnloadingLobby };
  Stage CurrentStage() const { return stage_; }

 private:
  brindle::Routine Run();

  brindle::FrameLoop& frames_;
  std::function<bool()> popupActive_;
  SceneOperations scenes_;
  Stage stage_ = Stage::Idle;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace orbis
