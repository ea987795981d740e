#include "game/progression/progress_serialization.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/brindle/date_time_text.h"
#include "core/brindle/json_fields.h"

namespace lido {

// --- The stored members of each record, in their stored order ---

using brindle::MakeField;

auto FieldsOf(const StoredPoint*) {
  return std::tuple{MakeField("x", &StoredPoint::x), MakeField("y", &StoredPoint::y),
                    MakeField("z", &StoredPoint::z)};
}

auto FieldsOf(const WorkProgression*) {
  return std::tuple{MakeField("WorkerPosition", &WorkProgression::WorkerPosition),
                    MakeField("CycleProgression", &WorkProgression::CycleProgression),
                    MakeField("CoinsHeld", &WorkProgression::CoinsHeld)};
}

auto FieldsOf(const FloorProgression*) {
  return std::tuple{MakeField("RoomName", &FloorProgression::RoomName),
                    // No category (the empty floor, the elevator) is none; older saves held "".
                    MakeField("RoomCategory", &FloorProgression::RoomCategory, brindle::kEmptyIsNoneField),
                    MakeField("CoinsInContainer", &FloorProgression::CoinsInContainer),
                    MakeField("Level", &FloorProgression::Level),
                    MakeField("ExpertsInRoom", &FloorProgression::ExpertsInRoom),
                    MakeField("WorkProgressions", &FloorProgression::WorkProgressions)};
}

auto FieldsOf(const ElevatorProgression*) {
  return std::tuple_cat(FieldsOf(static_cast<const FloorProgression*>(nullptr)),
                        std::tuple{MakeField("InFloor", &ElevatorProgression::InFloor)});
}

auto FieldsOf(const CruiseProgression*) {
  using C = CruiseProgression;
  return std::tuple{MakeField("CruiseID", &C::CruiseID),
                    MakeField("DestinationName", &C::DestinationName),
                    MakeField("ShipID", &C::ShipID),
                    MakeField("ArenaIndex", &C::ArenaIndex),
                    MakeField("DueTime", &C::DueTime),
                    MakeField("HappinessGathered", &C::HappinessGathered),
                    MakeField("HappinessRequirement", &C::HappinessRequirement),
                    MakeField("HappinessCoinPentalyThreshold", &C::HappinessCoinPentalyThreshold),
                    MakeField("EventCosts", &C::EventCosts),
                    MakeField("ExpectedFloorAtCruiseEnd", &C::ExpectedFloorAtCruiseEnd),
                    MakeField("EventsMade", &C::EventsMade)};
}

auto FieldsOf(const ShipProgress*) {
  using S = ShipProgress;
  return std::tuple{MakeField("Floors", &S::Floors),
                    MakeField("Elevator", &S::Elevator),
                    MakeField("CurrentCruiseProgression", &S::CurrentCruiseProgression),
                    MakeField("GuestsOnBoard", &S::GuestsOnBoard),
                    MakeField("GuestsCapacity", &S::GuestsCapacity),
                    MakeField("ElevatorOnFloor", &S::ElevatorOnFloor),
                    MakeField("ShipID", &S::ShipID)};
}

auto FieldsOf(const CrateProgression*) {
  return std::tuple{MakeField("ArenaIndex", &CrateProgression::ArenaIndex),
                    MakeField("Rarity", &CrateProgression::Rarity)};
}

auto FieldsOf(const ExpertProgression*) {
  using E = ExpertProgression;
  return std::tuple{MakeField("Name", &E::Name), MakeField("Amount", &E::Amount), MakeField("Level", &E::Level),
                    MakeField("AmountToNextLevel", &E::AmountToNextLevel), MakeField("BoostID", &E::BoostID)};
}

auto FieldsOf(const PlayerInventory*) {
  return std::tuple{MakeField("Crates", &PlayerInventory::Crates), MakeField("Experts", &PlayerInventory::Experts)};
}

auto FieldsOf(const TutorialProgress*) {
  using T = TutorialProgress;
  return std::tuple{MakeField("DidBasicLoop", &T::DidBasicLoop),
                    MakeField("DidElevatorUpgrade", &T::DidElevatorUpgrade),
                    MakeField("DidBankUpgrade", &T::DidBankUpgrade),
                    MakeField("DidSecondCommecialFloor", &T::DidSecondCommecialFloor),
                    MakeField("DidCruiseStart", &T::DidCruiseStart),
                    MakeField("DidHappiness", &T::DidHappiness),
                    MakeField("DidExperts", &T::DidExperts)};
}

auto FieldsOf(const PlayerProgress*) {
  using P = PlayerProgress;
  return std::tuple{MakeField("Coins", &P::Coins),
                    MakeField("Gems", &P::Gems),
                    MakeField("Science", &P::Science),
                    MakeField("Ships", &P::Ships),
                    MakeField("Inventory", &P::Inventory),
                    MakeField("TutorialProgress", &P::TutorialProgress),
                    MakeField("SelectedShip", &P::SelectedShip),
                    MakeField("Level", &P::Level),
                    MakeField("XP", &P::XP),
                    MakeField("HighestFloor", &P::HighestFloor),
                    MakeField("HighestArena", &P::HighestArena),
                    MakeField("LogOutTime", &P::LogOutTime)};
}

namespace {

using Json = ProgressJsonValue;
using brindle::FieldRules;

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// --- Writing ---

// A number that could not be read back would make the whole record unreadable: refuse to write it.
[[noreturn, gnu::noinline, gnu::cold]] void RefuseNotFinite(const char* member) {
  throw std::domain_error(std::string(member) + ": not a finite number");
}

// In line: every number of every save passes here, and the call cost more than the check.
[[gnu::always_inline]] inline double Finite(double value, const char* member) {
  if (!std::isfinite(value)) [[unlikely]] RefuseNotFinite(member);
  return value;
}

template <brindle::HasFields T>
Json WriteRecord(const T& value);

template <class T>
Json WriteValue(const T& value, const char* name, const FieldRules& rules) {
  if constexpr (std::is_same_v<T, double>) {
    return Finite(value, name);
  } else if constexpr (std::is_same_v<T, float>) {
    return Finite(ProgressJson::FloatAsStoredDouble(value), name);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return rules.EmptyIsNone && value.empty() ? Json(nullptr) : Json(value);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return value ? Json(*value) : Json(nullptr);
  } else if constexpr (std::is_same_v<T, brindle::DateTime>) {
    return brindle::DateTimeText::Format(value);
  } else if constexpr (IsSharedPtr<T>::value) {
    return value ? WriteValue(*value, name, rules) : Json(nullptr);
  } else if constexpr (brindle::HasFields<T>) {
    return WriteRecord(value);
  } else if constexpr (requires { value.begin()->second; }) {  // maps: int keys in decimal
    Json j = Json::object();
    for (const auto& [key, item] : value) {
      if constexpr (std::is_same_v<std::decay_t<decltype(key)>, int>)
        j[std::to_string(key)] = WriteValue(item, name, rules);
      else
        j[key] = WriteValue(item, name, rules);
    }
    return j;
  } else if constexpr (requires { value.begin(); }) {  // lists
    Json j = Json::array();
    for (const auto& item : value) j.push_back(WriteValue(item, name, rules));
    return j;
  } else {
    return Json(value);
  }
}

template <brindle::HasFields T>
Json WriteRecord(const T& value) {
  Json j = Json::object();
  brindle::ForEachField<T>([&](const auto& field) { j[field.Name] = WriteValue(field.Of(value), field.Name, field.Rules); });
  return j;
}

// --- Writing straight to text: the same bytes as the tree above, without building or copying it ---

void AppendText(std::string& out, std::string_view text) {
  // Plain printable ASCII needs no escaping; anything else goes through the library's escaping.
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      out += Json(std::string(text)).dump();
      return;
    }
  }
  out += '"';
  out += text;
  out += '"';
}

