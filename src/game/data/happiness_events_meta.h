// The happiness events a player can buy during a cruise.
#pragma once

#include <string>
#include <vector>

#include "game/data/color.h"
#include "game/data/enums.h"

namespace lido {

struct HappinessEventMeta {
  std::string Name;  // also the event id sent to analytics
  CurrencyTypes Currency = CurrencyTypes::Coins;  // Coins, Gems or RV
  float GemPrice = 0.0f;                          // not read: gem prices come from the economy
  float CooldownTime = 4.0f;                      // seconds; 4 when the file leaves it out
  AssetId AnimationTemplate;
  AssetId EventIcon;
  int EventsCount = 1;  // multiplies the happiness one purchase adds
};

struct HappinessEventsMeta {
  std::vector<HappinessEventMeta> Events;
};

}  // namespace lido
