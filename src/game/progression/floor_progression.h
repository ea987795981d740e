// The saved state of one floor's room: kind, level, coins waiting, experts and workers.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "game/progression/work_progression.h"

namespace lido {

class FloorProgression {
 public:
  FloorProgression() = default;
  virtual ~FloorProgression() = default;
  // Records are shared by pointer; a copy would split the events from the data.
  FloorProgression(const FloorProgression&) = delete;
  FloorProgression& operator=(const FloorProgression&) = delete;

  std::optional<std::string> RoomName;  // none for a floor without a room kind
  std::string RoomCategory;             // the enumeration's name, e.g. "Commercial"; empty for none
  double CoinsInContainer = 0.0;
  int Level = 1;
  std::vector<std::string> ExpertsInRoom;
  std::map<int, std::shared_ptr<WorkProgression>> WorkProgressions;  // by worker index

  brindle::Event<std::string> ExpertAdded;
  brindle::Event<std::string> ExpertRemoved;
  brindle::Event<int> LevelUpgraded;  // the new level

  // Nothing happens when the expert is already here.
  void AddExpert(const std::string& name);
  void RemoveExpert(const std::string& name);
  bool HasExpert(const std::string& name) const;
  void IncreaseLevel(int delta);
  void SetLevel(int level) { Level = level; }
  void SetCoinsInContainer(double amount) { CoinsInContainer = amount; }
};

}  // namespace lido
