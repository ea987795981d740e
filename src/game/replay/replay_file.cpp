/*
 * Writes and reads replay text under a running FNV-1a sum, and fingerprints the configuration a
 * replay depends on. ReplayWriter folds each line into the sum as it goes out, and ReadReplayLines
 * recomputes it over the same bytes before it parses the lines it returns. MemberTrack turns
 * successive full states into small deltas when recording and rebuilds the states from them when
 * playing. Both directions hand out name numbers in the same order, so hash lines have to be
 * applied in file order with none left out.
 */
#include "game/replay/replay_file.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>

#include "core/brindle/json_util.h"
#include "game/config/config_loader.h"

namespace lido {

using Json = nlohmann::ordered_json;

void ReplayWriter::Line(const Json& line) {
  // The newline belongs to the summed text, because ReadReplayLines puts one back on each line
  // that getline stripped.
  const std::string text = line.dump() + "\n";
  checksum_ = Fnv1a(text, checksum_);
  out_ << text;
}

void ReplayWriter::Finish() {
  // Goes straight to out_, past Line, so the sum does not cover its own line. Nothing may be
  // written afterwards: the reader takes the last non-empty line for the checksum.
  out_ << Json{{"checksum", HashText(checksum_)}}.dump() << "\n";
  out_.flush();
}

std::vector<Json> ReadReplayLines(std::istream& in) {
  std::vector<std::string> texts;
  std::string line;
  while (std::getline(in, line)) texts.push_back(line);
  // getline ends the loop alike at the end of the file and on an I/O failure; only bad() tells the
  // failure apart.
  if (in.bad()) throw ReplayError("the file cannot be read");
  while (!texts.empty() && texts.back().empty()) texts.pop_back();
  if (texts.empty()) throw ReplayError("the file is empty");

  // Yields nullopt for a last line that does not parse or is not an object with this one text key,
  // so each of those cases ends in the same truncation error.
  const auto checksumLine = [&]() -> std::optional<std::string> {
    try {
      const Json last = brindle::JsonUtil::ParseBounded<Json>(texts.back());
      if (last.is_object() && last.size() == 1 && last.contains("checksum") && last["checksum"].is_string())
        return last["checksum"].get<std::string>();
    } catch (const std::exception&) {
    }
    return std::nullopt;
  }();
  if (!checksumLine) throw ReplayError("the file is truncated: its last line is not the checksum line");
  std::uint64_t checksum = Fnv1aOffset;
  // The bound i + 1 < size leaves out the checksum line. Comparing before parsing the rest means
  // an edited file is reported as changed, not as bad JSON.
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) checksum = Fnv1a(texts[i] + "\n", checksum);
  if (HashText(checksum) != *checksumLine)
    throw ReplayError("the file was changed after it was recorded: checksum " + HashText(checksum) +
                      " instead of " + *checksumLine);

  std::vector<Json> lines;
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
    Json parsed;
    try {
      parsed = brindle::JsonUtil::ParseBounded<Json>(texts[i]);
    } catch (const std::exception&) {
      throw ReplayError("line " + std::to_string(i + 1) + " is not JSON");
    }
    if (!parsed.is_object()) throw ReplayError("line " + std::to_string(i + 1) + " is not a JSON object");
    lines.push_back(std::move(parsed));
  }
  // A file holding nothing but a checksum line can get this far with no lines, so emptiness is
  // tested before front() is used.
  if (lines.empty() || !lines.front().contains("replay")) throw ReplayError("line 1 is not a replay header");
  if (lines.front()["replay"] != ReplayFormatVersion)
    throw ReplayError("the replay format is " + lines.front()["replay"].dump() + ", this program plays " +
                      std::to_string(ReplayFormatVersion));
  if (lines.size() < 2 || !lines.back().contains("end")) throw ReplayError("the file has no end line");
  return lines;
}

std::map<std::string, std::string> ConfigurationTexts(const std::filesystem::path& dirOrEmbedded) {
  if (dirOrEmbedded.empty()) return EmbeddedConfigTexts();
  std::map<std::string, std::string> texts;
  for (const char* name : kConfigFiles) {
    std::ifstream in(dirOrEmbedded / name, std::ios::binary);
    if (!in) throw ReplayError("configuration: cannot read " + (dirOrEmbedded / name).string());
    std::ostringstream text;
    text << in.rdbuf();
    texts[name] = text.str();
  }
  return texts;
}

