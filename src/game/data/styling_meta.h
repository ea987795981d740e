// The interface's icons, cards and colours.
#pragma once

#include <vector>

#include "game/data/color.h"
#include "game/data/enums.h"

namespace lido {

struct RarityColors {
  lido::Rarity Rarity = lido::Rarity::Common;
  lido::Color Color;
  lido::Color SubColor;
};

struct StylingMeta {
  std::vector<lido::RarityColors> RarityColors;  // one per rarity
  AssetId UpgradeIcon;
  AssetId CoinIcon;
  AssetId GemIcon;
  AssetId ScienceIcon;
  AssetId RVIcon;
  AssetId CoinCard;
  AssetId GemCard;
  AssetId ScienceCard;
  AssetId UnknownCard;
  AssetId HappinessTitleIcon;
  AssetId BankTitleIcon;
  AssetId ResidentialTitleIcon;
  AssetId CommercialTitleIcon;
  AssetId ElevatorTitleIcon;
  AssetId HappinessIcon;
  AssetId GenericExpertIcon;
  AssetId CardsIcon;
  AssetId CoinCardIcon;
  Color NormalTextColor;
  Color GoodTextColor;

  // The colours of a rarity, or none.
  const lido::RarityColors* ColorsOf(lido::Rarity rarity) const;
  // The title icon of a room category.
  const AssetId& TitleIconOf(RoomCategory category) const;
};

}  // namespace lido
