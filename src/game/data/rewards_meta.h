// Crates and experts per arena, and the pictures of currency rewards.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/data/color.h"
#include "game/data/enums.h"

namespace lido {

// An expert card's rarity, drawn with weight Chance.
struct ExpertPrize {
  float Chance = 1.0f;
  lido::Rarity ExpertRarity = lido::Rarity::Common;
};

// A currency prize always included in a crate (Chance is not read).
struct CurrencyPrize {
  float Chance = 1.0f;
  PrizeTypes CurrencyType = PrizeTypes::Coins;
  float MinAmount = 0.0f;
  float MaxAmount = 0.0f;
};

// A crate kind.
struct RewardChest {
  std::string Name;
  lido::Rarity Type = lido::Rarity::Common;
  AssetId Thumbnail;
  std::vector<CurrencyPrize> CurrencyPrizes;
  std::vector<ExpertPrize> ExpertsPrizes;
  int MaxUniqueExperts = 1;
  int TotalCards = 1;
  lido::Rarity MustIncludeExpert = lido::Rarity::Common;
};

// The crates of one arena, indexed by rarity.
struct ArenaChests {
  std::string NiceName;
  std::vector<RewardChest> Chests;
};

struct ExpertMeta {
  std::string Name;  // unique across arenas; the expert's identity in the saved progress
  lido::Rarity Rarity = lido::Rarity::Common;
  lido::RoomCategory RoomCategory = lido::RoomCategory::Commercial;  // the rooms it can join
  bool Female = false;
  AssetId CardSprite;
  AssetId HumanTemplate;
  std::string FavoriteQuote;
  BoostableUpgradeTypes Parameter = BoostableUpgradeTypes::DeckIncome;  // what it boosts
};

// The experts of one arena, in order.
struct ArenaExperts {
  std::vector<ExpertMeta> Experts;
};

struct RewardsMeta {
  std::map<CurrencyTypes, AssetId> OtherRewards;  // thumbnails of currency rewards
  std::vector<lido::ArenaChests> ArenaChests;     // one per arena
  std::vector<lido::ArenaExperts> ArenaExperts;   // one per arena

  // All experts of all arenas, arena after arena, in list order.
  std::vector<const ExpertMeta*> GetAllExperts() const;
  // The chest of an arena and rarity, or none.
  const RewardChest* FindChest(int arenaIndex, lido::Rarity rarity) const;
};

}  // namespace lido