Json ConfigurationFingerprint(const std::map<std::string, std::string>& texts) {
  Json files = Json::object();
  std::uint64_t all = Fnv1aOffset;
  for (const char* name : kConfigFiles) {
    const auto it = texts.find(name);
    std::string canonical;
    if (it != texts.end()) {
      try {
        // Parsing and dumping drops the spacing, so {"a": 1} and {"a":1} hash alike. ordered_json
        // keeps the key order, so swapping two keys does change the hash.
        canonical = brindle::JsonUtil::ParseBounded<Json>(it->second).dump();
      } catch (const std::exception&) {
        canonical = it->second;  // loading refuses it anyway; the raw bytes still tell it apart
      }
    }
    const std::uint64_t hash = Fnv1a(canonical);
    files[name] = HashText(hash);
    // Chained in kConfigFiles order, with separators after name and hash. A name absent from texts
    // still takes part, hashed as an empty text.
    all = Fnv1a(std::string(name) + '\0' + HashText(hash) + '\n', all);
  }
  return Json{{"config", HashText(all)}, {"config_files", files}};
}

std::size_t MemberTrack::Number(const std::string& name) {
  // The number is the name's index in names_, taken before the push. A known name keeps its
  // number, even after its member has gone.
  const auto [it, inserted] = numbers_.try_emplace(name, names_.size());
  if (inserted) names_.push_back(name);
  return it->second;
}

// From an empty track, a=1 b=2 gives New [a, b] and Set [0, "1", 1, "2"]. If the next state is a=1
// c=3, the delta is New [c], Set [2, "3"], Gone [1].
MemberDelta MemberTrack::Diff(const StateMembers& now) {
  MemberDelta delta;
  std::set<std::string_view> present;
  for (const StateMember& m : now) {
    present.insert(m.Name);
    auto [it, inserted] = known_.try_emplace(m.Name, m.Value);
    // A fresh entry already holds m.Value, so equality alone would skip new members; the inserted
    // flag keeps them in the delta.
    if (!inserted && it->second == m.Value) continue;
    it->second = m.Value;
    const std::size_t before = names_.size();
    const std::size_t number = Number(m.Name);
    if (names_.size() != before) delta.New.push_back(m.Name);
    delta.Set.push_back(number);
    delta.Set.push_back(m.Value);
  }
  for (auto it = known_.begin(); it != known_.end();) {
    if (present.contains(it->first)) {
      ++it;
    } else {
      // The number is looked up before the erase destroys the key.
      delta.Gone.push_back(numbers_.at(it->first));
      it = known_.erase(it);
    }
  }
  return delta;
}

void MemberTrack::Apply(const Json& line) {
  const Json& added = line.contains("new") ? line["new"] : Json::array();
  const Json& set = line.contains("set") ? line["set"] : Json::array();
  const Json& gone = line.contains("gone") ? line["gone"] : Json::array();
  if (!added.is_array() || !set.is_array() || set.size() % 2 != 0 || !gone.is_array())
    throw ReplayError("a hash line's members are malformed");
  // Numbering comes first because the same line's "set" may already refer to the names it adds.
  for (const Json& name : added) {
    if (!name.is_string()) throw ReplayError("a hash line's \"new\" holds a name that is not a text");
    Number(name.get<std::string>());
  }
  const auto nameOf = [this](const Json& number) -> const std::string& {
    if (!number.is_number_unsigned() || number.get<std::size_t>() >= names_.size())
      throw ReplayError("a hash line names member " + number.dump() + ", which no line numbered");
    return names_[number.get<std::size_t>()];
  };
  for (const Json& number : gone) known_.erase(nameOf(number));
  for (std::size_t i = 0; i < set.size(); i += 2) {
    if (!set[i + 1].is_string()) throw ReplayError("a hash line's value is not a text");
    known_[nameOf(set[i])] = set[i + 1].get<std::string>();
  }
}

std::optional<std::string> FirstMemberDifference(const MemberMap& expected, const StateMembers& actual) {
  std::set<std::string_view> seen;
  for (const StateMember& m : actual) {
    seen.insert(m.Name);
    const auto it = expected.find(m.Name);
    if (it == expected.end()) return m.Name + ": (none) vs " + m.Value;
    if (it->second != m.Value) return m.Name + ": " + it->second + " vs " + m.Value;
  }
  for (const auto& [name, value] : expected)
    if (!seen.contains(name)) return name + ": " + value + " vs (none)";
  return std::nullopt;
}

}  // namespace lido
