#include "game/progression/progress_serialization.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <functional>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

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
double Finite(double value, const char* member) {
  if (!std::isfinite(value)) throw std::domain_error(std::string(member) + ": not a finite number");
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
  out += '"';
  out += name;
  out.append("\":", 2);
}

template <brindle::HasFields T>
void StreamRecord(std::string& out, const T& value, ProgressTextMemo* memo);

template <class T>
void StreamValue(std::string& out, const T& value, const char* name, const FieldRules& rules, ProgressTextMemo* memo) {
  if constexpr (std::is_same_v<T, double>) {
    ProgressJson::AppendNumber(out, Finite(value, name));
  } else if constexpr (std::is_same_v<T, float>) {
    ProgressJson::AppendFloat(out, static_cast<float>(Finite(static_cast<double>(value), name)));
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, int>) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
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
    AppendText(out, brindle::DateTimeText::Format(value));
  } else if constexpr (IsSharedPtr<T>::value) {
    if (value)
      StreamValue(out, *value, name, rules, memo);
    else
      out += "null";
  } else if constexpr (std::is_same_v<T, FloorProgression>) {
    if (memo != nullptr)
      memo->AppendFloor(out, value, [&](std::string& text) { StreamRecord(text, value, memo); });
    else
      StreamRecord(out, value, nullptr);
  } else if constexpr (std::is_same_v<T, StoredPoint>) {
    if (memo != nullptr)
      memo->AppendPoint(out, value, [&](std::string& text) { StreamRecord(text, value, nullptr); });
    else
      StreamRecord(out, value, nullptr);
  } else if constexpr (brindle::HasFields<T>) {
    StreamRecord(out, value, memo);
  } else if constexpr (requires { value.begin()->second; }) {  // maps: int keys in decimal
    out += '{';
    bool first = true;
    for (const auto& [key, item] : value) {
      if (!first) out += ',';
      first = false;
      if constexpr (std::is_same_v<std::decay_t<decltype(key)>, int>) {
        out += '"';
        StreamValue(out, key, name, rules, memo);
        out += '"';
      } else {
        AppendText(out, key);
      }
      out += ':';
      StreamValue(out, item, name, rules, memo);
    }
    out += '}';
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

template <brindle::HasFields T>
void StreamRecord(std::string& out, const T& value, ProgressTextMemo* memo) {
  out += '{';
  bool first = true;
  brindle::ForEachField<T>([&](const auto& field) {
    if (!first) out += ',';
    first = false;
    AppendMemberName(out, field.Name);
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

void WriteProgressText(std::string& out, const PlayerProgress& value, ProgressTextMemo& memo) {
  ++memo.generation_;
  StreamRecord(out, value, &memo);
  std::erase_if(memo.floors_, [&memo](const auto& entry) { return entry.second->used != memo.generation_; });
}

// ---- ProgressTextMemo ----

namespace {

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

// A floor's stored values as its text was made from them; numbers compare by their bits, since
// 0.0 and -0.0 are written differently.
struct ProgressTextMemo::Floor {
  struct Worker {
    int index = 0;
    bool present = false;
    WorkProgression values;
  };
  std::optional<std::string> roomName;
  std::string category;
  double coins = 0.0;
  int level = 0;
  std::vector<std::string> experts;
  std::vector<Worker> workers;
  std::string text;
  std::uint64_t used = 0;

  bool Same(const FloorProgression& f) const {
    if (!SameBits(coins, f.CoinsInContainer) || level != f.Level || workers.size() != f.WorkProgressions.size() ||
        roomName != f.RoomName || category != f.RoomCategory || experts != f.ExpertsInRoom)
      return false;
    auto w = workers.begin();
    for (const auto& [index, work] : f.WorkProgressions) {
      if (w->index != index || w->present != (work != nullptr)) return false;
      if (work) {
        const WorkProgression& v = w->values;
        if (!SameBits(v.WorkerPosition.x, work->WorkerPosition.x) ||
            !SameBits(v.WorkerPosition.y, work->WorkerPosition.y) ||
            !SameBits(v.WorkerPosition.z, work->WorkerPosition.z) ||
            !SameBits(v.CycleProgression, work->CycleProgression) || !SameBits(v.CoinsHeld, work->CoinsHeld))
          return false;
      }
      ++w;
    }
    return true;
  }

  void Take(const FloorProgression& f) {
    roomName = f.RoomName;
    category = f.RoomCategory;
    coins = f.CoinsInContainer;
    level = f.Level;
    experts = f.ExpertsInRoom;
    workers.clear();
    for (const auto& [index, work] : f.WorkProgressions) {
      Worker& w = workers.emplace_back();
      w.index = index;
      w.present = work != nullptr;
      if (work) {
        w.values.WorkerPosition = work->WorkerPosition;
        w.values.CycleProgression = work->CycleProgression;
        w.values.CoinsHeld = work->CoinsHeld;
      }
    }
  }
};

ProgressTextMemo::ProgressTextMemo() = default;
ProgressTextMemo::~ProgressTextMemo() = default;

std::size_t ProgressTextMemo::Floors() const { return floors_.size(); }

void ProgressTextMemo::AppendPoint(std::string& out, const StoredPoint& point,
                                   const std::function<void(std::string&)>& write) {
  const std::array<std::uint32_t, 3> bits{std::bit_cast<std::uint32_t>(point.x), std::bit_cast<std::uint32_t>(point.y),
                                          std::bit_cast<std::uint32_t>(point.z)};
  const std::size_t slot = (bits[0] * 0x9E3779B1u ^ bits[1] * 0x85EBCA77u ^ bits[2] * 0xC2B2AE3Du) % points_.size();
  Point& entry = points_[slot];
  if (!entry.used || entry.bits != bits) {
    entry.used = false;  // a write that throws leaves no text behind
    entry.text.clear();
    write(entry.text);
    entry.bits = bits;
    entry.used = true;
  }
  out += entry.text;
}

void ProgressTextMemo::AppendFloor(std::string& out, const FloorProgression& floor,
                                   const std::function<void(std::string&)>& write) {
  auto& slot = floors_[&floor];
  if (!slot) slot = std::make_unique<Floor>();
  Floor& entry = *slot;
  if (entry.used == 0 || !entry.Same(floor)) {
    entry.used = 0;  // a write that throws leaves no text behind
    entry.text.clear();
    write(entry.text);
    entry.Take(floor);
  }
  entry.used = generation_;
  out += entry.text;
}

void from_json(const Json& j, PlayerProgress& value) { ReadRecord(j, value, "", true); }

void ReadProgressStrictly(const Json& j, PlayerProgress& value) { ReadRecord(j, value, "", false); }

}  // namespace lido