// A member name and its colon. Names are the field tables' own identifiers: plain ASCII, nothing
// to escape.
void AppendMemberName(std::string& out, const char* name) {
  char text[64];
  const std::size_t size = std::strlen(name);
  if (size > sizeof text - 3) {
    out += '"';
    out += name;
    out.append("\":", 2);
    return;
  }
  text[0] = '"';
  std::memcpy(text + 1, name, size);
  text[size + 1] = '"';
  text[size + 2] = ':';
  out.append(text, size + 3);
}

using WorkerMap = std::map<int, std::shared_ptr<WorkProgression>>;

// An int's decimal text at `to` (room for 11 characters), its end returned. Most stored ints are
// small (levels, indices, counts), written here without to_chars' own digit count.
[[gnu::always_inline]] inline char* IntText(char* to, int value) {
  if (value >= 0 && value < 100) {
    if (value >= 10) *to++ = static_cast<char>('0' + value / 10);
    *to++ = static_cast<char>('0' + value % 10);
    return to;
  }
  return std::to_chars(to, to + 11, value).ptr;
}

template <brindle::HasFields T>
void StreamRecord(std::string& out, const T& value, ProgressTextMemoState* memo);
template <class M>
void StreamMap(std::string& out, const M& value, const char* name, const FieldRules& rules, ProgressTextMemoState* memo);
// The records the memo keeps by their places in the last text: each is copied from there, with only
// what changed written anew.
template <class T>
constexpr bool KeptRecord = std::is_same_v<T, FloorProgression> || std::is_same_v<T, ElevatorProgression> ||
                            std::is_same_v<T, PlayerInventory> || std::is_same_v<T, CruiseProgression> ||
                            std::is_same_v<T, TutorialProgress> || std::is_same_v<T, StoredPoint>;
template <class F>
void AppendKept(std::string& out, const F& floor, ProgressTextMemoState& memo);
void AppendKept(std::string& out, const StoredPoint& point, ProgressTextMemoState& memo);
void AppendKept(std::string& out, const PlayerInventory& inventory, ProgressTextMemoState& memo);
void AppendKept(std::string& out, const CruiseProgression& cruise, ProgressTextMemoState& memo);
void AppendKept(std::string& out, const TutorialProgress& tutorial, ProgressTextMemoState& memo);
void AppendDouble(std::string& out, double value, ProgressTextMemoState& memo);
void AppendFloat(std::string& out, float value, ProgressTextMemoState& memo);
void AppendDateTime(std::string& out, brindle::DateTime value, ProgressTextMemoState& memo);

