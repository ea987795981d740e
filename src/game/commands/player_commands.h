// The runner of the player's actions: every front-end, script, autoplayer and test asks and acts through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/brindle/event.h"
#include "game/commands/actions.h"

namespace brindle {
class IPreferenceStore;
}

namespace lido {

class GameScene;
class PPPopup;
class ScreenRouter;

// Lifecycle: built on a game scene once its components exist; lives no longer than the scene.
class PlayerCommands {
 public:
  explicit PlayerCommands(GameScene& scene);
  ~PlayerCommands();
  PlayerCommands(const PlayerCommands&) = delete;
  PlayerCommands& operator=(const PlayerCommands&) = delete;

  // What the action would cost, or why it is refused; changes nothing and shows nothing.
  template <class Action>
  CommandResult Query(const Action& action) const {
    return action.Query(scene_);
  }
  CommandResult Query(const PlayerAction& action) const;

  // Applies the action; a refusal the prompter shows is shown, exactly as the screen's tap would.
  template <class Action>
  CommandResult Execute(const Action& action) {
    ++executions_;
    if (Executing.SubscriberCount() > 0) Executing.Invoke(PlayerAction(action));
    // A tap on the hinted button counts whether or not its action succeeds, after the action.
    std::optional<HintTarget> tap;
    if (HintShown()) tap = TappedTarget(scene_, PlayerAction(action));
    CommandResult answer = action.Query(scene_);
    if (!answer.ok) {
      ShowRefusal(answer);
    } else {
      answer = action.Execute(scene_, answer);
    }
    if (tap && (answer.ok || answer.Notice)) NoteTap(*tap);
    if (Executed.SubscriberCount() > 0) Executed.Invoke(PlayerAction(action), answer);
    return answer;
  }
  CommandResult Execute(const PlayerAction& action);

  // Every Execute so far, refused or done: a reader that keeps what it saw of the game between
  // inputs (the autoplayer) knows no input came in while this stays the same.
  std::uint64_t Executions() const { return executions_; }

  // Before and after every Execute, refused or done (a recording of the player's taps listens here).
  brindle::Event<const PlayerAction&> Executing;
  brindle::Event<const PlayerAction&, const CommandResult&> Executed;

 private:
  void ShowRefusal(const CommandResult& refusal);
  bool HintShown() const;
  void NoteTap(const HintTarget& target);

  GameScene& scene_;
  std::uint64_t executions_ = 0;
  // A floor tap opens its panel, a finished cruise closes it: the same for every front-end.
  std::unique_ptr<ScreenRouter> router_;
};

// The start scene's consent popup: its close button.
CommandResult AcceptPrivacy(PPPopup& popup);
// The debug panel's delete progress: every stored key goes; the game starts afresh at the next launch.
CommandResult DeleteProgress(brindle::IPreferenceStore& store);

}  // namespace lido
