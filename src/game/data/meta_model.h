// The designers' configuration of one game scene: the nine read-only sets and their shared lookups.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/colors_meta.h"
#include "game/data/cruises_meta.h"
#include "game/data/economy_meta.h"
#include "game/data/happiness_events_meta.h"
#include "game/data/rewards_meta.h"
#include "game/data/rooms_meta.h"
#include "game/data/ships_meta.h"
#include "game/data/styling_meta.h"
#include "game/data/upgrades_meta.h"

namespace lido {

// Lookups return pointers into the model (none is nullptr); they stay valid while the model lives.
struct MetaModel {
  lido::RoomsMeta RoomsMeta;
  lido::EconomyMeta EconomyMeta;
  lido::UpgradesMeta UpgradesMeta;
  lido::ColorsMeta ColorsMeta;
  lido::CruisesMeta CruisesMeta;
  lido::RewardsMeta RewardsMeta;
  lido::ShipsMeta ShipsMeta;
  lido::StylingMeta StylingMeta;
  HappinessEventsMeta EventsMeta;

  // The first expert of that exact name (arenas in order); none after the debug line
  // "didn't find expert named <name>".
  const ExpertMeta* GetExpertByName(std::string_view name) const;
  // The first general boost of that type; the room category is not used.
  const BoostableParameter* GetExpertBoostableMeta(RoomCategory roomCategory,
                                                   BoostableUpgradeTypes boostParameterType) const;
  // Bank: the generic expert icon, Commercial: the coin icon, Happiness: the happiness icon; else none.
  std::optional<AssetId> GetExpertIcon(RoomCategory roomCategory) const;

  // The owned experts (names in the inventory's order) whose configured category is `category`.
  // An owned name without configuration is left out.
  std::vector<const ExpertMeta*> GetAvailableExpertsForRoom(RoomCategory category,
                                                            const std::vector<std::string>& ownedExpertNames) const;
  // The same, straight from the inventory's map (any map keyed by expert name).
  template <typename ExpertMap>
    requires requires(const ExpertMap& m) { std::string(m.begin()->first); }
  std::vector<const ExpertMeta*> GetAvailableExpertsForRoom(RoomCategory category, const ExpertMap& ownedExperts) const {
    std::vector<std::string> names;
    names.reserve(ownedExperts.size());
    for (const auto& entry : ownedExperts) names.emplace_back(entry.first);
    return GetAvailableExpertsForRoom(category, names);
  }
};

}  // namespace lido