template <class T>
void StreamValue(std::string& out, const T& value, const char* name, const FieldRules& rules,
                 ProgressTextMemoState* memo) {
  if constexpr (std::is_same_v<T, double>) {
    Finite(value, name);
    if (memo != nullptr)
      AppendDouble(out, value, *memo);
    else
      ProgressJson::AppendNumber(out, value);
  } else if constexpr (std::is_same_v<T, float>) {
    Finite(static_cast<double>(value), name);
    if (memo != nullptr)
      AppendFloat(out, value, *memo);
    else
      ProgressJson::AppendFloat(out, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, int>) {
    char buffer[16];
    out.append(buffer, static_cast<std::size_t>(IntText(buffer, value) - buffer));
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (rules.EmptyIsNone && value.empty())
      out += "null";
    else
      AppendText(out, value);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (value)
      AppendText(out, *value);
    else
      out += "null";
  } else if constexpr (std::is_same_v<T, brindle::DateTime>) {
    if (memo != nullptr)
      AppendDateTime(out, value, *memo);
    else
      AppendText(out, brindle::DateTimeText::Format(value));
  } else if constexpr (IsSharedPtr<T>::value) {
    if (value)
      StreamValue(out, *value, name, rules, memo);
    else
      out += "null";
  } else if constexpr (KeptRecord<T>) {
    if (memo != nullptr)
      AppendKept(out, value, *memo);
    else
      StreamRecord(out, value, nullptr);
  } else if constexpr (brindle::HasFields<T>) {
    StreamRecord(out, value, memo);
  } else if constexpr (requires { value.begin()->second; }) {  // maps: int keys in decimal
    StreamMap(out, value, name, rules, memo);
  } else if constexpr (requires { value.begin(); }) {  // lists
    out += '[';
    bool first = true;
    for (const auto& item : value) {
      if (!first) out += ',';
      first = false;
      StreamValue(out, item, name, rules, memo);
    }
    out += ']';
  } else {
    static_assert(sizeof(T) == 0, "a stored member of a type the writer does not know");
  }
}

// `"key":` for a map's int key, in one piece: every floor and worker has one.
void AppendIntKey(std::string& out, int key) {
  char text[16];
  text[0] = '"';
  char* end = IntText(text + 1, key);
  *end++ = '"';
  *end++ = ':';
  out.append(text, static_cast<std::size_t>(end - text));  // (pointer, size): no generic replace
}

// One entry of a map: its key, then its value.
template <class K, class V>
void StreamEntry(std::string& out, const K& key, const V& item, const char* name, const FieldRules& rules,
                 ProgressTextMemoState* memo) {
  if constexpr (std::is_same_v<K, int>) {
    AppendIntKey(out, key);
  } else {
    AppendText(out, key);
    out += ':';
  }
  StreamValue(out, item, name, rules, memo);
}

template <class M>
void StreamMap(std::string& out, const M& value, const char* name, const FieldRules& rules, ProgressTextMemoState* memo) {
  out += '{';
  bool first = true;
  for (const auto& [key, item] : value) {
    if (!first) out += ',';
    first = false;
    StreamEntry(out, key, item, name, rules, memo);
  }
  out += '}';
}

// What comes before each member's value: `{"First":`, then `,"Next":`, made once per record type.
template <brindle::HasFields T>
const std::vector<std::string>& MemberOpenings() {
  static const std::vector<std::string> openings = [] {
    std::vector<std::string> list;
    brindle::ForEachField<T>([&](const auto& field) {
      std::string opening(list.empty() ? "{" : ",");
      AppendMemberName(opening, field.Name);
      list.push_back(std::move(opening));
    });
    return list;
  }();
  return openings;
}

template <brindle::HasFields T>
void StreamRecord(std::string& out, const T& value, ProgressTextMemoState* memo) {
  const std::vector<std::string>& openings = MemberOpenings<T>();
  if (openings.empty()) out += '{';
  const std::string* opening = openings.data();
  brindle::ForEachField<T>([&](const auto& field) {
    out += *opening++;
    StreamValue(out, field.Of(value), field.Name, field.Rules, memo);
  });
  out += '}';
}

// --- Reading: missing members and members holding null keep the value they had ---

template <brindle::HasFields T>
void ReadRecord(const Json& j, T& out, const std::string& path, bool keepDates);

template <class T>
void ReadItem(const Json& j, T& out, const std::string& path, bool keepDates) {
  if constexpr (std::is_same_v<T, double>) {
    out = ProgressReader::ToDouble(j, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = ProgressReader::ToString(j, path);
  } else if constexpr (IsSharedPtr<T>::value) {
    auto record = std::make_shared<typename T::element_type>();
    ReadRecord(j, *record, path, keepDates);
    out = std::move(record);
  } else {
    ReadRecord(j, out, path, keepDates);
  }
}

template <class T>
void ReadValue(const ProgressReader& in, const char* name, T& out, const FieldRules& rules) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (rules.EmptyIsNone) {
      std::optional<std::string> text = out.empty() ? std::nullopt : std::optional(out);
      in.Read(name, text);
      out = text.value_or("");
      return;
    }
  }
  if constexpr (requires { in.Read(name, out); }) {
    in.Read(name, out);
  } else {
    const Json* j = in.Find(name);
    if (!j) return;
    const std::string path = in.PathOf(name);
    if constexpr (IsSharedPtr<T>::value || brindle::HasFields<T>) {
      ReadItem(*j, out, path, in.KeepsUnreadableDates());
    } else if constexpr (requires { out.begin()->second; }) {  // maps: every entry must be a record
      ProgressReader map(*j, path);                             // checks that it is an object
      out.clear();
      for (const auto& [key, item] : j->items()) {
        const std::string itemPath = path + "." + key;
        typename T::mapped_type value;
        ReadItem(item, value, itemPath, in.KeepsUnreadableDates());
        if constexpr (std::is_same_v<typename T::key_type, int>)
          out[ProgressReader::KeyToInt(key, itemPath)] = std::move(value);
        else
          out[key] = std::move(value);
      }
    } else {  // lists
      if (!j->is_array()) ProgressReader::Fail(path, "expected an array, found " + ProgressReader::Describe(*j));
      out.clear();
      for (std::size_t i = 0; i < j->size(); ++i) {
        typename T::value_type item;
        ReadItem((*j)[i], item, path + "." + std::to_string(i), in.KeepsUnreadableDates());
        out.push_back(std::move(item));
      }
    }
  }
}

template <brindle::HasFields T>
void ReadRecord(const Json& j, T& out, const std::string& path, bool keepDates) {
  ProgressReader in(j, path, keepDates);
  brindle::ForEachField<T>([&](const auto& field) { ReadValue(in, field.Name, field.Of(out), field.Rules); });
}

}  // namespace

void to_json(Json& j, const StoredPoint& value) { j = WriteRecord(value); }
void to_json(Json& j, const WorkProgression& value) { j = WriteRecord(value); }
void to_json(Json& j, const FloorProgression& value) { j = WriteRecord(value); }
void to_json(Json& j, const ElevatorProgression& value) { j = WriteRecord(value); }
void to_json(Json& j, const CruiseProgression& value) { j = WriteRecord(value); }
void to_json(Json& j, const ShipProgress& value) { j = WriteRecord(value); }
void to_json(Json& j, const CrateProgression& value) { j = WriteRecord(value); }
void to_json(Json& j, const ExpertProgression& value) { j = WriteRecord(value); }
void to_json(Json& j, const PlayerInventory& value) { j = WriteRecord(value); }
void to_json(Json& j, const TutorialProgress& value) { j = WriteRecord(value); }
void to_json(Json& j, const PlayerProgress& value) { j = WriteRecord(value); }

// The stored progress: one unreadable date must not cost the player everything else.
void WriteProgressText(std::string& out, const PlayerProgress& value) { StreamRecord(out, value, nullptr); }

// ---- ProgressTextMemo ----

