/*
 * Keeps experts by name and uses the crates as a stack, where the newest is looked at and consumed
 * first. Crate changes raise BoxesChanged; expert changes raise no event here.
 */
#include "game/progression/player_inventory.h"

#include <algorithm>

#include "game/progression/saturating.h"

namespace lido {

std::shared_ptr<ExpertProgression> PlayerInventory::AddExpert(const std::string& name, int amount, int boostID) {
  // A new name is entered with an empty pointer, which tells it apart from a known expert.
  auto& entry = Experts[name];
  if (!entry) {
    entry = std::make_shared<ExpertProgression>();
    entry->Name = name;
    entry->Amount = 0;
    entry->Level = 1;
    entry->AmountToNextLevel = 2;
    entry->BoostID = boostID;
  }
  entry->Amount = SaturatingAdd(entry->Amount, amount);
  return entry;
}

std::shared_ptr<ExpertProgression> PlayerInventory::GetExpertProgression(const std::string& name) const {
  const auto it = Experts.find(name);
  return it == Experts.end() ? nullptr : it->second;
}

void PlayerInventory::AddCrate(int portIndex, int rarity) {
  auto crate = std::make_shared<CrateProgression>();
  crate->ArenaIndex = portIndex;
  crate->Rarity = rarity;
  Crates.push_back(std::move(crate));
  BoxesChanged.Invoke();
}

// The caller shares ownership, so the crate outlives its removal by ConsumeLastCrate.
std::shared_ptr<CrateProgression> PlayerInventory::GetLastCrate() const {
  return Crates.empty() ? nullptr : Crates.back();
}

void PlayerInventory::ConsumeLastCrate() {
  if (Crates.empty()) return;
  Crates.pop_back();
  BoxesChanged.Invoke();
}

}  // namespace lido
