// Decides what the player wins: cruise rewards, eligible experts, favourite rooms, a new floor's room type.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "game/data/cruises_meta.h"
#include "game/data/enums.h"
#include "game/data/rewards_meta.h"
#include "game/data/rooms_meta.h"
#include "game/structures/ship_context.h"

namespace lido {

class CruiseProgression;

class RewardManager : public IFavouriteRooms {
 public:
  RewardManager(MetaModel& meta, PlayerProgress& progress, brindle::Random& random, EconomyManager& economy,
                GameEvents& events);
  RewardManager(const RewardManager&) = delete;
  RewardManager& operator=(const RewardManager&) = delete;

  // Subscribes to the end of cruises.
  void Start();

  // Raised after a cruise's reward was granted and saved (reward none: the share was below 25 %);
  // the completion popup shows it.
  brindle::Event<std::shared_ptr<CruiseProgression>, const CruiseReward*> CruiseRewardGranted;

  // Grants the reward of an ended cruise, saves, and raises CruiseRewardGranted.
  void GrantCruiseReward(const std::shared_ptr<CruiseProgression>& progression);

  const CruiseReward* GetCruiseCompletionReward(const CruiseProgression& progression) const;
  const CruiseData* GetCruiseDataOfCruise(const CruiseProgression& progression) const;
  // 3 from a share of 1, 2 from 0.75, 1 from 0.5, 0 from 0.25, else -1.
  static int GetRewardIndexOfCruise(const CruiseData& cruise, float percentage);
  // None below 25 % or when the destination lists no reward at that index.
  static const CruiseReward* GetCruiseCompletionRewardAtPercentage(const CruiseData& cruise, float percentage);

  std::vector<const ExpertMeta*> GetEligableExperts(Rarity rarity, int arena) const;
  // A uniformly random expert of that rarity from the arena's own list, or none.
  const ExpertMeta* GetExpertByRarity(Rarity rarity, int arena) const;
  // The commercial room type the expert prefers, or none.
  std::optional<std::string> GetFavoriteExpertRoom(const ExpertMeta& expert) const override;
  // The commercial room type a newly bought floor becomes (the category is not read).
  const RoomData* GetRoomResult(int floor, RoomCategory category) const;

  void DebugAddAllExperts();
  void DebugAddRandomCrate();

 private:
  int EligibilityBound() const;

  MetaModel& meta_;
  PlayerProgress& progress_;
  brindle::Random& random_;
  EconomyManager& economy_;
  GameEvents& events_;
  brindle::Subscription cruiseFinished_;
};

}  // namespace lido