namespace {

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// A run of text: where it starts (in the last text, or within the run that holds it) and its length.
struct Span {
  std::size_t at = 0;
  std::size_t size = 0;
};

// A number's text as the writer made it, found by the number's bits (0.0 and -0.0 differ).
struct NumberText {
  std::uint64_t bits = 0;
  std::uint32_t size = 0;  // none yet while 0
  char text[28];
};

struct PointText {
  std::array<std::uint32_t, 3> bits{};  // x, y, z as stored
  bool used = false;
  std::string text;
};

struct DateText {
  brindle::DateTime value{};
  bool used = false;
  std::string text;  // quoted
};

// One entry of a floor's WorkProgressions, `"index":{...}` or `"index":null`, and where it and each
// of its members' values lie in the last text.
struct WorkerText {
  int index = 0;
  bool present = false;
  StoredPoint position;
  float cycle = 0.0f;
  double held = 0.0;
  bool whole = false;           // the spans below are in the last text
  Span entry;                   // from the start of its floor's text
  std::array<Span, 3> values;  // from the start of the entry, in the field table's order
  // Found before a floor is patched: the record, and which of its members differ (bit i: values[i]).
  const WorkProgression* record = nullptr;
  unsigned changes = 0;

  bool Same(int i, const WorkProgression* w) const {
    if (index != i || present != (w != nullptr)) return false;
    return w == nullptr ||
           (SameBits(position.x, w->WorkerPosition.x) && SameBits(position.y, w->WorkerPosition.y) &&
            SameBits(position.z, w->WorkerPosition.z) && SameBits(cycle, w->CycleProgression) &&
            SameBits(held, w->CoinsHeld));
  }
  void Take(int i, const WorkProgression* w) {
    index = i;
    present = w != nullptr;
    if (w != nullptr) {
      position = w->WorkerPosition;
      cycle = w->CycleProgression;
      held = w->CoinsHeld;
    }
  }
};

// A floor's (or an elevator's) stored values as its text was made from them, and where that text
// lies in the last text. Workers move and the container's coins change on nearly every save, the
// rest seldom: the members before the coins and those between the coins and the workers are two
// runs of their own. Runs inside the floor are kept from its start, so a floor copied whole only
// moves its own start.
struct FloorText {
  const FloorProgression* record = nullptr;  // the record it was made for, found by its address
  bool elevator = false;
  int inFloor = 0;
  double coins = 0.0;
  std::vector<WorkerText> workers;  // in the record's order
  // `{"RoomName":...,"RoomCategory":...,"CoinsInContainer":`, at the floor's start
  std::optional<std::string> roomName;
  std::string category;
  std::size_t beforeCoins = 0;
  bool beforeCoinsWhole = false;
  // `,"Level":...,"ExpertsInRoom":[...],"WorkProgressions":`
  int level = 0;
  std::vector<std::string> experts;
  Span beforeWorkers;
  bool beforeWorkersWhole = false;
  Span text;
  std::uint64_t used = 0;  // the write that last made the text; 0 while it is being made

  bool SameBeforeCoins(const FloorProgression& f) const {
    return beforeCoinsWhole && roomName == f.RoomName && category == f.RoomCategory;
  }
  bool SameBeforeWorkers(const FloorProgression& f) const {
    return beforeWorkersWhole && level == f.Level && experts == f.ExpertsInRoom;
  }
  // Every member but the coins and the workers is the same (the workers are checked as the floor
  // is patched).
  bool SameBesideWorkers(const FloorProgression& f, const ElevatorProgression* e) const {
    return elevator == (e != nullptr) && (e == nullptr || inFloor == e->InFloor) &&
           workers.size() == f.WorkProgressions.size() && SameBeforeCoins(f) && SameBeforeWorkers(f);
  }
};

// The inventory as its text was made: it changes only when crates or experts do, seldom next to
// the workers' every save, and then mostly one of them: each crate and expert entry is kept with
// the span of its text, from the inventory's start.
struct InventoryText {
  struct Crate {
    bool present = false;
    CrateProgression values;
    Span text;  // none while its size is 0
  };
  struct Expert {
    std::string key;
    bool present = false;
    ExpertProgression values;
    Span text;  // `"key":{...}`; none while its size is 0
  };
  std::vector<Crate> crates;
  std::vector<Expert> experts;
  Span text;
  bool whole = false;  // the spans are in the last text

  static bool SameCrate(const Crate& kept, const CrateProgression* crate) {
    if (kept.present != (crate != nullptr)) return false;
    return crate == nullptr || (kept.values.ArenaIndex == crate->ArenaIndex && kept.values.Rarity == crate->Rarity);
  }
  static bool SameExpert(const Expert& kept, const std::string& key, const ExpertProgression* expert) {
    if (kept.key != key || kept.present != (expert != nullptr)) return false;
    return expert == nullptr ||
           (kept.values.Name == expert->Name && kept.values.Amount == expert->Amount &&
            kept.values.Level == expert->Level && kept.values.AmountToNextLevel == expert->AmountToNextLevel &&
            kept.values.BoostID == expert->BoostID);
  }
  bool Same(const PlayerInventory& inventory) const {
    if (!whole || crates.size() != inventory.Crates.size() || experts.size() != inventory.Experts.size()) return false;
    auto c = crates.begin();
    for (const auto& crate : inventory.Crates)
      if (!SameCrate(*c++, crate.get())) return false;
    auto e = experts.begin();
    for (const auto& [key, expert] : inventory.Experts)
      if (!SameExpert(*e++, key, expert.get())) return false;
    return true;
  }
};

// A record's values as its text was made from them, compared member by member (numbers by their
// bits, as the text tells 0.0 from -0.0).
template <class T>
bool SameValue(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return SameBits(a, b);
  } else if constexpr (std::is_same_v<T, std::vector<double>>) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!SameBits(a[i], b[i])) return false;
    return true;
  } else {
    return a == b;
  }
}

template <brindle::HasFields T>
bool SameFields(const T& a, const T& b) {
  bool same = true;
  brindle::ForEachField<T>([&](const auto& field) { same = same && SameValue(field.Of(a), field.Of(b)); });
  return same;
}

// The cruise of one ship, the n-th written, as its text was made: it changes with an event or some
// happiness, seldom next to the workers' every save.
struct CruiseText {
  CruiseProgression values;
  Span text;
  std::uint64_t used = 0;  // the write that made the text; 0 while it is being made
};

}  // namespace

