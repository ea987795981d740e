/*
 * Turns numbers and JSON values into the stored text and reads members back with strict type
 * checks. Dump walks a value recursively and sends floating-point numbers through AppendNumber,
 * which writes them plainly or rearranges the scientific digits of to_chars. For reading, a
 * ProgressReader wraps one object, finds a member and converts it, and a mismatch throws an error
 * that starts with the member's path. An absent member leaves the caller's variable untouched, so
 * defaults must be in place before reading.
 */
#include "game/progression/progress_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "core/brindle/console.h"
#include "core/brindle/date_time_text.h"

namespace lido {

namespace {

void AppendNumber(std::string& out, double value) { ProgressJson::AppendNumber(out, value); }

void AppendString(std::string& out, const std::string& text) {
  out += ProgressJsonValue(text).dump();  // nlohmann's escaping; throws on invalid UTF-8
}

void Newline(std::string& out, int indent, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(indent * depth), ' ');
}

// Strings go through nlohmann's dump, while floating-point numbers take the form of AppendNumber,
// so 100.0 is written as 100.0 and 1e-7 as 1e-7. An exception leaves a partial text in out; Dump's
// buffer is local, so its callers never see it.
void DumpValue(std::string& out, const ProgressJsonValue& value, int indent, int depth) {
  using T = ProgressJsonValue::value_t;
  switch (value.type()) {
    case T::null:
    case T::discarded:
      out += "null";
      return;
    case T::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case T::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      return;
    case T::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      return;
    case T::number_float:
      AppendNumber(out, value.get<double>());
      return;
    case T::string:
      AppendString(out, value.get_ref<const std::string&>());
      return;
    case T::binary:
      throw std::domain_error("binary values have no JSON text");
    case T::array: {
      out += '[';
      // An empty array closes at once, so it stays [] even in indented text. Otherwise items are
      // indented one level deeper than the closing bracket.
      if (value.empty()) {
        out += ']';
        return;
      }
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += ',';
        first = false;
        if (indent > 0) Newline(out, indent, depth + 1);
        DumpValue(out, item, indent, depth + 1);
      }
      if (indent > 0) Newline(out, indent, depth);
      out += ']';
      return;
    }
    case T::object: {
      out += '{';
      if (value.empty()) {
        out += '}';
        return;
      }
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out += ',';
        first = false;
        if (indent > 0) Newline(out, indent, depth + 1);
        AppendString(out, key);
        out += indent > 0 ? ": " : ":";
        DumpValue(out, item, indent, depth + 1);
      }
      if (indent > 0) Newline(out, indent, depth);
      out += '}';
      return;
    }
  }
}

const char* Article(const ProgressJsonValue& value) {
  using T = ProgressJsonValue::value_t;
  switch (value.type()) {
    case T::null: return "null";
    case T::boolean: return "a boolean";
    case T::number_integer:
    case T::number_unsigned:
    case T::number_float: return "a number";
    case T::string: return "a string";
    case T::array: return "an array";
    case T::object: return "an object";
    default: return "a value of no JSON type";
  }
}

}  // namespace

namespace {

// Lays out to_chars' scientific text "[-]d[.ddd]e[+-]xx" in the stored form, into a stack buffer
// appended once: the save writes hundreds of numbers, and a string per piece was most of its cost.
void AppendScientific(std::string& out, const char* first, const char* last) {
  char text[48];
  char* o = text;
  const char* p = first;
  if (*p == '-') {
    *o++ = '-';
    ++p;
  }
  const char* e = std::find(p, last, 'e');
  char digits[24];
  int count = 0;
  // Collects the digits without the point: 1.23e-06 gives "123" with exponent -6, hence pointAt
  // -5. The shortest text of a double has at most 17 digits, which fit the buffer.
  for (const char* q = p; q < e; ++q)
    if (*q != '.') digits[count++] = *q;
  int exponent = 0;
  // from_chars accepts a minus sign but not a plus, so the plus is stepped over.
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), last, exponent);
  const int pointAt = exponent + 1;  // digits before the decimal point
  auto put = [&o](const char* from, int n) {
    for (int i = 0; i < n; ++i) *o++ = from[i];
  };
  auto fill = [&o](int n) {
    for (int i = 0; i < n; ++i) *o++ = '0';
  };
  if (pointAt > 0 && pointAt <= 21) {
    if (count <= pointAt) {
      // Zeros make up the missing integer digits: 1e+20 has one digit and pointAt 21, giving 1,
      // twenty zeros and ".0". 1e+21 has pointAt 22 and takes the exponent form.
      put(digits, count);
      fill(pointAt - count);
      put(".0", 2);
    } else {
      put(digits, pointAt);
      *o++ = '.';
      put(digits + pointAt, count - pointAt);
    }
  } else if (pointAt <= 0 && pointAt > -6) {
    // For 1.23e-06 this writes "0.", five zeros and "123", giving 0.00000123. 1e-07 has pointAt -6
    // and falls to the exponent form.
    put("0.", 2);
    fill(-pointAt);
    put(digits, count);
  } else {
    *o++ = digits[0];
    if (count > 1) {
      *o++ = '.';
      put(digits + 1, count - 1);
    }
    // The sign is written here and the exponent's magnitude after it, without the zero padding of
    // to_chars: 1e-07 becomes 1e-7, and 1e+21 stays as it is.
    put(exponent < 0 ? "e-" : "e+", 2);
    o = std::to_chars(o, text + sizeof text, exponent < 0 ? -exponent : exponent).ptr;
  }
  out.append(text, static_cast<std::size_t>(o - text));
}

}  // namespace

