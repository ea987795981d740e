#include "game/economy/economy_utils.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <fmt/format.h>

namespace lido {

namespace {

// The single-precision 0.011, as the threshold is compared in double arithmetic.
constexpr double kFractionThreshold = static_cast<double>(0.011f);

// Digits printed beyond the kept ones: far more than the distance from any double of at most
// 1000 (scaled amounts never exceed it) to a rounding midpoint, so the first of them decides.
constexpr int kGuardDigits = 40;

int ParseDigits(std::string_view format) {
  if (format.size() >= 2 && (format[0] == 'N' || format[0] == 'n')) {
    int digits = 0;
    for (char c : format.substr(1)) {
      if (c < '0' || c > '9') return 0;
      digits = digits * 10 + (c - '0');
      if (digits > 15) return 15;
    }
    return digits;
  }
  return 0;
}

std::string GroupThousands(const std::string& integerDigits) {
  std::string out;
  const std::size_t n = integerDigits.size();
  out.reserve(n + n / 3);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(integerDigits[i]);
  }
  return out;
}

}  // namespace

std::string EconomyUtils::FormatNumber(double value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "\xE2\x88\x9E" : "-\xE2\x88\x9E";
  if (digits < 0) digits = 0;
  if (digits > 15) digits = 15;

  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);

  // Exact enough decimal expansion; then round half away from zero on the first dropped digit.
  const int precision = digits + kGuardDigits;
  std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", precision, magnitude)), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", precision, magnitude);
  const std::size_t point = text.find('.');
  std::string integerPart = text.substr(0, point);
  std::string fraction = text.substr(point + 1, static_cast<std::size_t>(digits));
  const bool roundUp = text[point + 1 + static_cast<std::size_t>(digits)] >= '5';
  if (roundUp) {
    std::string all = integerPart + fraction;
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[static_cast<std::size_t>(i)] == '9') all[static_cast<std::size_t>(i--)] = '0';
    if (i < 0)
      all.insert(all.begin(), '1');
    else
      ++all[static_cast<std::size_t>(i)];
    integerPart = all.substr(0, all.size() - fraction.size());
    fraction = all.substr(all.size() - fraction.size());
  }

  const bool isZero = integerPart.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
  std::string out = (negative && !isZero) ? "-" : "";
  out += GroupThousands(integerPart);
  if (digits > 0) {
    out.push_back('.');
    out += fraction;
  }
  return out;
}

std::string EconomyUtils::BigNumberToString(double amount, std::string_view toString) {
  int digits = ParseDigits(toString);
  int zeros = 0;
  // An amount scales while it would show as more than 1000 (1000.4 shows as 1,000 and stays).
  // An infinite amount would never come below 1000.
  if (std::isfinite(amount)) {
    while (std::round(std::fabs(amount)) > 1000.0) {
      amount /= 1000.0;
      zeros += 3;
    }
  }
  if (zeros > 0 && std::fmod(amount, 1.0) > kFractionThreshold) digits = 2;
  return FormatNumber(amount, digits) + " " + ZerosToNumbericLetter(zeros);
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

std::string EconomyUtils::TimeSpanToString(std::chrono::milliseconds timespan) {
  using namespace std::chrono;
  if (timespan.count() < 0) timespan = milliseconds::zero();
  const long long totalSeconds = duration_cast<seconds>(timespan).count();
  const long long days = totalSeconds / 86400;
  const long long hours = totalSeconds / 3600 % 24;
  const long long minutes = totalSeconds / 60 % 60;
  const long long secs = totalSeconds % 60;
  if (days > 0) return hours > 0 ? fmt::format("{}d {}h", days, hours) : fmt::format("{}d", days);
  if (hours > 0) return minutes > 0 ? fmt::format("{}h {}m", hours, minutes) : fmt::format("{}h", hours);
  if (minutes > 0) return secs > 0 ? fmt::format("{}m {}s", minutes, secs) : fmt::format("{}m", minutes);
  return fmt::format("{}s", secs);
}

}  // namespace lido