struct ProgressTextMemoState {
  // The text of the last write that succeeded, which every span above points into, and the one
  // being written (the one before last once it succeeds). Swapped, so neither is copied. The last
  // may be shared with a store that keeps it, so it is never written again: the one being written
  // is a buffer of its own, the one before last again once nobody else holds it.
  std::shared_ptr<std::string> last = std::make_shared<std::string>();
  std::shared_ptr<std::string> next = std::make_shared<std::string>();
  InventoryText inventory;
  std::unordered_map<const FloorProgression*, std::unique_ptr<FloorText>> floors;
  // The floors in the order the last write met them: the same order again needs no lookup.
  std::vector<FloorText*> floorOrder;
  std::size_t floorsWritten = 0;  // by the write under way, and how many of them were new to it
  std::size_t floorsMet = 0;
  std::uint64_t generation = 0;
  std::array<PointText, 256> points{};
  std::array<NumberText, 1024> doubles{};
  std::array<NumberText, 256> floats{};
  std::array<DateText, 16> dates{};
  // The tutorial's text and its steps, one bit each in the field table's order.
  std::string tutorialText;
  unsigned tutorialSteps = 0;
  bool tutorialKnown = false;
  std::string doubleSpill;
  std::string floatSpill;
  std::vector<CruiseText> cruises;  // in the order they are written
  std::size_t cruisesWritten = 0;    // by the write under way

  std::string_view Last(std::size_t at, std::size_t size) const { return std::string_view(*last).substr(at, size); }
  // After a write that threw, what the spans pointed at is gone. The tables of numbers, points and
  // date-times only ever hold whole texts, and stay.
  void Forget() {
    floors.clear();
    floorOrder.clear();
    inventory.whole = false;
    cruises.clear();
  }
};

namespace {

template <std::size_t N>
NumberText& SlotOf(std::array<NumberText, N>& table, std::uint64_t bits) {
  static_assert((N & (N - 1)) == 0);
  return table[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & (N - 1)];
}

// The text `format` makes of a number, from the table when the same bits were written lately. The
// view holds until the table is used again; one too long for a slot is left in `spill`. Most
// numbers were written lately: that look-up is in line, the formatting is not.
template <std::size_t N, class Remember>
[[gnu::always_inline]] inline std::string_view RememberedText(std::array<NumberText, N>& table, std::uint64_t bits,
                                                              std::string& spill, Remember remember) {
  NumberText& slot = SlotOf(table, bits);
  if (slot.size != 0 && slot.bits == bits) [[likely]]
    return {slot.text, slot.size};
  return remember(slot, spill);
}

// What `format` writes, kept in `slot` under `bits` when it fits.
template <class Format>
[[gnu::noinline]] std::string_view Remember(NumberText& slot, std::uint64_t bits, std::string& spill, Format format) {
  spill.clear();
  format(spill);
  if (spill.size() > sizeof slot.text) return spill;  // never for a finite number, but not worth a slot
  std::memcpy(slot.text, spill.data(), spill.size());
  slot.bits = bits;
  slot.size = static_cast<std::uint32_t>(spill.size());
  return {slot.text, slot.size};
}

[[gnu::always_inline]] inline std::string_view DoubleText(double value, ProgressTextMemoState& memo) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  return RememberedText(memo.doubles, bits, memo.doubleSpill, [value, bits](NumberText& slot, std::string& spill) {
    return Remember(slot, bits, spill, [value](std::string& text) { ProgressJson::AppendNumber(text, value); });
  });
}

[[gnu::always_inline]] inline std::string_view FloatText(float value, ProgressTextMemoState& memo) {
  const std::uint64_t bits = std::bit_cast<std::uint32_t>(value);
  return RememberedText(memo.floats, bits, memo.floatSpill, [value, bits](NumberText& slot, std::string& spill) {
    return Remember(slot, bits, spill, [value](std::string& text) { ProgressJson::AppendFloat(text, value); });
  });
}

void AppendDouble(std::string& out, double value, ProgressTextMemoState& memo) { out += DoubleText(value, memo); }

void AppendFloat(std::string& out, float value, ProgressTextMemoState& memo) { out += FloatText(value, memo); }

void AppendDateTime(std::string& out, brindle::DateTime value, ProgressTextMemoState& memo) {
  // Only moments the text form holds: one outside is written with an error line every time.
  static const brindle::DateTime earliest = brindle::DateTimeText::Earliest();
  static const brindle::DateTime latest = brindle::DateTimeText::Latest();
  if (value < earliest || value > latest) {
    AppendText(out, brindle::DateTimeText::Format(value));
    return;
  }
  const auto count = static_cast<std::uint64_t>(value.time_since_epoch().count());
  DateText& slot = memo.dates[static_cast<std::size_t>((count * 0x9E3779B97F4A7C15ull) >> 60)];
  if (!slot.used || slot.value != value) {
    slot.used = false;
    slot.text.clear();
    AppendText(slot.text, brindle::DateTimeText::Format(value));
    slot.value = value;
    slot.used = true;
  }
  out += slot.text;
}

const std::string& PointTextOf(const StoredPoint& point, ProgressTextMemoState& memo) {
  const std::array<std::uint32_t, 3> bits{std::bit_cast<std::uint32_t>(point.x), std::bit_cast<std::uint32_t>(point.y),
                                          std::bit_cast<std::uint32_t>(point.z)};
  const std::size_t slot = (bits[0] * 0x9E3779B1u ^ bits[1] * 0x85EBCA77u ^ bits[2] * 0xC2B2AE3Du) % memo.points.size();
  PointText& entry = memo.points[slot];
  if (!entry.used || entry.bits != bits) {
    entry.used = false;  // a write that throws leaves no text behind
    entry.text.clear();
    StreamRecord(entry.text, point, &memo);
    entry.bits = bits;
    entry.used = true;
  }
  return entry.text;
}

void AppendKept(std::string& out, const StoredPoint& point, ProgressTextMemoState& memo) {
  out += PointTextOf(point, memo);
}

