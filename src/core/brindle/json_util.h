// The one shared JSON reader and writer of stored values: compact text, members in the record's own order.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/brindle/console.h"

namespace brindle {

namespace detail {

// A readable name of T for log lines ("lido::PlayerProgress"); C++ has no run-time type names to print.
template <class T>
std::string TypeName() {
  std::string_view pretty = __PRETTY_FUNCTION__;
  const auto start = pretty.find("T = ");
  if (start == std::string_view::npos) return "object";
  pretty.remove_prefix(start + 4);
  return std::string(pretty.substr(0, pretty.find_first_of(";]")));
}

}  // namespace detail

// What a text from outside the program may hold. The nesting limit is checked before any tree is
// built, so a hostile text can never exhaust the stack; the size limit keeps one text from
// exhausting memory.
struct JsonLimits {
  std::size_t MaxDepth = 64;
  std::size_t MaxBytes = std::size_t{16} << 20;
  // How a refusal spells an array element in its path: "List.2" or "List[2]".
  bool BracketIndices = false;
};

// A text beyond the limits, or an object naming one member twice.
class JsonLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

// Throws JsonLimitError when the text is too long or nests deeper than allowed.
void CheckJsonLimits(std::string_view text, const JsonLimits& limits);

// Refuses a member named twice in one object, naming where ("Ships.0.Floors: duplicate member '2'").
class DuplicateMemberCheck {
 public:
  enum class Event { ObjectStart, ObjectEnd, ArrayStart, ArrayEnd, Key, Value };
  explicit DuplicateMemberCheck(bool bracketIndices) : brackets_(bracketIndices) {}
  void On(Event event, const std::string* key);

 private:
  struct Frame {
    bool object = false;
    std::unordered_set<std::string> keys;  // objects: the members seen so far
    std::string key;                       // objects: the member being read
    long index = -1;                       // arrays: the element being read
  };
  // The path of the outermost `frames` frames.
  std::string Path(std::size_t frames) const;
  std::vector<Frame> frames_;
  bool brackets_;
};

}  // namespace detail

// Records plug in through nlohmann's to_json/from_json found by argument-dependent lookup. Records that
// define them for nlohmann::ordered_json (or generically) keep their member order in the text; records
// that only know nlohmann::json are written with their members sorted by name.
class JsonUtil {
 public:
  using Json = nlohmann::ordered_json;

  // The one reader of JSON texts that come from outside the program (stored progress, imports,
  // configuration, script lines, settings). Throws JsonLimitError beyond the limits or on a
  // duplicate member, and the library's parse_error on a syntax error.
  template <class J = Json>
  static J ParseBounded(std::string_view text, const JsonLimits& limits = {}) {
    detail::CheckJsonLimits(text, limits);
    detail::DuplicateMemberCheck duplicates(limits.BracketIndices);
    using E = detail::DuplicateMemberCheck::Event;
    typename J::parser_callback_t callback = [&duplicates](int, typename J::parse_event_t event, J& parsed) {
      using P = typename J::parse_event_t;
      switch (event) {
        case P::object_start: duplicates.On(E::ObjectStart, nullptr); break;
        case P::object_end: duplicates.On(E::ObjectEnd, nullptr); break;
        case P::array_start: duplicates.On(E::ArrayStart, nullptr); break;
        case P::array_end: duplicates.On(E::ArrayEnd, nullptr); break;
        case P::key: duplicates.On(E::Key, &parsed.template get_ref<const typename J::string_t&>()); break;
        case P::value: duplicates.On(E::Value, nullptr); break;
      }
      return true;
    };
    return J::parse(text, callback);
  }

  // The JSON text of value; on failure logs "{object}\n\n{message}\n{stack}" and returns none.
  // The stack part is empty: there is no portable stack trace to print.
  template <class T>
  static std::optional<std::string> Serialize(const T& value) {
    try {
      if constexpr (std::is_constructible_v<Json, const T&>) {
        return Json(value).dump();
      } else {
        return nlohmann::json(value).dump();
      }
    } catch (const std::exception& e) {
      Debug::LogError(SerializeErrorLine(detail::TypeName<T>(), e.what()));
      return std::nullopt;
    }
  }

  // The value read from text; on failure logs "{text}\n\n{failure}" and returns none.
  // The text "null" yields none without a failure.
  template <class T>
  static std::optional<T> Deserialize(std::string_view text) {
    try {
      if constexpr (requires(const Json& j) { j.template get<T>(); }) {
        return ReadAs<T, Json>(text);
      } else {
        return ReadAs<T, nlohmann::json>(text);
      }
    } catch (const std::exception& e) {
      Debug::LogError(DeserializeErrorLine(text, e.what()));
      return std::nullopt;
    }
  }

  // Fills an existing object from text through its from_json; which members a partial text leaves alone
  // is up to that from_json. Failures propagate to the caller.
  template <class T>
  static void PopulateObject(std::string_view text, T& target) {
    if constexpr (requires(const Json& j, T& t) { j.get_to(t); }) {
      ParseBounded<Json>(text).get_to(target);
    } else {
      ParseBounded<nlohmann::json>(text).get_to(target);
    }
  }

  // True when the trimmed text is braced as an object or an array and parses.
  static bool IsValidJson(std::string_view text);

  static std::string SerializeErrorLine(std::string_view object, std::string_view message);
  static std::string DeserializeErrorLine(std::string_view text, std::string_view failure);

 private:
  template <class T, class J>
  static std::optional<T> ReadAs(std::string_view text) {
    const J parsed = ParseBounded<J>(text);
    if (parsed.is_null()) return std::nullopt;
    return parsed.template get<T>();
  }
};

}  // namespace brindle
