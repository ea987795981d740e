// JSON form of the saved records (members in their stored order) for nlohmann::ordered_json.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "game/progression/player_progress.h"
#include "game/progression/progress_json.h"

namespace lido {

void to_json(ProgressJsonValue& j, const StoredPoint& value);
void to_json(ProgressJsonValue& j, const WorkProgression& value);
void to_json(ProgressJsonValue& j, const FloorProgression& value);
void to_json(ProgressJsonValue& j, const ElevatorProgression& value);
void to_json(ProgressJsonValue& j, const CruiseProgression& value);
void to_json(ProgressJsonValue& j, const ShipProgress& value);
void to_json(ProgressJsonValue& j, const CrateProgression& value);
void to_json(ProgressJsonValue& j, const ExpertProgression& value);
void to_json(ProgressJsonValue& j, const PlayerInventory& value);
void to_json(ProgressJsonValue& j, const TutorialProgress& value);
void to_json(ProgressJsonValue& j, const PlayerProgress& value);

// Appends the compact stored text, byte for byte what Dump of to_json gives, written member by
// member without a tree. Throws std::domain_error naming a member that is not a finite number.
void WriteProgressText(std::string& out, const PlayerProgress& value);

struct ProgressTextMemoState;

// What the last write made, beside the values it was made from, so that a save costs in proportion
// to what changed: a floor whose values are the same again is copied whole; in a floor that changed,
// its members before and after the container's coins and each worker whose values are the same are
// copied; so is the inventory while its crates and experts are the same; numbers, points and
// date-times seen recently are copied instead of formatted anew. One per writer of the same
// progress; holds no reference to it.
class ProgressTextMemo {
 public:
  ProgressTextMemo();
  ~ProgressTextMemo();
  ProgressTextMemo(const ProgressTextMemo&) = delete;
  ProgressTextMemo& operator=(const ProgressTextMemo&) = delete;

  // Floors (the elevators among them) remembered from the last write; those the record no longer
  // holds are forgotten.
  std::size_t Floors() const;

 private:
  friend void WriteProgressText(std::string& out, const PlayerProgress& value, ProgressTextMemo& memo);
  std::unique_ptr<ProgressTextMemoState> state_;
};

// The same text as above, what did not change since the memo's last write copied from it.
void WriteProgressText(std::string& out, const PlayerProgress& value, ProgressTextMemo& memo);

// Reading throws ProgressReadError naming the member's path. Missing members keep the target's values.
// A date-time that cannot be read is logged and keeps its value, so the rest of the progress loads.
void from_json(const ProgressJsonValue& j, PlayerProgress& value);
// The same, refusing an unreadable date-time too: for texts a person hands in.
void ReadProgressStrictly(const ProgressJsonValue& j, PlayerProgress& value);

}  // namespace lido
