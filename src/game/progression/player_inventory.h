// The crates (oldest first) and experts the player owns.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "game/progression/crate_progression.h"
#include "game/progression/expert_progression.h"

namespace lido {

class PlayerInventory {
 public:
  PlayerInventory() = default;
  PlayerInventory(const PlayerInventory&) = delete;
  PlayerInventory& operator=(const PlayerInventory&) = delete;

  std::vector<std::shared_ptr<CrateProgression>> Crates;
  std::map<std::string, std::shared_ptr<ExpertProgression>> Experts;  // by expert name

  brindle::Event<> BoxesChanged;

  // A new expert starts at level 1 needing 2 cards; an existing one keeps its boost id.
  std::shared_ptr<ExpertProgression> AddExpert(const std::string& name, int amount, int boostID);
  std::shared_ptr<ExpertProgression> GetExpertProgression(const std::string& name) const;
  void AddCrate(int portIndex, int rarity);
  std::shared_ptr<CrateProgression> GetLastCrate() const;
  void ConsumeLastCrate();
};

}  // namespace lido
