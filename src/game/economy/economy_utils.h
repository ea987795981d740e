// The amount and duration texts shown on every label: big numbers with suffixes, two-unit time spans.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace lido {

class EconomyUtils {
 public:
  // Scales the amount while it rounds (halves away from zero) to more than 1000, and once more
  // when a scaled amount's text would still show four integer digits (999,999 reads "1.00 M"),
  // then appends " " and the suffix of the power of ten removed. `toString` is "N<digits>" (the
  // callers use "N0"); a scaled amount with a visible fraction is shown as "N2". Thousands are
  // grouped with ",", decimals follow ".".
  static std::string BigNumberToString(double amount, std::string_view toString = "N0");
  // The "N0" text without the blank the suffix column leaves below a thousand, as messages and
  // labels show an amount.
  static std::string AmountText(double amount);

  // "K", "M", "B", "T", then "aa".."az" (15..90) and "ba".."bz" (93..168); empty otherwise.
  static std::string ZerosToNumbericLetter(int zeros);

  // The two largest units: "2d 5h", "3h", "1m 30s", "0s". Fractions of a second are dropped;
  // a negative span is shown as "0s".
  static std::string TimeSpanToString(std::chrono::milliseconds timespan);

  // A number in the "N<digits>" form: thousands grouped with ",", `digits` decimals after ".",
  // midpoints rounded away from zero.
  static std::string FormatNumber(double value, int digits);
};

}  // namespace lido
