// Converts local date-times to and from the stored text form "yyyy-MM-ddTHH:mm:ss.fffZ".
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/brindle/date_time.h"

namespace brindle {

// The trailing "Z" is a literal letter: the fields are the device's local time, not UTC.
class DateTimeText {
 public:
  static constexpr std::string_view Pattern = "yyyy-MM-ddTHH:mm:ss.fffZ";
  // The first and last moments the text form holds (years 0000 to 9999).
  static DateTime Earliest();
  static DateTime Latest();
  // A value outside them is written as the nearer one, with an error line.
  static std::string Format(DateTime value);
  // None when the text does not follow the pattern or names no real date or time of day.
  static std::optional<DateTime> Parse(std::string_view text);
};

}  // namespace brindle

// Date-times inside JSON records use the same text form.
template <>
struct nlohmann::adl_serializer<brindle::DateTime> {
  template <class BasicJson>
  static void to_json(BasicJson& j, const brindle::DateTime& value) {
    j = brindle::DateTimeText::Format(value);
  }
  template <class BasicJson>
  static void from_json(const BasicJson& j, brindle::DateTime& value) {
    const auto& text = j.template get_ref<const typename BasicJson::string_t&>();
    auto parsed = brindle::DateTimeText::Parse(text);
    if (!parsed) throw std::invalid_argument("not a date-time of the form yyyy-MM-ddTHH:mm:ss.fffZ: '" + text + "'");
    value = *parsed;
  }
};