// One entry of WorkProgressions, `"index":{...}`, put together in one piece: thousands are written
// a day. In a worker whose last entry had values, only the members whose values changed are
// written, between the runs of that entry around them; otherwise every member comes from the
// tables, mostly already holding them. `floorStart` is where the floor's text starts in `out`,
// `was` where the worker's last entry starts in the last text.
void AppendWorkerEntry(std::string& out, int index, const WorkProgression* work, WorkerText& worker,
                       std::size_t floorStart, std::size_t was, ProgressTextMemoState& memo) {
  const std::size_t start = out.size();
  const bool spliced = worker.whole && worker.present && work != nullptr && worker.index == index;
  worker.whole = false;
  if (!spliced) AppendIntKey(out, index);
  if (work == nullptr) {
    out += "null";
    worker.Take(index, nullptr);
    worker.entry = {start - floorStart, out.size() - start};
    worker.whole = true;
    return;
  }
  // Member by member as the table lists them, each checked as the writer checks it.
  static_assert(std::tuple_size_v<decltype(FieldsOf(static_cast<const WorkProgression*>(nullptr)))> == 3);
  std::array<std::string_view, 3> values;
  std::array<bool, 3> changed{};
  std::size_t at = 0;
  brindle::ForEachField<WorkProgression>([&](const auto& field) {
    const auto& value = field.Of(*work);
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_same_v<T, StoredPoint>) {
      if (!spliced || !SameBits(value.x, worker.position.x) || !SameBits(value.y, worker.position.y) ||
          !SameBits(value.z, worker.position.z)) {
        values[at] = PointTextOf(value, memo);
        changed[at] = true;
      }
    } else if constexpr (std::is_same_v<T, float>) {
      if (!spliced || !SameBits(value, worker.cycle)) {
        Finite(static_cast<double>(value), field.Name);
        values[at] = FloatText(value, memo);
        changed[at] = true;
      }
    } else if constexpr (std::is_same_v<T, double>) {
      if (!spliced || !SameBits(value, worker.held)) {
        Finite(value, field.Name);
        values[at] = DoubleText(value, memo);
        changed[at] = true;
      }
    } else {
      static_assert(sizeof(T) == 0, "a worker member the entry writer does not know");
    }
    ++at;
  });
  if (spliced) {
    // The key, the member names and the unchanged values as the last entry holds them.
    const std::string_view last = memo.Last(was, worker.entry.size);
    std::size_t from = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      Span& kept = worker.values[i];
      if (!changed[i]) {
        kept.at = out.size() - start + (kept.at - from);  // moves with the run that holds it
        continue;
      }
      out += last.substr(from, kept.at - from);
      from = kept.at + kept.size;
      kept = {out.size() - start, values[i].size()};
      out += values[i];
    }
    out += last.substr(from);
  } else {
    const std::vector<std::string>& openings = MemberOpenings<WorkProgression>();
    std::size_t size = 1;
    for (std::size_t i = 0; i < values.size(); ++i) size += openings[i].size() + values[i].size();
    const std::size_t valuesStart = out.size();
    out.resize(valuesStart + size);
    char* const base = out.data() + start;
    char* to = out.data() + valuesStart;
    for (std::size_t i = 0; i < values.size(); ++i) {
      std::memcpy(to, openings[i].data(), openings[i].size());
      to += openings[i].size();
      std::memcpy(to, values[i].data(), values[i].size());
      worker.values[i] = {static_cast<std::size_t>(to - base), values[i].size()};
      to += values[i].size();
    }
    *to = '}';
  }
  worker.Take(index, work);
  worker.entry = {start - floorStart, out.size() - start};
  worker.whole = true;
}

void AppendKept(std::string& out, const PlayerInventory& inventory, ProgressTextMemoState& memo) {
  InventoryText& kept = memo.inventory;
  const std::size_t start = out.size();
  if (kept.Same(inventory)) {
    out += memo.Last(kept.text.at, kept.text.size);
    kept.text = {start, out.size() - start};
    return;
  }
  // Entry by entry: one that is the same in the same place is copied, any other written.
  const bool spans = kept.whole;
  const std::size_t was = kept.text.at;
  kept.whole = false;
  if (kept.crates.size() > inventory.Crates.size()) kept.crates.resize(inventory.Crates.size());
  if (kept.experts.size() > inventory.Experts.size()) kept.experts.resize(inventory.Experts.size());
  const std::string* opening = MemberOpenings<PlayerInventory>().data();
  brindle::ForEachField<PlayerInventory>([&](const auto& field) {
    out += *opening++;
    const auto& value = field.Of(inventory);
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_same_v<T, std::vector<std::shared_ptr<CrateProgression>>>) {
      out += '[';
      std::size_t at = 0;
      for (const auto& crate : value) {
        if (at > 0) out += ',';
        if (at == kept.crates.size()) kept.crates.emplace_back();
        InventoryText::Crate& entry = kept.crates[at++];
        const std::size_t from = out.size();
        if (spans && entry.text.size != 0 && InventoryText::SameCrate(entry, crate.get())) {
          out += memo.Last(was + entry.text.at, entry.text.size);
        } else {
          entry.text.size = 0;
          StreamValue(out, crate, field.Name, field.Rules, &memo);
          entry.present = crate != nullptr;
          entry.values = crate ? *crate : CrateProgression{};
        }
        entry.text = {from - start, out.size() - from};
      }
      out += ']';
    } else if constexpr (std::is_same_v<T, PlayerInventory::ExpertMap>) {
      out += '{';
      std::size_t at = 0;
      for (const auto& [key, expert] : value) {
        if (at > 0) out += ',';
        if (at == kept.experts.size()) kept.experts.emplace_back();
        InventoryText::Expert& entry = kept.experts[at++];
        const std::size_t from = out.size();
        if (spans && entry.text.size != 0 && InventoryText::SameExpert(entry, key, expert.get())) {
          out += memo.Last(was + entry.text.at, entry.text.size);
        } else {
          entry.text.size = 0;
          StreamEntry(out, key, expert, field.Name, field.Rules, &memo);
          entry.key = key;
          entry.present = expert != nullptr;
          if (expert) entry.values = *expert;
        }
        entry.text = {from - start, out.size() - from};
      }
      out += '}';
    } else {
      static_assert(sizeof(T) == 0, "an inventory member the entry writer does not know");
    }
  });
  out += '}';
  kept.whole = true;
  kept.text = {start, out.size() - start};
}

// The tutorial's text follows from its steps alone, and they seldom change: kept apart from the
// last text, like the numbers, it is written again only for other steps.
void AppendKept(std::string& out, const TutorialProgress& tutorial, ProgressTextMemoState& memo) {
  unsigned steps = 0;
  unsigned at = 0;
  brindle::ForEachField<TutorialProgress>([&](const auto& field) {
    static_assert(std::is_same_v<std::decay_t<decltype(field.Of(tutorial))>, bool>,
                  "a tutorial step that is not a flag");
    steps |= (field.Of(tutorial) ? 1u : 0u) << at++;
  });
  if (!memo.tutorialKnown || memo.tutorialSteps != steps) {
    memo.tutorialKnown = false;
    memo.tutorialText.clear();
    StreamRecord(memo.tutorialText, tutorial, nullptr);
    memo.tutorialSteps = steps;
    memo.tutorialKnown = true;
  }
  out += memo.tutorialText;
}

