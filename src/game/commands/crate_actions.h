// The player's actions on crates and the collection: the crates button, a tap on the crate-opening
// screen, a tap on an expert's card in the collection. Included by actions.h, which names them in
// PlayerAction.
#pragma once

#include <string>

#include "game/commands/actions.h"

namespace lido {

// The crates button (Open), or one tap on the crate-opening screen (Tap): box -> next card ->
// summary -> next box or close.
struct CrateAction {
  enum class Steps { Open, Tap };
  Steps Step = Steps::Open;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;

  static std::string_view StepName(Steps step) { return step == Steps::Open ? "open" : "tap"; }
};

// A tap on an owned expert's card in the collection: its profile opens.
struct CollectionCardAction {
  std::string Expert;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

}  // namespace lido
