// The arenas of the map and the cruises that sail to their islands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/data/color.h"
#include "game/data/enums.h"

namespace lido {

// One of a cruise's four rewards. Kind says which of Rarity and Currency is meant: a
// RarityQuantity reward adds Amount crates of Rarity, a CoinReward adds Amount minutes of
// income in Currency. In the files both are written under the member name "Rarity".
struct CruiseReward {
  enum class Kinds : int { RarityQuantity = 0, CoinReward = 1 };

  Kinds Kind = Kinds::RarityQuantity;
  float Amount = 0.0f;
  lido::Rarity Rarity = lido::Rarity::Common;      // RarityQuantity only
  CurrencyTypes Currency = CurrencyTypes::Coins;  // CoinReward only

  bool IsCrates() const { return Kind == Kinds::RarityQuantity; }
  // Indented JSON, as in the configuration file, for debug lines.
  std::string ToString() const;
};

struct CruiseData {
  std::string CruiseName;  // unique across arenas
  int CapacityRequirement = 0;
  int MinutesDuration = 10;
  std::vector<CruiseReward> Rewards;  // at 25, 50, 75 and 100 % of the happiness requirement
};

struct ArenaData {
  std::string ArenaName;
  Color WaterColorUp;
  Color WaterColorDown;
  std::vector<CruiseData> Cruises;
  AssetId MapViewTemplate;  // holds the destination islands
  int MinimumShipId = 0;
};

struct CruisesMeta {
  std::vector<ArenaData> Arenas;

  // All cruises, arena after arena.
  std::vector<const CruiseData*> GetAllCruiseData() const;
  // The first cruise with that name, or none.
  const CruiseData* GetCruiseByName(std::string_view cruiseName) const;
  // The arena holding that very record; -1 with a debug line when none does.
  int GetArenaIndexOfCruise(const CruiseData& cruiseData) const;
  // The arena of the first cruise with that name; -1 with a debug line when none has it.
  int GetArenaIndexOfCruise(std::string_view cruiseName) const;
};

template <>
struct EnumNames<CruiseReward::Kinds> {
  static constexpr std::string_view TypeName = "Kind";
  static constexpr auto Names = std::to_array<std::string_view>({"RarityQuantity", "CoinReward"});
};

}  // namespace lido