namespace {

// Below 2^53 (2^24 for a float) every whole number is exact and neighbours lie at most 1 apart, so
// the shortest digits never end in zeros the integer part needs: the shortest fixed text is the
// scientific one laid out plainly. From 1e-5 up it is also within the plain range of the stored form.
template <class T>
bool PlainRange(T magnitude, T limit) {
  // Zero needs its own test because it lies below the lower bound. The magnitude must not be
  // negative, so callers pass fabs of the value.
  return magnitude == T(0) || (magnitude >= T(1e-5) && magnitude < limit);
}

// The plain stored form of a number within PlainRange: whole numbers as integer digits and ".0",
// the others as to_chars' shortest fixed text. No scientific text to lay out again.
template <class T>
void AppendPlain(std::string& out, T value) {
  char buffer[40];
  char* end;
  if (value == std::trunc(value)) {
    char* at = buffer;
    // The sign is written by hand because fabs removes it, and an integer could not carry the sign
    // of -0.0. So -42.0 gives "-42.0" and -0.0 gives "-0.0".
    if (std::signbit(value)) *at++ = '-';  // -0.0 as well
    // The cast cannot overflow: PlainRange keeps the magnitude below 2^53, well within 64 bits.
    end = std::to_chars(at, buffer + sizeof buffer, static_cast<std::int64_t>(std::fabs(value))).ptr;
    *end++ = '.';
    *end++ = '0';
  } else {
    // The longest text here is a sign, "0.", four zeros and 17 digits, 24 characters in all, so
    // the buffer is large enough.
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  }
  out.append(buffer, static_cast<std::size_t>(end - buffer));  // (pointer, size): no generic replace
}

}  // namespace

void ProgressJson::AppendNumber(std::string& out, double value) {
  // JSON has no text for infinity or NaN, and AppendScientific relies on finding an 'e', which
  // "inf" and "nan" lack.
  if (!std::isfinite(value)) throw std::domain_error("not a finite number");
  if (PlainRange(std::fabs(value), 9007199254740992.0)) return AppendPlain(out, value);
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  AppendScientific(out, buffer, result.ptr);
}

// Works on the float itself: 0.1f is written as 0.1, whereas widening it first would give
// 0.10000000149011612.
void ProgressJson::AppendFloat(std::string& out, float value) {
  if (!std::isfinite(value)) throw std::domain_error("not a finite number");
  // A float's shortest digits are also the shortest of the double nearest them (a double holds
  // them with room to spare), so the float's own digits are what FormatNumber would print.
  if (PlainRange(std::fabs(value), 16777216.0f)) return AppendPlain(out, value);
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  AppendScientific(out, buffer, result.ptr);
}

std::string ProgressJson::FormatNumber(double value) {
  std::string out;
  AppendNumber(out, value);
  return out;
}

// Parses the float's shortest digits as a double, so 0.1f gives the double 0.1 and AppendNumber
// then prints the same text as AppendFloat does for the float. A value that is not finite is
// passed on, and is refused when it is written.
double ProgressJson::FloatAsStoredDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  double out = 0.0;
  std::from_chars(buffer, result.ptr, out);
  return out;
}

std::string ProgressJson::Dump(const ProgressJsonValue& value, int indent) {
  std::string out;
  DumpValue(out, value, indent, 0);
  return out;
}

ProgressReader::ProgressReader(const ProgressJsonValue& value, std::string path, bool keepUnreadableDates)
    : value_(value), path_(std::move(path)), keepUnreadableDates_(keepUnreadableDates) {
  // Checked once here, so the Read methods can look up members without testing the type again.
  if (!value_.is_object()) Fail(path_, std::string("expected an object, found ") + Article(value_));
}

std::string ProgressReader::PathOf(std::string_view member) const {
  // With path_ "a.b" and member "c" the result is "a.b.c"; at the root, where path_ is empty, it
  // is just "c".
  return path_.empty() ? std::string(member) : path_ + "." + std::string(member);
}

const ProgressJsonValue* ProgressReader::Find(std::string_view member) const {
  const auto it = value_.find(member);
  // A stored null counts as absent, so the callers of Find keep their default for it.
  if (it == value_.end() || it->is_null()) return nullptr;
  return &*it;
}

void ProgressReader::Fail(const std::string& path, const std::string& what) {
  // It always throws, and the conversions depend on that: the code after a failed test runs as if
  // the test had passed.
  throw ProgressReadError(path.empty() ? what : path + ": " + what);
}

