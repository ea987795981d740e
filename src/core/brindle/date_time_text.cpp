/*
 * Converts a DateTime to fixed-width text and back, without any time zone conversion: the final
 * 'Z' is only a literal character. Format clamps what the layout cannot hold, while Parse answers
 * nullopt for text that does not fit. Both rely on the same character positions, so a change of
 * layout must be made in both.
 */
#include "core/brindle/date_time_text.h"

#include "core/brindle/console.h"

namespace brindle {

namespace {

// Reads exactly `count` decimal digits at text[pos]; -1 when any is not a digit.
int Digits(std::string_view text, std::size_t pos, std::size_t count) {
  // The caller must make sure that pos + count lies within the text. For "2024" the value grows as
  // 2, 20, 202, 2024.
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

DateTime DateTimeText::Earliest() {
  using namespace std::chrono;
  return local_days{year{0} / January / 1};
}

DateTime DateTimeText::Latest() {
  using namespace std::chrono;
  return local_days{year{9999} / December / 31} + hours{23} + minutes{59} + seconds{59} + milliseconds{999};
}

std::string DateTimeText::Format(DateTime value) {
  using namespace std::chrono;
  // A date the text cannot hold would make the whole record unreadable at the next launch.
  if (value < Earliest() || value > Latest()) {
    const DateTime clamped = value < Earliest() ? Earliest() : Latest();
    // The nested Format call gets a value already in range, so it cannot recurse again.
    Debug::LogError("The date-time " + std::to_string(value.time_since_epoch().count()) +
                    " ms after 1970 is beyond the years 0000 to 9999 that " + std::string(Pattern) +
                    " holds; it is stored as " + Format(clamped));
    value = clamped;
  }
  // floor rounds towards the past, which keeps the time of day non-negative before 1970: -1 ms
  // gives the day before the epoch and 23:59:59.999.
  const auto day = floor<days>(value);
  const year_month_day ymd{day};
  const hh_mm_ss<milliseconds> time{value - day};
  // Fixed-width digits by hand: every save writes one of these, and a printf format costs ten times as much.
  std::string text(Pattern.size(), '\0');
  // Fills from the last digit backwards and pads with zeros: put(20, 3, 7) writes "007".
  const auto put = [&text](std::size_t at, int width, int value) {
    for (int i = width - 1; i >= 0; --i, value /= 10) text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  };
  put(0, 4, static_cast<int>(ymd.year()));
  text[4] = '-';
  put(5, 2, static_cast<int>(static_cast<unsigned>(ymd.month())));
  text[7] = '-';
  put(8, 2, static_cast<int>(static_cast<unsigned>(ymd.day())));
  text[10] = 'T';
  put(11, 2, static_cast<int>(time.hours().count()));
  text[13] = ':';
  put(14, 2, static_cast<int>(time.minutes().count()));
  text[16] = ':';
  put(17, 2, static_cast<int>(time.seconds().count()));
  text[19] = '.';
  put(20, 3, static_cast<int>(time.subseconds().count()));
  text[23] = 'Z';
  return text;
}

std::optional<DateTime> DateTimeText::Parse(std::string_view text) {
  using namespace std::chrono;
  // The length check comes first because the reads below index the text without checking bounds.
  if (text.size() != Pattern.size()) return std::nullopt;
  for (std::size_t i = 0; i < Pattern.size(); ++i) {
    const char p = Pattern[i];
    const bool literal = p == '-' || p == 'T' || p == ':' || p == '.' || p == 'Z';
    if (literal && text[i] != p) return std::nullopt;
  }
  const int y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
  const int h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2), ms = Digits(text, 20, 3);
  if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0 || ms < 0) return std::nullopt;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() refuses days the calendar lacks, such as 2023-02-29. Hour 24 and second 60 are refused
  // too; milliseconds need no check, as three digits cannot exceed 999.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return local_days{ymd} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

}  // namespace brindle
