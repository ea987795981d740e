/*
 * Pays out finished cruises and decides which experts and rooms the player can get. Start
 * subscribes to the end of a cruise; from there GrantCruiseReward turns the share of happiness
 * gathered into a reward tier, pays it, saves and raises CruiseRewardGranted. Separately, crates
 * ask for the experts they may draw, under limits that loosen as the player's highest floor rises.
 * Both the expert list and an expert's favourite room depend on the order of arenas and experts in
 * the configuration, so reordering it changes the results.
 */
#include "game/shared/game_events.h"
#include "game/rewards/reward_manager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/brindle/console.h"
#include "core/brindle/random.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/player_progress.h"

namespace lido {

namespace {
// How many experts of the first boosts can be drawn, bounded so that early players meet few of them.
constexpr int MinEligibilityBound = 5;
constexpr int MaxEligibilityBound = 2000000;
}  // namespace

RewardManager::RewardManager(MetaModel& meta, PlayerProgress& progress, brindle::Random& random, EconomyManager& economy,
                             GameEvents& events)
    : meta_(meta), progress_(progress), random_(random), economy_(economy), events_(events) {}

void RewardManager::Start() {
  cruiseFinished_ = events_.CruiseFinished.Subscribe(
      [this](std::shared_ptr<CruiseProgression> p) { GrantCruiseReward(p); }, "RewardManager", "OnCruiseFinished");
}

// The tier is the highest quarter reached: 0.6 gives 1, 0.75 gives 2, and anything from 1 up gives
// 3. Below a quarter, -1 stands for no reward.
int RewardManager::GetRewardIndexOfCruise(const CruiseData&, float p) {
  if (p >= 1.0f) return 3;
  if (p >= 0.75f) return 2;
  if (p >= 0.5f) return 1;
  if (p >= 0.25f) return 0;
  return -1;
}

// A cruise configured with fewer rewards than tiers yields null for the tiers it lacks, not its
// last reward.
const CruiseReward* RewardManager::GetCruiseCompletionRewardAtPercentage(const CruiseData& cruise, float p) {
  const int index = GetRewardIndexOfCruise(cruise, p);
  if (index < 0 || index >= static_cast<int>(cruise.Rewards.size())) return nullptr;
  return &cruise.Rewards[static_cast<std::size_t>(index)];
}

const CruiseData* RewardManager::GetCruiseDataOfCruise(const CruiseProgression& progression) const {
  return meta_.CruisesMeta.GetCruiseByName(progression.DestinationName);
}

// Null means nothing was earned, the cruise is no longer configured, or its requirement is not
// positive.
const CruiseReward* RewardManager::GetCruiseCompletionReward(const CruiseProgression& progression) const {
  const CruiseData* cruise = GetCruiseDataOfCruise(progression);
  if (cruise == nullptr) return nullptr;
  // A requirement of zero would make the share undefined; such a cruise earns nothing.
  if (!(progression.HappinessRequirement > 0.0f)) return nullptr;
  // For example, 60 gathered of 80 required is 0.75, which selects the reward at index 2.
  return GetCruiseCompletionRewardAtPercentage(*cruise,
                                               progression.HappinessGathered / progression.HappinessRequirement);
}

// The player is saved and the event raised even without a reward, so listeners must accept a null
// one.
void RewardManager::GrantCruiseReward(const std::shared_ptr<CruiseProgression>& progression) {
  if (!progression) return;
  PlayerProgress& player = progress_;
  const CruiseReward* reward = GetCruiseCompletionReward(*progression);
  const int arena = meta_.CruisesMeta.GetArenaIndexOfCruise(progression->DestinationName);

  if (reward != nullptr) {
    if (reward->IsCrates()) {
      // One crate per started unit: 2 gives 2, 2.5 gives 3. A crate of an unknown arena opens with
      // the first arena's chests, so it is never lost.
      const int crateArena = std::max(arena, 0);
      for (int added = 0; static_cast<float>(added) < reward->Amount; ++added)
        player.Inventory->AddCrate(crateArena, static_cast<int>(reward->Rarity));
    } else if (reward->Currency == CurrencyTypes::Coins) {
      // The amount is multiplied by 60 before it scales the ship's revenue: an amount of 5 pays
      // 300 times what GetShipRevenue returns.
      player.ChangeCoins(economy_.GetShipRevenue(progression->ShipID) *
                         (static_cast<double>(reward->Amount) * 60.0));
    }
  }
  // Saved before the event, so the payout is already stored when listeners react to it.
  player.Save();
  CruiseRewardGranted.Invoke(progression, reward);
}

// Three below the highest floor, but at least 5: floors up to 8 give 5, and floor 12 gives 9.
int RewardManager::EligibilityBound() const {
  return std::clamp(progress_.HighestFloor - 3, MinEligibilityBound, MaxEligibilityBound);
}

// Collects from the first arena up to the given one, since experts of earlier arenas stay
// available. The counters run across arenas but count only experts of the asked rarity. A negative
// arena gives an empty list.
std::vector<const ExpertMeta*> RewardManager::GetEligableExperts(Rarity rarity, int arena) const {
  const int n = EligibilityBound();
  int c1 = 0;
  int c0 = 0;
  std::vector<const ExpertMeta*> eligible;
  const auto& arenas = meta_.RewardsMeta.ArenaExperts;
  // An arena past the configured ones is treated as the last one, so the index stays in range.
  const int last = std::min(arena, static_cast<int>(arenas.size()) - 1);
  for (int a = 0; a <= last; ++a) {
    for (const ExpertMeta& expert : arenas[static_cast<std::size_t>(a)].Experts) {
      if (expert.Rarity != rarity) continue;
      if (expert.Parameter == BoostableUpgradeTypes::DeckIncome) {
        // Lets through the first n - 2 of these in configuration order: with the lowest bound of
        // 5, c1 may be 0, 1 or 2, so three are eligible.
        if (c1 <= n - 3) {
          eligible.push_back(&expert);
          ++c1;
        }
      } else if (expert.Parameter == BoostableUpgradeTypes::UpgradeDiscount) {
        if (c0 == n - 5 || c1 <= n - 8) {
          eligible.push_back(&expert);
          ++c0;
        }
      } else {
        // Experts with other boosts are not limited by the player's progress.
        eligible.push_back(&expert);
      }
    }
  }
  return eligible;
}

// Unlike GetEligableExperts it looks at this one arena and applies no limits. An unknown arena or
// a rarity without experts gives null, without using a random draw.
const ExpertMeta* RewardManager::GetExpertByRarity(Rarity rarity, int arena) const {
  const auto& arenas = meta_.RewardsMeta.ArenaExperts;
  if (arena < 0 || arena >= static_cast<int>(arenas.size())) return nullptr;
  std::vector<const ExpertMeta*> ofRarity;
  for (const ExpertMeta& e : arenas[static_cast<std::size_t>(arena)].Experts)
    if (e.Rarity == rarity) ofRarity.push_back(&e);
  if (ofRarity.empty()) return nullptr;
  return ofRarity[static_cast<std::size_t>(random_.Range(0, static_cast<int>(ofRarity.size())))];
}

// Nothing is drawn here: the room follows from the expert's place among those with the same boost,
// so the same configuration and bound give the same answer. The counters cover all rarities.
// Experts with other boosts, or beyond the bound, have no favourite.
std::optional<std::string> RewardManager::GetFavoriteExpertRoom(const ExpertMeta& expert) const {
  const auto commercial = meta_.RoomsMeta.CommercialRooms();
  if (commercial.empty()) return std::nullopt;
  const int rooms = static_cast<int>(commercial.size());
  const int n = EligibilityBound();
  int c1 = 0;
  int c0 = 0;
  for (const auto& arena : meta_.RewardsMeta.ArenaExperts) {
    for (const ExpertMeta& e : arena.Experts) {
      const bool asked = e.Name == expert.Name;
      if (e.Parameter == BoostableUpgradeTypes::DeckIncome) {
        if (c1 > n - 3) continue;
        // Starts at the third room and wraps around: with 4 rooms, the first three such experts
        // get indexes 2, 3 and 0.
        if (asked) return commercial[static_cast<std::size_t>((c1 + 2) % rooms)]->Name;
        ++c1;
      } else {
        if (c0 > n - 5 || e.Parameter != BoostableUpgradeTypes::UpgradeDiscount) continue;
        if (asked) return commercial[static_cast<std::size_t>((c0 + 4) % rooms)]->Name;
        c0 = c0 < 2 ? 3 : c0 + 1;
      }
    }
  }
  return std::nullopt;
}

// Lower floors map to commercial rooms in configuration order, starting with floor 2 at index 0;
// higher ones get a random room. Null is returned only when there is no commercial room at all.
const RoomData* RewardManager::GetRoomResult(int floor, RoomCategory) const {
  const auto commercial = meta_.RoomsMeta.CommercialRooms();
  const int count = static_cast<int>(commercial.size());
  if (count == 0) {
    brindle::Debug::LogError("GetRoomResult: the configuration has no commercial room");
    return nullptr;
  }
  auto randomRoom = [&] { return commercial[static_cast<std::size_t>(random_.Range(0, count))]; };

  int k = floor - 1;
  // With 10 commercial rooms, k is above 9 from floor 11 on, and the room is random.
  if (k > count - 1) return randomRoom();
  const ShipProduct* ship = meta_.ShipsMeta.FindShip(progress_.SelectedShip);
  // Floors above the ship's unique ones repeat earlier rooms: with 5 unique of 8 floors, floor 7
  // has k = 6, which becomes 6 + 5 - 8 = 3 and so the third room.
  if (ship != nullptr && k > ship->UniqueFloors) k = k + ship->UniqueFloors - ship->MaxFloors;
  if (k - 1 < 0 || k - 1 >= count) {
    // The floor names no configured type (the bank's floor, or more floors than twice the unique
    // types); a random commercial room keeps the purchase from being lost.
    brindle::Debug::LogWarning("GetRoomResult: floor " + std::to_string(floor) +
                               " names no commercial room; choosing one at random");
    return randomRoom();
  }
  progress_.Save();
  return commercial[static_cast<std::size_t>(k - 1)];
}

void RewardManager::DebugAddAllExperts() {
  for (const ExpertMeta* e : meta_.RewardsMeta.GetAllExperts())
    progress_.Inventory->AddExpert(e->Name, 50, static_cast<int>(e->Parameter));
}

// The upper bounds are exclusive, as in the index draws above, so arenas run from 0 to 5 and
// rarities from 0 to 2. An arena missing from the configuration still opens through the fallback
// to arena 0.
void RewardManager::DebugAddRandomCrate() {
  const int arena = random_.Range(0, 6);
  const int rarity = random_.Range(0, 3);
  progress_.Inventory->AddCrate(arena, rarity);
}

}  // namespace lido
