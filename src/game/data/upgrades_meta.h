// The parameters the room panel lists per category, and what each expert boost is worth.
#pragma once

#include <string>
#include <vector>

#include "game/data/color.h"
#include "game/data/enums.h"

namespace lido {

struct UpgradeParameter {
  std::string Name;
  UpgradeTypes UpgradeType = UpgradeTypes::Generic;
  AssetId Icon;
  bool IsCurrency = false;  // the value is an amount of coins
};

// An expert of level L boosts by BaseValue + L * increment.
struct BoostableParameter {
  std::string Name;
  BoostableUpgradeTypes ParameterType = BoostableUpgradeTypes::UpgradeDiscount;
  AssetId Icon;
  bool IsPercentage = false;
  float IncrementPerLevel = 0.0f;
  float FavoriteIncrementPerLevel = 0.0f;  // in the expert's favourite room
  float BaseValue = 0.0f;
};

struct UpgradesMeta {
  std::vector<UpgradeParameter> ResidentialParameters;
  std::vector<UpgradeParameter> BankParameters;
  std::vector<UpgradeParameter> CommercialParameters;
  std::vector<UpgradeParameter> HappinessParameters;
  std::vector<UpgradeParameter> ElevatorParameters;
  std::vector<BoostableParameter> GeneralBoosts;  // one per boost type

  // The list the room panel shows for a category.
  const std::vector<UpgradeParameter>& ParametersOf(RoomCategory category) const;
  // The first boost of that type, or none.
  const BoostableParameter* FindBoost(BoostableUpgradeTypes type) const;
};

}  // namespace lido
