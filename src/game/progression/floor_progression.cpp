/*
 * Changes a floor's experts and level, and raises each event after the change so that listeners
 * see the new state. Removing an absent expert raises none.
 */
#include "game/progression/floor_progression.h"

#include <algorithm>

#include "game/progression/saturating.h"

namespace lido {

bool FloorProgression::HasExpert(const std::string& name) const {
  return std::find(ExpertsInRoom.begin(), ExpertsInRoom.end(), name) != ExpertsInRoom.end();
}

void FloorProgression::AddExpert(const std::string& name) {
  if (HasExpert(name)) return;
  ExpertsInRoom.push_back(name);
  ExpertAdded.Invoke(name);
}

void FloorProgression::RemoveExpert(const std::string& name) {
  const auto it = std::find(ExpertsInRoom.begin(), ExpertsInRoom.end(), name);
  if (it == ExpertsInRoom.end()) return;
  ExpertsInRoom.erase(it);
  ExpertRemoved.Invoke(name);
}

// Raises the event even for a delta of zero, whereas SetLevel changes the level silently.
void FloorProgression::IncreaseLevel(int delta) {
  Level = SaturatingAdd(Level, delta);
  LevelUpgraded.Invoke(Level);
}

}  // namespace lido