void AppendKept(std::string& out, const CruiseProgression& cruise, ProgressTextMemoState& memo) {
  // A due time outside the text form is written with an error line every time, so never copied.
  static const brindle::DateTime earliest = brindle::DateTimeText::Earliest();
  static const brindle::DateTime latest = brindle::DateTimeText::Latest();
  if (memo.cruisesWritten == memo.cruises.size()) memo.cruises.emplace_back();
  CruiseText& kept = memo.cruises[memo.cruisesWritten++];
  const std::size_t start = out.size();
  if (kept.used != 0 && kept.used + 1 == memo.generation && cruise.DueTime >= earliest && cruise.DueTime <= latest &&
      SameFields(kept.values, cruise)) {
    out += memo.Last(kept.text.at, kept.text.size);
  } else {
    kept.used = 0;
    StreamRecord(out, cruise, &memo);
    kept.values = cruise;
  }
  kept.text = {start, out.size() - start};
  kept.used = memo.generation;
}

// Inside a floor that changed: a worker whose values are those the last write made its text from
// (the same place in the same order) is copied; any other is written and remembered in its place.
// `floorStart` is where the floor starts in `out`, `floorWas` where it started in the last text.
void AppendWorkers(std::string& out, const WorkerMap& workers, FloorText& floor, std::size_t floorStart,
                   std::size_t floorWas, ProgressTextMemoState& memo) {
  std::vector<WorkerText>& remembered = floor.workers;
  if (remembered.size() > workers.size()) remembered.resize(workers.size());
  out += '{';
  std::size_t at = 0;
  for (const auto& [index, work] : workers) {
    if (at > 0) out += ',';
    if (at == remembered.size()) remembered.emplace_back();
    WorkerText& worker = remembered[at++];
    const std::size_t was = floorWas + worker.entry.at;
    if (worker.whole && worker.Same(index, work.get())) {
      const std::size_t start = out.size();
      out += memo.Last(was, worker.entry.size);
      worker.entry.at = start - floorStart;
    } else {
      AppendWorkerEntry(out, index, work.get(), worker, floorStart, was, memo);
    }
  }
  out += '}';
}

// A floor whose members beside the coins and the workers' values are those of the last write, with
// the same workers present in the same order, is its last text with each value that changed
// written in its place, in text order: each change costs one copy of the run before it and its own
// text, and spans after it move by what the texts' lengths differ. From the first change on, the
// text is written straight into room made once for the floor (grown should a text not fit), then
// cut to what was written; a floor without a change is one copy. False, leaving everything as it
// was, when the workers are not the same ones.
bool PatchFloor(std::string& out, const FloorProgression& floor, FloorText& entry, ProgressTextMemoState& memo) {
  // First the workers, in one walk of the record: what each one's members changed.
  bool any = !SameBits(floor.CoinsInContainer, entry.coins);
  auto check = entry.workers.begin();
  for (const auto& [index, work] : floor.WorkProgressions) {
    WorkerText& worker = *check++;
    if (!worker.whole || worker.index != index || worker.present != (work != nullptr)) return false;
    worker.record = work.get();
    if (work == nullptr) continue;
    const StoredPoint& position = work->WorkerPosition;
    worker.changes = (!SameBits(position.x, worker.position.x) || !SameBits(position.y, worker.position.y) ||
                              !SameBits(position.z, worker.position.z)
                          ? 1u
                          : 0u) |
                     (!SameBits(work->CycleProgression, worker.cycle) ? 2u : 0u) |
                     (!SameBits(work->CoinsHeld, worker.held) ? 4u : 0u);
    any = any || worker.changes != 0;
  }
  const std::size_t start = out.size();
  const char* const last = memo.last->data() + entry.text.at;
  const std::size_t lastSize = entry.text.size;
  entry.used = memo.generation;
  entry.text.at = start;
  if (!any) {
    out.append(last, lastSize);
    return true;
  }
  entry.used = 0;
  char* to = out.data() + start;  // no room beyond the text until the first change
  char* end = to;
  std::size_t from = 0;           // the first byte of the last floor text not copied yet
  std::ptrdiff_t shift = 0;       // where a byte of the last text lies now, less where it lay
  // The value whose last text lies at `at` (from the floor's start), `size` long, is now `text`.
  // Inlined, so that where the text goes stays in registers through the floor.
  const auto put = [&](std::size_t at, std::size_t& size, std::string_view text) __attribute__((always_inline)) {
    const std::size_t gap = at - from;
    if (static_cast<std::size_t>(end - to) < gap + text.size()) {
      const std::size_t written = static_cast<std::size_t>(to - out.data());
      out.resize(written + gap + text.size() + (lastSize - at) + 32 + 64 * floor.WorkProgressions.size());
      to = out.data() + written;
      end = out.data() + out.size();
    }
    std::memcpy(to, last + from, gap);
    to += gap;
    std::memcpy(to, text.data(), text.size());
    to += text.size();
    from = at + size;
    shift += static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(size);
    size = text.size();
  };
  const auto moved = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + shift); };

  if (!SameBits(floor.CoinsInContainer, entry.coins)) {
    Finite(floor.CoinsInContainer, "CoinsInContainer");
    std::size_t size = entry.beforeWorkers.at - entry.beforeCoins;
    put(entry.beforeCoins, size, DoubleText(floor.CoinsInContainer, memo));
    entry.beforeWorkers.at = moved(entry.beforeWorkers.at);
  }
  for (WorkerText& worker : entry.workers) {
    const std::size_t was = worker.entry.at;
    worker.entry.at = moved(was);
    const WorkProgression* work = worker.record;
    if (work == nullptr || worker.changes == 0) continue;  // the entry only moves, its members with it
    const std::ptrdiff_t before = shift;
    // Each member's span, from the entry's start, moves by what the members before it in the entry
    // grew; its last text lies at `was` plus its old start.
    const auto member = [&](std::size_t i, auto text) {
      Span& span = worker.values[i];
      const std::ptrdiff_t grown = shift - before;
      if ((worker.changes >> i) & 1u) put(was + span.at, span.size, text());
      span.at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(span.at) + grown);
    };
    member(0, [&] { return std::string_view(PointTextOf(work->WorkerPosition, memo)); });
    member(1, [&] {
      Finite(static_cast<double>(work->CycleProgression), "CycleProgression");
      return FloatText(work->CycleProgression, memo);
    });
    member(2, [&] {
      Finite(work->CoinsHeld, "CoinsHeld");
      return DoubleText(work->CoinsHeld, memo);
    });
    worker.entry.size = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(worker.entry.size) + shift - before);
    worker.Take(worker.index, work);
  }
  std::size_t none = 0;
  put(lastSize, none, std::string_view(last + lastSize, 0));  // the run after the last change, then nothing
  out.resize(static_cast<std::size_t>(to - out.data()));
  entry.text = {start, out.size() - start};
  entry.coins = floor.CoinsInContainer;
  entry.used = memo.generation;
  return true;
}

