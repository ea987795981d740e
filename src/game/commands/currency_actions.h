// The taps on the currency bar's plus buttons and on the settings' sound button. Included by
// actions.h, which names them in PlayerAction.
#pragma once

#include "game/commands/actions.h"

namespace lido {

// The plus button beside coins, gems or experts' juice: to the store, at that currency's section.
struct PlusAction {
  CurrencyTypes Currency = CurrencyTypes::Coins;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The sound button, asked for the state it would leave: On mutes, off brings the sound back.
struct MuteAction {
  bool On = true;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

}  // namespace lido
