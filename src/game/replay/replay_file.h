// The replay file: JSON Lines, closed by a checksum line over every byte before it.
//
//   {"replay": 1, "config": HASH, "config_files": {...}, "seed": N, "every": FRAMES, "start": {...}}
//   {"frame": F, "t": SECONDS, "act": {...}}            an input, before it runs
//   {"frame": F, "hash": HASH, "set": {...}, "gone": [...], "answer": {...}}
//                                                       a state hash: every `every` frames, and after
//                                                       each input (with its answer); set/gone are the
//                                                       members changed since the previous hash line
//   {"end": true, "frame": F, "hash": HASH}
//   {"checksum": HASH}                                  FNV-1a 64 of every byte before this line
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/replay/state_hash.h"

namespace lido {

inline constexpr int ReplayFormatVersion = 1;
// A hash line every this many frames unless the recording asks otherwise.
inline constexpr std::int64_t DefaultHashEvery = 600;

// A replay that cannot be played: unreadable, truncated, edited, or of another format.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes lines and, at Finish, the checksum line.
class ReplayWriter {
 public:
  explicit ReplayWriter(std::ostream& out) : out_(out) {}
  void Line(const nlohmann::ordered_json& line);
  void Finish();

 private:
  std::ostream& out_;
  std::uint64_t checksum_ = Fnv1aOffset;
};

// Every line before the checksum, parsed; ReplayError when the checksum line is missing or does not
// match, or a line is not a JSON object.
std::vector<nlohmann::ordered_json> ReadReplayLines(std::istream& in);

// The configuration's texts (the built-in ones for an empty path); ReplayError for an unreadable file.
std::map<std::string, std::string> ConfigurationTexts(const std::filesystem::path& dirOrEmbedded);
// Per file, the hash of its parsed JSON written compactly (so layout and spacing do not count), and
// the hash of all of them: {"config": HASH, "config_files": {"rooms.json": HASH, ...}}.
nlohmann::ordered_json ConfigurationFingerprint(const std::map<std::string, std::string>& texts);

// The members a hash line carries: what changed since the previous one. Names are numbered in the
// order they first appear in the file ("new" lists the names a line adds), so a line holds
//   "new": [NAME, ...], "set": [INDEX, VALUE, INDEX, VALUE, ...], "gone": [INDEX, ...]
using MemberMap = std::map<std::string, std::string>;
struct MemberDelta {
  nlohmann::ordered_json New = nlohmann::ordered_json::array();
  nlohmann::ordered_json Set = nlohmann::ordered_json::array();
  nlohmann::ordered_json Gone = nlohmann::ordered_json::array();
};

// One side of a file: the members known so far and the names' numbers.
class MemberTrack {
 public:
  // The delta that brings the known members to `now`, numbering new names.
  MemberDelta Diff(const StateMembers& now);
  // Applies a line's delta; ReplayError when it is malformed or names an unknown number.
  void Apply(const nlohmann::ordered_json& line);
  const MemberMap& Known() const { return known_; }

 private:
  std::size_t Number(const std::string& name);
  MemberMap known_;
  std::vector<std::string> names_;
  std::map<std::string, std::size_t> numbers_;
};

// The first member, in the order of `actual`, whose value is not the expected one, then any expected
// member `actual` lacks: "name: EXPECTED vs ACTUAL" ("(none)" for a missing one); none when all agree.
std::optional<std::string> FirstMemberDifference(const MemberMap& expected, const StateMembers& actual);

}  // namespace lido
