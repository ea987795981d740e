#include "game/economy/economy_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace lido {

namespace {

// The single-precision 0.011, as the threshold is compared in double arithmetic.
constexpr double kFractionThreshold = static_cast<double>(0.011f);
constexpr int kMaxDigits = 15;

int ParseDigits(std::string_view format) {
  if (format.size() >= 2 && (format[0] == 'N' || format[0] == 'n')) {
    int digits = 0;
    for (char c : format.substr(1)) {
      if (c < '0' || c > '9') return 0;
      digits = digits * 10 + (c - '0');
      if (digits > kMaxDigits) return kMaxDigits;
    }
    return digits;
  }
  return 0;
}

// A finite magnitude rounded to `digits` decimals (halves away from zero), as its digit
// characters without the point: text[begin, begin + integerDigits) then the decimals.
struct Decimal {
  // A carry, the 309 integer digits of the largest double, the decimals and one more for a midpoint.
  char text[1 + 309 + 1 + kMaxDigits + 1];
  int begin = 1;
  int integerDigits = 0;
  int fractionDigits = 0;

  bool IsZero() const {
    return std::all_of(text + begin, text + begin + integerDigits + fractionDigits, [](char c) { return c == '0'; });
  }
};

// Whether the magnitude lies exactly halfway between two `digits`-decimal neighbours: m x 10^d
// has a fraction of exactly one half, that is m x 2^(d+1) is an odd integer (as 5^d is odd).
bool IsMidpoint(double magnitude, int digits) {
  const double scaled = std::ldexp(magnitude, digits + 1);
  return std::isfinite(scaled) && std::fmod(scaled, 2.0) == 1.0;
}

void ToDecimal(double magnitude, int digits, Decimal& out) {
  // The correctly rounded text decides every case but a midpoint; a midpoint is written with
  // its final 5, which is dropped and rounded up here, whatever way ties are broken below.
  const bool midpoint = IsMidpoint(magnitude, digits);
  char buffer[sizeof(out.text)];
  const auto written = std::to_chars(buffer, buffer + sizeof(buffer), magnitude, std::chars_format::fixed,
                                     midpoint ? digits + 1 : digits);
  const char* begin = buffer;
  const char* end = written.ptr;
  const char* point = std::find(begin, end, '.');
  out.begin = 1;
  out.integerDigits = static_cast<int>(point - begin);
  out.fractionDigits = digits;
  char* first = out.text + out.begin;
  std::memcpy(first, buffer, static_cast<std::size_t>(out.integerDigits));
  if (digits > 0) std::memcpy(first + out.integerDigits, point + 1, static_cast<std::size_t>(digits));
  if (!midpoint) return;
  int i = out.integerDigits + digits - 1;
  while (i >= 0 && first[i] == '9') first[i--] = '0';
  if (i >= 0) {
    ++first[i];
  } else {
    out.text[0] = '1';
    out.begin = 0;
    ++out.integerDigits;
  }
}

// The number in the "N<digits>" form: thousands grouped with ",", decimals after ".".
void AppendDecimal(std::string& out, bool negative, const Decimal& d) {
  if (negative && !d.IsZero()) out.push_back('-');
  const char* digits = d.text + d.begin;
  const int n = d.integerDigits;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  if (d.fractionDigits > 0) {
    out.push_back('.');
    out.append(digits + n, static_cast<std::size_t>(d.fractionDigits));
  }
}

bool AppendNonFinite(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return true;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "\xE2\x88\x9E" : "-\xE2\x88\x9E";
    return true;
  }
  return false;
}

int ScaledDigits(double amount, int zeros, int digits) {
  return zeros > 0 && std::fmod(amount, 1.0) > kFractionThreshold ? 2 : digits;
}

}  // namespace

std::string EconomyUtils::FormatNumber(double value, int digits) {
  std::string out;
  if (AppendNonFinite(out, value)) return out;
  digits = std::clamp(digits, 0, kMaxDigits);
  Decimal decimal;
  ToDecimal(std::fabs(value), digits, decimal);
  out.reserve(static_cast<std::size_t>(decimal.integerDigits + decimal.integerDigits / 3 + digits + 2));
  AppendDecimal(out, std::signbit(value), decimal);
  return out;
}

std::string EconomyUtils::AmountText(double amount) {
  std::string text = BigNumberToString(amount, "N0");
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string EconomyUtils::BigNumberToString(double amount, std::string_view toString) {
  const int asked = ParseDigits(toString);
  std::string out;
  if (AppendNonFinite(out, amount)) return out + " ";
  int zeros = 0;
  // An amount scales while it would show as more than 1000 (1000.4 shows as 1,000 and stays).
  while (std::round(std::fabs(amount)) > 1000.0) {
    amount /= 1000.0;
    zeros += 3;
  }
  int digits = ScaledDigits(amount, zeros, asked);
  Decimal decimal;
  ToDecimal(std::fabs(amount), digits, decimal);
  // A scaled amount never shows four integer digits: 999,999 reads 1.00 M, not 1,000.00 K.
  if (zeros > 0 && decimal.integerDigits > 3) {
    amount /= 1000.0;
    zeros += 3;
    digits = ScaledDigits(amount, zeros, asked);
    ToDecimal(std::fabs(amount), digits, decimal);
  }
  const std::string suffix = ZerosToNumbericLetter(zeros);
  out.reserve(static_cast<std::size_t>(decimal.integerDigits + decimal.integerDigits / 3 + digits + 3) + suffix.size());
  AppendDecimal(out, std::signbit(amount), decimal);
  out.push_back(' ');
  out += suffix;
  return out;
}

std::string EconomyUtils::ZerosToNumbericLetter(int zeros) {
  switch (zeros) {
    case 3: return "K";
    case 6: return "M";
    case 9: return "B";
    case 12: return "T";
    default: break;
  }
  if (zeros < 15 || zeros > 168 || zeros % 3 != 0) return "";
  const int n = (zeros - 15) / 3;  // 0..51
  std::string suffix(2, 'a');
  suffix[0] = static_cast<char>('a' + n / 26);
  suffix[1] = static_cast<char>('a' + n % 26);
  return suffix;
}

namespace {

void AppendUnit(std::string& out, long long value, char unit) {
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, written.ptr);
  out.push_back(unit);
}

}  // namespace

std::string EconomyUtils::TimeSpanToString(std::chrono::milliseconds timespan) {
  using namespace std::chrono;
  if (timespan.count() < 0) timespan = milliseconds::zero();
  const long long totalSeconds = duration_cast<seconds>(timespan).count();
  const long long units[] = {totalSeconds / 86400, totalSeconds / 3600 % 24, totalSeconds / 60 % 60, totalSeconds % 60};
  constexpr char kNames[] = {'d', 'h', 'm', 's'};
  // The largest non-zero unit (seconds when all are zero) and the next one when it is not zero.
  std::size_t first = 0;
  while (first < 3 && units[first] == 0) ++first;
  std::string out;
  AppendUnit(out, units[first], kNames[first]);
  if (first < 3 && units[first + 1] > 0) {
    out.push_back(' ');
    AppendUnit(out, units[first + 1], kNames[first + 1]);
  }
  return out;
}

}  // namespace lido
