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

// The last text written, beside the values it was made from, so that a save costs in proportion to
// what changed: a floor whose values are the same again is copied whole from that text; in a floor
// that changed, its members before and after the container's coins and each worker whose values
// are the same are copied, and in a worker that changed, each member whose value is the same; so is
// the inventory while its crates and experts are the same (and in one that changed, each crate and
// expert that is the same), a cruise while its values are and the tutorial while its steps are;
// numbers, points and date-times seen recently are copied instead of formatted anew. One per writer
// of the same progress; holds no reference to it.
class ProgressTextMemo {
 public:
  ProgressTextMemo();
  ~ProgressTextMemo();
  ProgressTextMemo(const ProgressTextMemo&) = delete;
  ProgressTextMemo& operator=(const ProgressTextMemo&) = delete;

  // WriteProgressText's text of value, what did not change since the last write copied from it;
  // it holds until the next write. A write that throws keeps the last text and forgets what it was
  // made from, so the next write is made afresh.
  const std::string& Write(const PlayerProgress& value);
  // The text of the last write that succeeded; empty before the first.
  const std::string& Text() const;
  // The same text, for a store to keep without copying it: the memo never changes it again.
  std::shared_ptr<const std::string> SharedText() const;
  // Whether that text differs from the one of the write that succeeded before it.
  bool Changed() const;

  // Floors (the elevators among them) remembered from the last write; those the record no longer
  // holds are forgotten.
  std::size_t Floors() const;

 private:
  std::unique_ptr<ProgressTextMemoState> state_;
};

// Reading throws ProgressReadError naming the member's path. Missing members keep the target's values.
// A date-time that cannot be read is logged and keeps its value, so the rest of the progress loads.
void from_json(const ProgressJsonValue& j, PlayerProgress& value);
// The same, refusing an unreadable date-time too: for texts a person hands in.
void ReadProgressStrictly(const ProgressJsonValue& j, PlayerProgress& value);

}  // namespace lido
