#include "app/sim/currency_state.h"

#include "game/scene/game_scene.h"
#include "game/ui/scene_currency.h"

namespace lido::app {

void AddCurrencyState(nlohmann::ordered_json& state, const GameScene& scene) {
  const SceneCurrency& currency = scene.Currency();
  const CurrencyDisplay& bar = currency.Display;
  state["currency"] = {{"coins", bar.ShownCoins()},
                       {"coins_text", bar.CoinsText()},
                       {"counting", bar.IsCounting()},
                       {"gems_text", bar.GemsText()},
                       {"juice_text", bar.ScienceText()},
                       {"level_text", currency.Level.LevelText()},
                       {"level_fill", currency.Level.Fill()}};
  state["mute"] = !currency.SoundButton.SoundOn();
}

}  // namespace lido::app
