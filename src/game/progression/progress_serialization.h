// JSON form of the saved records (members in their stored order) for nlohmann::ordered_json.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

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

// The texts of the floors written last time, each beside the values it was made from: a floor whose
// values are the same again (a floor between two of its cycles, every floor of a ship at anchor) is
// copied instead of written anew. One per writer of the same progress; holds no reference to it.
class ProgressTextMemo {
 public:
  ProgressTextMemo();
  ~ProgressTextMemo();
  ProgressTextMemo(const ProgressTextMemo&) = delete;
  ProgressTextMemo& operator=(const ProgressTextMemo&) = delete;

  // Floors remembered from the last write (those the record no longer holds are forgotten).
  std::size_t Floors() const;
  // Used by the writer: appends the floor's text, from the memo when its values are the same,
  // else written by `write` and remembered.
  void AppendFloor(std::string& out, const FloorProgression& floor, const std::function<void(std::string&)>& write);
  // The same for a point (a worker's place, which seldom moves), remembered by its value.
  void AppendPoint(std::string& out, const StoredPoint& point, const std::function<void(std::string&)>& write);

 private:
  friend void WriteProgressText(std::string& out, const PlayerProgress& value, ProgressTextMemo& memo);
  struct Floor;
  struct Point {
    std::array<std::uint32_t, 3> bits{};  // x, y, z as stored
    bool used = false;
    std::string text;
  };
  std::unordered_map<const FloorProgression*, std::unique_ptr<Floor>> floors_;
  std::array<Point, 256> points_{};
  std::uint64_t generation_ = 0;
};

// The same text as above, the floors that did not change since the memo's last write copied from it.
void WriteProgressText(std::string& out, const PlayerProgress& value, ProgressTextMemo& memo);

// Reading throws ProgressReadError naming the member's path. Missing members keep the target's values.
// A date-time that cannot be read is logged and keeps its value, so the rest of the progress loads.
void from_json(const ProgressJsonValue& j, PlayerProgress& value);
// The same, refusing an unreadable date-time too: for texts a person hands in.
void ReadProgressStrictly(const ProgressJsonValue& j, PlayerProgress& value);

}  // namespace lido
