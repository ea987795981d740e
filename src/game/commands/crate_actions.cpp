/*
 * Answers and carries out taps on the crates button, the crate-opening screen and a card of the
 * collection. Query reads the same screen objects that Execute acts on and refuses with a text
 * when the tap would lead nowhere. Execute then performs the tap and reports what the screen shows
 * afterwards. It leans on the checks made by Query, so it belongs right after a Query that
 * answered Done on an unchanged scene.
 */
#include "game/commands/crate_actions.h"

#include "game/data/meta_model.h"
#include "game/economy/economy_utils.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/ui/crate_screens.h"

namespace lido {

namespace {

CommandResult NoCrates(const GameScene& scene) {
  return CommandResult::RefusedWith(PrompterType::NoCrates, scene.Prompter().TextFor(PrompterType::NoCrates));
}

std::string BoxLine(const RewardOpening& opening) {
  std::string line = std::string(ToString(opening.BoxRarity())) + " crate";
  if (!opening.ArenaNameText().empty()) line += " of " + opening.ArenaNameText();
  return line + ": " + opening.CardsInBoxText();
}

std::string CardLine(const RewardOpening& opening) {
  std::string line = opening.CardNameText() + " (" + opening.CardTypeText() + ")";
  // An empty quantity is skipped so that no stray space is left: name Ann, type Chef, quantity x5
  // and 3 cards left give "Ann (Chef) x5; 3 left", and without a quantity "Ann (Chef); 3 left".
  if (!opening.Card().QuantityText.empty()) line += " " + opening.Card().QuantityText;
  return line + "; " + std::to_string(opening.CardsLeft()) + " left";
}

}  // namespace

CommandResult CrateAction::Query(const GameScene& scene) const {
  const RewardOpening& opening = scene.CrateUi().Opening;
  // The two steps need opposite states: a tap needs the opening screen showing, while opening
  // needs it closed and the crates button available.
  if (Step == Steps::Tap) {
    if (!opening.IsShowing()) return CommandResult::Refused("the crate opening screen is not open");
    return CommandResult::Done();
  }
  if (opening.IsShowing()) return CommandResult::Refused("the crate opening screen is open already");
  if (!scene.CrateUi().Button.IsAvailable()) return NoCrates(scene);
  return CommandResult::Done();
}

CommandResult CrateAction::Execute(GameScene& scene, const CommandResult&) const {
  RewardOpening& opening = scene.CrateUi().Opening;
  if (Step == Steps::Open) {
    if (!opening.Show()) return CommandResult::Refused("the crate could not be opened");
    return CommandResult::Done(BoxLine(opening));
  }
  // Tap moves the opening on before any text is built, so CardLine and BoxLine describe the card
  // or box just reached. None leaves the switch for the refusal at the end.
  switch (opening.Tap()) {
    case RewardOpening::TapResults::Revealed: return CommandResult::Done(CardLine(opening));
    case RewardOpening::TapResults::Summary:
      return CommandResult::Done("summary: " + std::to_string(opening.Summary().size()) + " cards");
    case RewardOpening::TapResults::NextBox: return CommandResult::Done("next " + BoxLine(opening));
    case RewardOpening::TapResults::Closed: return CommandResult::Done("closed");
    case RewardOpening::TapResults::None: break;
  }
  return CommandResult::Refused("the crate opening screen is not open");
}

CommandResult CollectionCardAction::Query(const GameScene& scene) const {
  const CollectionScreen& collection = scene.CrateUi().Collection;
  if (!collection.IsShown()) return CommandResult::Refused("the collection is not open");
  const CollectionExpertUI* card = collection.FindCard(Expert);
  // A missing card and a hidden one are handled together; the scan of all experts below only
  // decides whether the refusal blames the name or the screen.
  if (card == nullptr || !card->Shown) {
    bool known = false;
    for (const ExpertMeta* e : scene.Meta().RewardsMeta.GetAllExperts()) known = known || e->Name == Expert;
    if (!known) return CommandResult::Refused("no expert named '" + Expert + "'");
    return CommandResult::Refused("the card of " + Expert + " is not on the screen yet");
  }
  if (!card->Owned()) return CommandResult::Refused(Expert + " is not collected yet");
  return CommandResult::Done();
}

CommandResult CollectionCardAction::Execute(GameScene& scene, const CommandResult&) const {
  // FindCard is dereferenced unchecked because Query has already refused when it gives null.
  scene.CrateUi().Collection.FindCard(Expert)->Tap();
  return CommandResult::Done(Expert + "'s card tapped");
}

}  // namespace lido
