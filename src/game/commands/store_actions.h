// The player's actions in the store and on rewarded videos: a gem item, the free crate, the end of
// the pending video, the offline popup's video. Included by actions.h, which names them in PlayerAction.
#pragma once

#include "game/commands/actions.h"

namespace lido {

// A gem item's buy button, while the store is open.
struct StoreBuyAction {
  std::string Item;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The free crate's claim button, while the store is open: it asks for a video.
struct StoreFreeCrateAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The local provider's pending video ends: watched to its reward, or skipped.
struct VideoAction {
  bool Complete = true;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The offline popup's video button: a video doubles the coins.
struct DoubleOfflineAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

}  // namespace lido
