#include "app/sim/crate_state.h"

#include <string>

#include "game/scene/game_scene.h"
#include "game/ui/crate_screens.h"

namespace lido::app {

namespace {

using Json = nlohmann::ordered_json;

Json ButtonState(const CratesButton& button) {
  return Json{{"available", button.IsAvailable()},
              {"count", button.CountText()},
              {"text", button.ButtonText()},
              {"badge", button.BadgeShown()}};
}

const char* StageName(RewardOpening::Stages stage) {
  switch (stage) {
    case RewardOpening::Stages::Hidden: return "hidden";
    case RewardOpening::Stages::Box: return "box";
    case RewardOpening::Stages::Card: return "card";
    case RewardOpening::Stages::Summary: return "summary";
  }
  return "?";
}

Json OpeningState(const RewardOpening& opening) {
  if (!opening.IsShowing()) return nullptr;
  Json j{{"stage", StageName(opening.Stage())},
         {"arena", opening.ArenaNameText()},
         {"box", std::string(ToString(opening.BoxRarity()))},
         {"cards_in_box", opening.CardsInBoxText()},
         {"cards_left", opening.CardsLeft()}};
  if (opening.Stage() == RewardOpening::Stages::Card) {
    j["card"] = Json{{"name", opening.CardNameText()},
                     {"type", opening.CardTypeText()},
                     {"quantity", opening.Card().QuantityText},
                     {"image", opening.Card().Image},
                     {"bar", Json{{"title", opening.BarTitleText()},
                                  {"info", opening.BarInfoText()},
                                  {"fill", opening.Fill()},
                                  {"target", opening.FillTarget()}}}};
  } else {
    j["card"] = nullptr;
  }
  if (opening.Stage() == RewardOpening::Stages::Summary) {
    Json summary = Json::array();
    for (const SummaryCard& card : opening.Summary())
      summary.push_back(Json{{"name", card.Name}, {"quantity", card.Card.QuantityText}, {"image", card.Card.Image}});
    j["summary"] = std::move(summary);
  } else {
    j["summary"] = nullptr;
  }
  return j;
}

Json CardState(const CollectionExpertUI& card) {
  Json j{{"expert", card.Expert() != nullptr ? card.Expert()->Name : std::string()},
         {"shown", card.Shown},
         {"owned", card.Owned()},
         {"rarity", card.RarityText()}};
  if (!card.Owned()) return j;
  j["level"] = card.LevelText();
  j["category"] = card.CategoryText();
  j["progress"] = card.ProgressText();
  j["fill"] = card.Fill();
  j["ready"] = card.IsReadyForUpgrade();
  j["favourite_room"] = card.FavouriteRoomShown() ? Json(card.FavouriteRoomText()) : Json(nullptr);
  return j;
}

Json CollectionState(const CollectionScreen& collection) {
  if (!collection.IsShown()) return nullptr;
  Json arenas = Json::array();
  for (const auto& container : collection.Containers()) {
    Json cards = Json::array();
    for (const auto& card : container->Cards()) cards.push_back(CardState(*card));
    arenas.push_back(Json{{"name", container->NameText()},
                          {"collected", container->CollectedText()},
                          {"locked", container->LockShown()},
                          {"cards", std::move(cards)}});
  }
  return Json{{"total", collection.TotalText()}, {"arenas", std::move(arenas)}};
}

}  // namespace

void AddCrateState(Json& state, const GameScene& scene) {
  const CrateScreens& crates = scene.CrateUi();
  state["crates_button"] = ButtonState(crates.Button);
  state["crate_opening"] = OpeningState(crates.Opening);
  state["collection"] = CollectionState(crates.Collection);
}

}  // namespace lido::app
