// The one shared JSON reader and writer of stored values: compact text, members in the record's own order.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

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

// Records plug in through nlohmann's to_json/from_json found by argument-dependent lookup. Records that
// define them for nlohmann::ordered_json (or generically) keep their member order in the text; records
// that only know nlohmann::json are written with their members sorted by name.
class JsonUtil {
 public:
  using Json = nlohmann::ordered_json;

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
      Json::parse(text).get_to(target);
    } else {
      nlohmann::json::parse(text).get_to(target);
    }
  }

  // True when the trimmed text is braced as an object or an array and parses.
  static bool IsValidJson(std::string_view text);

  static std::string SerializeErrorLine(std::string_view object, std::string_view message);
  static std::string DeserializeErrorLine(std::string_view text, std::string_view failure);

 private:
  template <class T, class J>
  static std::optional<T> ReadAs(std::string_view text) {
    const J parsed = J::parse(text);
    if (parsed.is_null()) return std::nullopt;
    return parsed.template get<T>();
  }
};

}  // namespace brindle
