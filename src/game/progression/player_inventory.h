// The crates (oldest first) and experts the player owns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "game/progression/crate_progression.h"
#include "game/progression/expert_progression.h"
#include "game/progression/insertion_ordered_map.h"

namespace lido {

class PlayerInventory {
 public:
  // By expert name, in the order the experts were first added (also their order in the text).
  using ExpertMap = InsertionOrderedMap<std::string, std::shared_ptr<ExpertProgression>>;

  PlayerInventory() = default;
  PlayerInventory(const PlayerInventory&) = delete;
  PlayerInventory& operator=(const PlayerInventory&) = delete;

  std::vector<std::shared_ptr<CrateProgression>> Crates;
  ExpertMap Experts;

  brindle::Event<> BoxesChanged;

  // A new expert starts at level 1 needing 2 cards; an existing one keeps its boost id.
  std::shared_ptr<ExpertProgression> AddExpert(const std::string& name, int amount, int boostID);
  std::shared_ptr<ExpertProgression> GetExpertProgression(const std::string& name) const;
  void AddCrate(int portIndex, int rarity);
  std::shared_ptr<CrateProgression> GetLastCrate() const;
  void ConsumeLastCrate();
};

}  // namespace lido
