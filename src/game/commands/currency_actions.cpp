/*
 * Handles taps on the currency bar's plus buttons and on the sound button. Both actions leave the
 * state change to the UI object and then read the scene again, so the message tells the state
 * reached and not the one asked for.
 */
#include "game/commands/currency_actions.h"

#include "game/scene/game_scene.h"
#include "game/ui/scene_currency.h"
#include "game/ui/scene_screens.h"

namespace lido {

namespace {
std::string SectionName(CurrencyTypes currency) {
  switch (currency) {
    case CurrencyTypes::Coins: return "coins";
    case CurrencyTypes::Gems: return "gems";
    case CurrencyTypes::Science: return "experts' juice";
    case CurrencyTypes::RV: break;
  }
  return "?";
}
}  // namespace

CommandResult PlusAction::Query(const GameScene&) const {
  // Lets through the same three currencies that SectionName has words for, so its "?" does not
  // reach a message after an accepted Query.
  if (Currency != CurrencyTypes::Coins && Currency != CurrencyTypes::Gems && Currency != CurrencyTypes::Science)
    return CommandResult::Refused("the currency bar has plus buttons for coins, gems and experts' juice only");
  return CommandResult::Done();
}

CommandResult PlusAction::Execute(GameScene& scene, const CommandResult&) const {
  // OnPlus must run before CurrentState is read. For gems the answer is "store screen; the store
  // shows its gems" when it returns true and the store is in front, and the same without the
  // prefix when it returns false.
  const bool chosen = scene.Currency().Display.OnPlus(Currency);
  const std::string section = "the store shows its " + SectionName(Currency);
  if (scene.Screens().Screens.CurrentState() == ScreenStates::Store)
    return CommandResult::Done(std::string(chosen ? "store screen; " : "") + section);
  return CommandResult::Done("the store tab is not offered yet; " + section);
}

CommandResult MuteAction::Query(const GameScene& scene) const {
  // On asks for silence, so it is refused when the sound is already off, and the reverse. Execute
  // taps without looking at On, which makes this check the one thing that ties the tap to the
  // requested state.
  const bool soundOn = scene.Currency().SoundButton.SoundOn();
  if (On && !soundOn) return CommandResult::Refused("the sound is off already");
  if (!On && soundOn) return CommandResult::Refused("the sound is on already");
  return CommandResult::Done();
}

CommandResult MuteAction::Execute(GameScene& scene, const CommandResult&) const {
  scene.Currency().SoundButton.Tap();
  return CommandResult::Done(scene.Currency().SoundButton.SoundOn() ? "sound on" : "sound off");
}

}  // namespace lido