std::string ProgressReader::Describe(const ProgressJsonValue& value) { return Article(value); }

int ProgressReader::ToInt(const ProgressJsonValue& value, const std::string& path) {
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  // nlohmann's is_number_integer is also true for unsigned numbers, so those are excluded here and
  // get their own branch. Its parser stores non-negative integers as unsigned.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    const auto v = value.get<std::int64_t>();
    if (v >= lo && v <= hi) return static_cast<int>(v);
  } else if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    // The limit is widened to unsigned 64 bits, so a huge value is compared as it is and not
    // wrapped to a negative one.
    if (v <= static_cast<std::uint64_t>(hi)) return static_cast<int>(v);
  } else if (value.is_number_float()) {
    const double v = value.get<double>();
    // 5.0 is accepted as 5, while 5.5 is refused rather than rounded.
    if (std::trunc(v) != v) Fail(path, "expected a whole number, found " + ProgressJson::FormatNumber(v));
    if (v >= lo && v <= hi) return static_cast<int>(v);
  } else {
    Fail(path, std::string("expected a whole number, found ") + Article(value));
  }
  // Reached only when a whole number missed its range test, as 3000000000 does.
  Fail(path, "the number " + value.dump() + " is out of the range of a 32-bit integer");
}

double ProgressReader::ToDouble(const ProgressJsonValue& value, const std::string& path) {
  if (!value.is_number()) Fail(path, std::string("expected a number, found ") + Article(value));
  return value.get<double>();
}

float ProgressReader::ToFloat(const ProgressJsonValue& value, const std::string& path) {
  const double v = ToDouble(value, path);
  // Tested before the cast, because converting a double beyond the float range is undefined.
  // Within the range the value is rounded to the nearest float.
  if (std::abs(v) > std::numeric_limits<float>::max())
    Fail(path, "the number " + value.dump() + " is out of the range of a float");
  return static_cast<float>(v);
}

std::string ProgressReader::ToString(const ProgressJsonValue& value, const std::string& path) {
  if (!value.is_string()) Fail(path, std::string("expected a string, found ") + Article(value));
  return value.get<std::string>();
}

int ProgressReader::KeyToInt(const std::string& key, const std::string& path) {
  int out = 0;
  const char* end = key.data() + key.size();
  const auto [ptr, ec] = std::from_chars(key.data(), end, out);
  // The whole key must be consumed: "12a" stops early and fails, as do "+5" and a key with a
  // leading space. "-3" is accepted, and "007" reads as 7.
  if (key.empty() || ec != std::errc() || ptr != end) Fail(path, "the key '" + key + "' is not a whole number");
  return out;
}

void ProgressReader::Read(std::string_view member, int& out) const {
  // The conversion throws before the assignment, so a bad value leaves out unchanged.
  if (const auto* v = Find(member)) out = ToInt(*v, PathOf(member));
}

void ProgressReader::Read(std::string_view member, double& out) const {
  if (const auto* v = Find(member)) out = ToDouble(*v, PathOf(member));
}

void ProgressReader::Read(std::string_view member, float& out) const {
  if (const auto* v = Find(member)) out = ToFloat(*v, PathOf(member));
}

void ProgressReader::Read(std::string_view member, bool& out) const {
  const auto* v = Find(member);
  if (!v) return;
  // Only true and false are accepted; 0, 1 and the string "true" fail.
  if (!v->is_boolean()) Fail(PathOf(member), std::string("expected true or false, found ") + Article(*v));
  out = v->get<bool>();
}

void ProgressReader::Read(std::string_view member, std::string& out) const {
  if (const auto* v = Find(member)) out = ToString(*v, PathOf(member));
}

void ProgressReader::Read(std::string_view member, brindle::DateTime& out) const {
  const auto* v = Find(member);
  if (!v) return;
  // A member that is not a string throws even when keepUnreadableDates_ is set; the setting covers
  // only text that does not parse as a date-time.
  const std::string text = ToString(*v, PathOf(member));
  const auto parsed = brindle::DateTimeText::Parse(text);
  if (!parsed) {
    const std::string what = "'" + text + "' is not a date-time of the form yyyy-MM-ddTHH:mm:ss.fffZ";
    // In strict mode this throws. Otherwise the error is logged, out keeps its earlier value and
    // reading goes on.
    if (!keepUnreadableDates_) Fail(PathOf(member), what);
    brindle::Debug::LogError(PathOf(member) + ": " + what + "; it keeps the value " +
                             brindle::DateTimeText::Format(out) + " and the rest of the record is read");
    return;
  }
  out = *parsed;
}

void ProgressReader::Read(std::string_view member, std::optional<std::string>& out) const {
  // Uses the raw lookup, since Find would hide the difference between absent and null: an absent
  // member keeps the current value, null clears it and a string replaces it.
  const auto it = value_.find(member);
  if (it == value_.end()) return;
  if (it->is_null()) {
    out.reset();
    return;
  }
  out = ToString(*it, PathOf(member));
}

}  // namespace lido