// A floor the same as at the last write is copied whole; in one that changed, each run of members
// that is the same is copied, the coins written, and each worker as above. The field table holds
// one double (the coins), before the workers.
template <class F>
void AppendKept(std::string& out, const F& floor, ProgressTextMemoState& memo) {
  const ElevatorProgression* elevator = nullptr;
  if constexpr (std::is_same_v<F, ElevatorProgression>) elevator = &floor;
  const std::size_t order = memo.floorsWritten++;
  FloorText* found = order < memo.floorOrder.size() ? memo.floorOrder[order] : nullptr;
  if (found == nullptr || found->record != &floor) {
    auto& slot = memo.floors[&floor];
    if (!slot) slot = std::make_unique<FloorText>();
    slot->record = &floor;
    found = slot.get();
    if (order < memo.floorOrder.size())
      memo.floorOrder[order] = found;
    else
      memo.floorOrder.push_back(found);
  }
  FloorText& entry = *found;
  const std::size_t start = out.size();
  if (entry.used == memo.generation) {
    // The same record twice in one progress: its runs now point into this text, not the last.
    StreamRecord(out, floor, nullptr);
    return;
  }
  ++memo.floorsMet;
  if (entry.used != 0 && entry.SameBesideWorkers(floor, elevator) && PatchFloor(out, floor, entry, memo)) return;
  entry.used = 0;
  const std::size_t was = entry.text.at;
  const bool sameBeforeCoins = entry.SameBeforeCoins(floor);
  const bool sameBeforeWorkers = entry.SameBeforeWorkers(floor);
  entry.beforeCoinsWhole = false;
  entry.beforeWorkersWhole = false;
  std::size_t runStart = start;
  if (sameBeforeCoins) out += memo.Last(was, entry.beforeCoins);
  enum { BeforeCoins, BeforeWorkers, AfterWorkers } part = BeforeCoins;
  const std::string* opening = MemberOpenings<F>().data();
  brindle::ForEachField<F>([&](const auto& field) {
    using T = std::decay_t<decltype(field.Of(floor))>;
    if constexpr (std::is_same_v<T, double>) {
      if (!sameBeforeCoins) {
        out += *opening;
        entry.roomName = floor.RoomName;
        entry.category = floor.RoomCategory;
      }
      entry.beforeCoins = out.size() - start;
      StreamValue(out, field.Of(floor), field.Name, field.Rules, &memo);
      part = BeforeWorkers;
      runStart = out.size();
      if (sameBeforeWorkers) out += memo.Last(was + entry.beforeWorkers.at, entry.beforeWorkers.size);
    } else if constexpr (std::is_same_v<T, WorkerMap>) {
      if (!sameBeforeWorkers) {
        out += *opening;
        entry.level = floor.Level;
        entry.experts = floor.ExpertsInRoom;
      }
      entry.beforeWorkers = {runStart - start, out.size() - runStart};
      part = AfterWorkers;
      AppendWorkers(out, field.Of(floor), entry, start, was, memo);
    } else if (part == AfterWorkers || (part == BeforeCoins && !sameBeforeCoins) ||
               (part == BeforeWorkers && !sameBeforeWorkers)) {
      out += *opening;
      StreamValue(out, field.Of(floor), field.Name, field.Rules, &memo);
    }
    ++opening;
  });
  out += '}';
  entry.beforeCoinsWhole = true;
  entry.beforeWorkersWhole = true;
  entry.text = {start, out.size() - start};
  entry.elevator = elevator != nullptr;
  entry.inFloor = elevator != nullptr ? elevator->InFloor : 0;
  entry.coins = floor.CoinsInContainer;
  entry.used = memo.generation;
}

}  // namespace

ProgressTextMemo::ProgressTextMemo() : state_(std::make_unique<ProgressTextMemoState>()) {}
ProgressTextMemo::~ProgressTextMemo() = default;

const std::string& ProgressTextMemo::Write(const PlayerProgress& value) {
  ProgressTextMemoState& state = *state_;
  if (state.next.use_count() != 1) {
    state.next = std::make_shared<std::string>();
    state.next->reserve(state.last->size());
  }
  state.next->clear();
  ++state.generation;
  state.cruisesWritten = 0;
  state.floorsWritten = 0;
  state.floorsMet = 0;
  try {
    StreamRecord(*state.next, value, &state);
  } catch (...) {
    state.Forget();
    throw;
  }
  state.last.swap(state.next);
  // Every floor remembered was met again unless fewer were: only then is there one to forget.
  if (state.floorsMet != state.floors.size()) {
    std::erase_if(state.floors, [&state](const auto& entry) { return entry.second->used != state.generation; });
    state.floorOrder.clear();
  } else if (state.floorOrder.size() > state.floorsWritten) {
    state.floorOrder.resize(state.floorsWritten);
  }
  return *state.last;
}

const std::string& ProgressTextMemo::Text() const { return *state_->last; }

std::shared_ptr<const std::string> ProgressTextMemo::SharedText() const { return state_->last; }

bool ProgressTextMemo::Changed() const { return *state_->last != *state_->next; }

std::size_t ProgressTextMemo::Floors() const { return state_->floors.size(); }

void from_json(const Json& j, PlayerProgress& value) { ReadRecord(j, value, "", true); }

void ReadProgressStrictly(const Json& j, PlayerProgress& value) { ReadRecord(j, value, "", false); }

}  // namespace lido
