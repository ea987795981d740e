#include "game/ui/collection_expert_ui.h"

#include <algorithm>

#include "game/data/meta_model.h"
#include "game/economy/economy_utils.h"
#include "game/progression/player_inventory.h"
#include "game/structures/ship_context.h"

namespace lido {

float CardRatio(int amount, int amountToNextLevel) {
  if (amountToNextLevel <= 0) return 1.0f;
  return static_cast<float>(amount) / static_cast<float>(amountToNextLevel);
}

CollectionExpertUI::CollectionExpertUI(const StylingMeta& styling, const PlayerInventory& inventory,
                                       const IFavouriteRooms& rooms, brindle::Event<const ExpertMeta&>& clicked)
    : styling_(styling),
      inventory_(inventory),
      rooms_(rooms),
      clicked_(clicked),
      favouriteColor_(styling.NormalTextColor) {}

void CollectionExpertUI::Set(const ExpertMeta& expert) {
  expert_ = &expert;
  const auto record = inventory_.GetExpertProgression(expert.Name);
  owned_ = record != nullptr;
  rarityText_ = ToString(expert.Rarity);
  const RarityColors* colors = styling_.ColorsOf(expert.Rarity);
  rarityColor_ = colors != nullptr ? colors->Color : Color{255, 255, 255, 255};
  if (!owned_) {
    cardImage_ = styling_.UnknownCard;
    levelText_.clear();
    categoryIcon_.clear();
    categoryText_.clear();
    favouriteShown_ = false;
    favouriteText_.clear();
    progressIcon_.clear();
    progressText_.clear();
    fill_ = 0.0f;
    fillColor_ = CollectingFillColor;
    ready_ = false;
    return;
  }
  cardImage_ = expert.CardSprite;
  levelText_ = "Lvl " + std::to_string(record->Level);
  const float ratio = CardRatio(record->Amount, record->AmountToNextLevel);
  ready_ = ratio >= 1.0f;
  progressIcon_ = ready_ ? styling_.UpgradeIcon : styling_.CardsIcon;
  switch (expert.RoomCategory) {
    case RoomCategory::Bank: categoryIcon_ = styling_.GenericExpertIcon; break;
    case RoomCategory::Happiness: categoryIcon_ = styling_.HappinessIcon; break;
    default: categoryIcon_ = styling_.CoinCardIcon; break;
  }
  categoryText_ = ToString(expert.RoomCategory);
  progressText_ = ready_ ? std::string("Upgrade")
                         : EconomyUtils::FormatNumber(record->Amount, 0) + " / " +
                               EconomyUtils::FormatNumber(record->AmountToNextLevel, 0);
  fill_ = std::clamp(ratio, 0.0f, 1.0f);
  fillColor_ = ready_ ? CompleteFillColor : CollectingFillColor;
  favouriteShown_ = expert.RoomCategory == RoomCategory::Commercial;
  favouriteText_ = favouriteShown_ ? rooms_.GetFavoriteExpertRoom(expert).value_or(std::string()) : std::string();
  favouriteColor_ = styling_.NormalTextColor;
}

void CollectionExpertUI::ShowInRoom(const std::string& roomName) {
  favouriteColor_ = favouriteShown_ && favouriteText_ == roomName ? styling_.GoodTextColor : styling_.NormalTextColor;
}

bool CollectionExpertUI::Tap() {
  if (!owned_ || expert_ == nullptr) return false;
  clicked_.Invoke(*expert_);
  return true;
}

}  // namespace lido
