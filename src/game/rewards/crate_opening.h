// Opens the player's newest crate: generates its prizes by weighted draws and grants each as it is revealed.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/random.h"
#include "game/data/color.h"
#include "game/data/enums.h"
#include "game/data/rewards_meta.h"

namespace lido {

class CrateProgression;
class EconomyManager;
class PlayerProgress;
class RewardManager;
struct GameEvents;
struct MetaModel;

// One card of a crate.
struct PrizeResult {
  PrizeTypes PrizeType = PrizeTypes::Coins;
  lido::Rarity Rarity = lido::Rarity::Common;
  double Amount = 0.0;
  AssetId Image;
  const ExpertMeta* Expert = nullptr;
};

class CrateOpening {
 public:
  CrateOpening(MetaModel& meta, PlayerProgress& progress, brindle::Random& random, EconomyManager& economy,
               RewardManager& rewards, GameEvents& events);

  // The prizes of a chest, ordered by rarity, then prize type (generation order among equals).
  std::vector<PrizeResult> GenerateContent(const RewardChest& chest, int arenaIndex);
  void GrantPrize(const PrizeResult& prize);

  // Takes the newest crate and generates its content; false when there is none to open.
  bool Load();
  // Reveals and grants the next card; false when every card was revealed.
  bool RevealNext();
  // The summary: consumes the crate and raises BoxOpened.
  void Finish();

  // Opens the newest crate at once: every card revealed and granted, then the crate consumed.
  // None when there is no crate.
  std::optional<std::vector<PrizeResult>> OpenNewestCrate();

  bool IsLoaded() const { return crate_ != nullptr; }
  const std::vector<PrizeResult>& Content() const { return content_; }
  int RevealedCount() const { return revealed_; }
  // The crate loaded, its chest and the arena whose experts it draws (after a Load that passed).
  const std::shared_ptr<CrateProgression>& LoadedCrate() const { return crate_; }
  const RewardChest* LoadedChest() const { return chest_; }
  int LoadedArena() const { return arena_; }

 private:
  const RewardChest* ChestFor(const CrateProgression& crate, int& arenaIndex) const;

  MetaModel& meta_;
  PlayerProgress& progress_;
  brindle::Random& random_;
  EconomyManager& economy_;
  RewardManager& rewards_;
  GameEvents& events_;
  std::shared_ptr<CrateProgression> crate_;
  std::vector<PrizeResult> content_;
  int revealed_ = 0;
  const RewardChest* chest_ = nullptr;
  int arena_ = 0;
};

}  // namespace lido
