/*
 * Turns the runs of a sweep into two CSV files and an HTML page, and reads the CSV files back so
 * that folders can be joined. Writing sorts the runs by strategy and seed, refuses duplicates and
 * then builds each text in memory before it goes to disk. The page groups the runs by strategy and
 * shows targets, a milestone table and SVG plots for each group. Its figures rest on one quantile
 * helper and on one convention: a milestone that a run did not reach counts as infinitely late.
 */
#include "app/sim/balance_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <tuple>

#include "app/sim/sim_context.h"

namespace lido::app {

namespace {

// Stands for "not reached" in milestone times, and for "nothing found yet" where a minimum is
// searched.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Hour = 3600.0;
constexpr double Day = 86400.0;
// The column order is a contract between RunsCsv, which writes the values, and ReadBalanceFolder,
// which compares this header and fills the fields by position. A new column has to be added in all
// three places, together with the column count checked there.
constexpr const char* RunsHeader =
    "strategy,seed,seconds,coins,gems,level,floors,ships,arenas,crates,experts,produced_per_s,delivered_per_s,"
    "offline_8h,happiness_share,longest_wait_s";
constexpr const char* MilestonesHeader = "strategy,seed,milestone,seconds";

// to_chars writes the shortest text that reads back as the same double, whatever the locale, so a
// sweep that is written, read and merged keeps its exact values.
std::string Num(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

// Plain splitting without quotes: a comma inside a name starts a new cell.
std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, ',')) cells.push_back(cell);
  // getline yields no cell after a final comma, so "a,b," would give two cells; the empty third is
  // added here to keep the column count right.
  if (!line.empty() && line.back() == ',') cells.emplace_back();
  return cells;
}

// The whole cell must be a number; an empty cell or trailing characters throw. The where text is
// the file and line put in front of the message.
double ParseNum(const std::string& text, const std::string& where) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) throw SimError(where + ": '" + text + "' is not a number");
  return value;
}

// Seeds don't go through ParseNum, because a double can't hold every whole number above 2^53 and
// would change large seeds.
std::uint64_t ParseSeed(const std::string& text, const std::string& where) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) throw SimError(where + ": '" + text + "' is not a seed");
  return value;
}

// The first line must equal the header exactly, so a file with other columns is refused before any
// cell is read. Blank lines are dropped.
std::vector<std::string> ReadLines(const std::filesystem::path& file, const char* header) {
  std::ifstream in(file);
  if (!in) throw SimError("cannot read " + file.string());
  std::vector<std::string> lines;
  std::string line;
  if (!std::getline(in, line) || line != header) throw SimError(file.string() + ":1: not the header the balance runner writes");
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Binary mode keeps "\n" as it is on every platform. The flush comes before the test because a
// full disk may show only once the buffer is written out.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  if (!out) throw SimError("cannot write " + file.string());
}

// --- Statistics ---

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(at));
  const auto high = std::min(values.size() - 1, low + 1);
  if (std::isinf(values[low]) || std::isinf(values[high])) return values[high];
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

// Returning Inf instead of skipping the run keeps it in the statistics: when more than half of the
// runs miss a milestone, its median is "not reached".
double MilestoneAt(const BalanceRun& run, const std::string& name) {
  for (const auto& m : run.Milestones)
    if (m.Name == name) return m.Seconds;
  return Inf;
}

// The names are matched by how they begin, and the space in "ship " or "level " is part of the
// match. Renaming a milestone where it is recorded changes the targets built on this.
bool IsNewThing(const std::string& name) {
  for (const char* prefix : {"floor ", "ship ", "arena ", "level ", "first expert placed"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

// The longest stretch of the first hour without something new, and the fewest new things in one day
// of the first two weeks (over the days the run covers).
std::pair<double, double> NewThings(const BalanceRun& run) {
  std::vector<double> times;
  for (const auto& m : run.Milestones)
    if (IsNewThing(m.Name)) times.push_back(m.Seconds);
  std::sort(times.begin(), times.end());
  // The hour starts at 0 as if something new had just come. Things at 300, 1000 and 3000 s give
  // gaps of 300, 700 and 2000, and the rest of the hour gives 600, so the result is 2000.
  double gap = 0.0, last = 0.0;
  for (double t : times) {
    if (t > Hour) break;
    gap = std::max(gap, t - last);
    last = t;
  }
  // Counts the stretch from the last new thing to the end of the hour, which is the whole hour if
  // nothing came.
  gap = std::max(gap, Hour - last);
  const double end = run.Samples.empty() ? 0.0 : run.Samples.back().Seconds;
  // Only full days count, since a day cut short by the end of the run would look poor in new
  // things. A run that ends after 2.5 days is judged on two.
  const int days = static_cast<int>(std::min(14.0, std::floor(end / Day)));
  double fewest = Inf;
  for (int d = 0; d < days; ++d) {
    const auto count = std::count_if(times.begin(), times.end(),
                                     [d](double t) { return t >= d * Day && t < (d + 1) * Day; });
    fewest = std::min(fewest, static_cast<double>(count));
  }
  // Without one full day there is no count to judge, and NaN says so.
  return {gap, days > 0 ? fewest : std::nan("")};
}

// --- Page ---

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Fixed(double value, int digits) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(digits);
  out << value;
  return out.str();
}

// Plain digits for middling values, scientific for very large or small ones: 12.5 gives "12.50",
// 250 gives "250", 1234567 gives "1.23e+06". Zero is kept out of the scientific branch and gives
// "0.00".
std::string Compact(double value) {
  if (std::isnan(value)) return "–";
  if (std::isinf(value)) return "∞";
  const double a = std::fabs(value);
  if (a != 0.0 && (a >= 1e6 || a < 0.01)) {
    std::ostringstream out;
    out.precision(2);
    out << std::scientific << value;
    return out.str();
  }
  return Fixed(value, a >= 100.0 ? 0 : 2);
}

// One plot of the page. Field is a pointer to a member, so a single Plot function can read any
// column of a sample.
struct Series {
  const char* Title;
  double BalanceSample::*Field;
  bool LogY;
};

constexpr Series Plots[] = {
    {"Coins", &BalanceSample::Coins, true},
    {"Income delivered (coins/s)", &BalanceSample::Delivered, true},
    {"Income produced (coins/s)", &BalanceSample::Produced, true},
    {"Commercial floors", &BalanceSample::Floors, false},
    {"Happiness share of the last cruise", &BalanceSample::Happiness, false},
    {"Crates received", &BalanceSample::Crates, false},
    {"Experts owned", &BalanceSample::Experts, false},
    {"Gems", &BalanceSample::Gems, false},
};

// Makes two passes over the samples: the first finds the ranges of both axes, the second draws the
// lines with the scales that follow from them.
std::string Plot(const Series& series, const std::vector<const BalanceRun*>& runs) {
  constexpr double W = 560, H = 240, L = 60, R = 10, T = 24, B = 30;
  // tMax starts above the left edge of 30 s, so the divisor log(tMax / tMin) stays positive even
  // when there are no samples.
  double tMax = 60.0, yMin = Inf, yMax = -Inf;
  // A log axis can't show zero, so such samples are left out of the range, the lines and the
  // median alike.
  const auto usable = [&](double v) { return std::isfinite(v) && (series.LogY ? v > 0.0 : v >= 0.0); };
  for (const BalanceRun* run : runs)
    for (const auto& s : run->Samples) {
      tMax = std::max(tMax, s.Seconds);
      const double v = s.*series.Field;
      if (!usable(v)) continue;
      yMin = std::min(yMin, v);
      yMax = std::max(yMax, v);
    }
  // True when no sample was usable and the limits are still Inf and -Inf; the plot then gets a
  // valid axis and no lines.
  if (!(yMin <= yMax)) yMin = yMax = series.LogY ? 1.0 : 0.0;
  if (!series.LogY) yMin = 0.0;
  if (series.LogY) {
    // Widens the range to whole powers of ten: values from 35 to 4200 get an axis from 10 to
    // 10000. The small addend pushes an exact power to the next one, so the axis has a height even
    // if all values are 1.
    yMin = std::pow(10.0, std::floor(std::log10(yMin)));
    yMax = std::pow(10.0, std::ceil(std::log10(yMax) + 1e-9));
  } else if (yMax <= yMin) {
    yMax = yMin + 1.0;
  }
  const double tMin = 30.0;
  // Times before 30 s are drawn on the left edge, which also avoids log(0). With tMax at one day,
  // an hour lies at log(120) / log(2880) = 0.60 of the width, so x is about 354.
  const auto x = [&](double t) { return L + (W - L - R) * std::log(std::max(t, tMin) / tMin) / std::log(tMax / tMin); };
  // SVG counts y downwards, so the share f is taken off the bottom edge: f = 0 gives 210 and f = 1
  // gives 24.
  const auto y = [&](double v) {
    const double f = series.LogY ? std::log(v / yMin) / std::log(yMax / yMin) : (v - yMin) / (yMax - yMin);
    return H - B - (H - T - B) * f;
  };
  std::ostringstream svg;
  svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << W << "' height='" << H << "' viewBox='0 0 " << W << ' '
      << H << "'><text x='" << L << "' y='16' class='t'>" << Escape(series.Title) << "</text>";
  svg << "<rect x='" << L << "' y='" << T << "' width='" << W - L - R << "' height='" << H - T - B
      << "' fill='none' stroke='#999'/>";
  // Time ticks: a minute, ten minutes, an hour, a day, a week.
  for (const auto& [t, label] : std::initializer_list<std::pair<double, const char*>>{
           {60, "1 min"}, {600, "10 min"}, {Hour, "1 h"}, {Day, "1 d"}, {7 * Day, "1 wk"}, {28 * Day, "4 wk"}}) {
    // The ticks are in rising order, so the first one beyond the axis ends the loop.
    if (t > tMax) break;
    svg << "<line x1='" << Fixed(x(t), 1) << "' x2='" << Fixed(x(t), 1) << "' y1='" << T << "' y2='" << H - B
        << "' stroke='#ddd'/><text x='" << Fixed(x(t), 1) << "' y='" << H - 12 << "' class='a'>" << label << "</text>";
  }
  // Five labels at equal distances; on a log axis this means equal factors, so 10 to 100000 is
  // labelled 10, 100, 1000, 10000 and 100000.
  for (int i = 0; i <= 4; ++i) {
    const double v = series.LogY ? yMin * std::pow(yMax / yMin, i / 4.0) : yMin + (yMax - yMin) * i / 4.0;
    svg << "<text x='" << L - 4 << "' y='" << Fixed(y(v) + 4, 1) << "' class='y'>" << Compact(v) << "</text>";
  }
  // Points closer than half a pixel to the last one drawn add nothing but bytes: a month of hourly
  // samples shares a few dozen pixels of the log axis.
  const auto line = [&](const std::vector<std::pair<double, double>>& points, const char* cls) {
    if (points.empty()) return;
    svg << "<polyline class='" << cls << "' points='";
    double lastX = -1e9, lastY = -1e9;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double px = x(points[i].first), py = y(points[i].second);
      // The last point is exempt, so the line reaches the end of the run. The far-off start values
      // make sure that the first point is drawn.
      if (i + 1 < points.size() && std::fabs(px - lastX) < 0.5 && std::fabs(py - lastY) < 0.5) continue;
      svg << Fixed(px, 1) << ',' << Fixed(py, 1) << ' ';
      lastX = px;
      lastY = py;
    }
    svg << "'/>";
  };
  std::size_t longest = 0;
  for (const BalanceRun* run : runs) {
    std::vector<std::pair<double, double>> points;
    for (const auto& s : run->Samples)
      if (usable(s.*series.Field)) points.emplace_back(s.Seconds, s.*series.Field);
    line(points, "r");
    longest = std::max(longest, run->Samples.size());
  }
  // The median at each moment of the grid over the runs that measured it.
  std::vector<std::pair<double, double>> median;
  // Samples are paired by index and not by time, so the median holds only if the runs were sampled
  // at the same moments. Shorter runs drop out at their end: with runs of 3 and 5 samples, the
  // last two medians come from one run.
  for (std::size_t i = 0; i < longest; ++i) {
    std::vector<double> values;
    double t = 0.0;
    for (const BalanceRun* run : runs)
      if (i < run->Samples.size() && usable(run->Samples[i].*series.Field)) {
        values.push_back(run->Samples[i].*series.Field);
        t = run->Samples[i].Seconds;
      }
    if (!values.empty()) median.emplace_back(t, Median(values));
  }
  line(median, "m");
  svg << "</svg>";
  return svg.str();
}

// Milestones in the order of their median, then by name.
std::vector<std::string> MilestoneNames(const std::vector<const BalanceRun*>& runs) {
  std::set<std::string> names;
  for (const BalanceRun* run : runs)
    for (const auto& m : run->Milestones) names.insert(m.Name);
  std::vector<std::tuple<double, double, std::string>> ordered;
  for (const auto& name : names) {
    std::vector<double> at;
    for (const BalanceRun* run : runs) at.push_back(MilestoneAt(*run, name));
    ordered.emplace_back(Median(at), Quantile(at, 0.0), name);
  }
  std::sort(ordered.begin(), ordered.end());
  std::vector<std::string> out;
  for (const auto& entry : ordered) out.push_back(std::get<2>(entry));
  return out;
}

// One row of the target table. Shown goes into the page unescaped, so it must hold plain text.
struct Target {
  std::string What;
  double Median;  // over the runs
  bool Met;
  std::string Shown;
};

// The latest sample at or before `seconds`.
const BalanceSample* SampleAt(const BalanceRun& run, double seconds) {
  const BalanceSample* found = nullptr;
  for (const auto& s : run.Samples)
    if (s.Seconds <= seconds) found = &s;
  return found;
}

// Each target is worked out per run first, and the median of those figures is judged. An unreached
// milestone is Inf, which misses an upper limit such as the one for the first crate, but meets a
// "not before" limit such as the one for the last ship.
std::vector<Target> Targets(const std::vector<const BalanceRun*>& runs, const BalanceFacts& facts) {
  std::vector<Target> targets;
  const auto perRun = [&](auto f) {
    std::vector<double> values;
    for (const BalanceRun* run : runs) values.push_back(f(*run));
    return Median(values);
  };
  const auto at = [&](const std::string& name) { return perRun([&](const BalanceRun& r) { return MilestoneAt(r, name); }); };

  const double first = at("first purchase");
  targets.push_back({"first purchase within 30 s", first, first <= 30.0, SpanText(first)});
  const double gap = perRun([](const BalanceRun& r) { return NewThings(r).first; });
  targets.push_back({"something new at least every 10 min in the first hour (longest gap)", gap, gap <= 600.0, SpanText(gap)});
  const double fewest = perRun([](const BalanceRun& r) { return NewThings(r).second; });
  // Written as a negation so that NaN, from runs shorter than a day, counts as met.
  targets.push_back({"something new at least twice a day in the first two weeks (fewest in a day)", fewest,
                     !(fewest < 2.0), Compact(fewest)});
  const double crate = at("first crate");
  targets.push_back({"first crate within the first hour", crate, crate <= Hour, SpanText(crate)});
  const double ship2 = at("ship 2");
  // Has both limits, so a ship 2 that was not reached is a miss: Inf is above an hour but not
  // within two days.
  targets.push_back({"ship 2 on day 1 or 2, not in the first hour", ship2, ship2 > Hour && ship2 <= 2 * Day, SpanText(ship2)});
  if (facts.Ships > 1) {
    const double last = at("ship " + std::to_string(facts.Ships));
    // Day 21 is where week 4 begins. The milestone name is built from the configured count, so it
    // must match the numbering that the runs recorded.
    targets.push_back({"last ship (" + std::to_string(facts.Ships) + ") not before week 4", last, last >= 21 * Day, SpanText(last)});
  }
  if (facts.Arenas > 0) {
    const double last = at("arena " + std::to_string(facts.Arenas));
    targets.push_back({"last arena (" + std::to_string(facts.Arenas) + ") not before week 4", last, last >= 21 * Day, SpanText(last)});
  }
  // Uses the figure of a single sample, the last one up to day 14, and not a maximum over the
  // samples. A run without such a sample counts as no wait.
  const double wait = perRun([](const BalanceRun& r) {
    const BalanceSample* s = SampleAt(r, 14 * Day);
    return s ? s->LongestWait : 0.0;
  });
  targets.push_back({"no wait over 2 h with nothing affordable in the first two weeks (longest)", wait, wait <= 2 * Hour, SpanText(wait)});
  // Ratios over the samples of hour 1 to week 2 that measured income; the worst tenth is left out,
  // since a sample covers as little as 30 s of the elevator's trips. A sample that repeats the one
  // before is the state kept while the player was away, not a new measure.
  const auto ratios = [](const BalanceRun& r, auto f) {
    std::vector<double> values;
    const BalanceSample* before = nullptr;
    for (const auto& s : r.Samples) {
      const bool kept = before && before->Produced == s.Produced && before->Delivered == s.Delivered &&
                        before->Coins == s.Coins;
      // Moved on for every sample, also for those left out below, so that each is compared with
      // its direct neighbour.
      before = &s;
      if (!kept && s.Seconds >= Hour && s.Seconds <= 14 * Day && s.Delivered > 0.0 && s.Produced > 0.0)
        values.push_back(f(s));
    }
    return values;
  };
  const double spread = perRun([&](const BalanceRun& r) {
    // A high ratio is the bad side here, so the 0.9 quantile drops the worst tenth. Producing 9
    // and delivering 4 gives 2.25.
    return Quantile(ratios(r, [](const BalanceSample& s) { return s.Produced / s.Delivered; }), 0.9);
  });
  targets.push_back({"delivered income within a factor 3 of production (produced / delivered)", spread, spread <= 3.0,
                     Compact(spread)});
  const double offline = perRun([&](const BalanceRun& r) {
    // A low value is the bad side here, hence the 0.1 quantile. An offline pay of 7200 coins at 4
    // delivered per second is 7200 / 14400 = 0.5 hours, just enough.
    return Quantile(ratios(r, [](const BalanceSample& s) { return s.Offline8h / (s.Delivered * Hour); }), 0.1);
  });
  targets.push_back({"8 h away at sea pay at least half an hour of delivered income (hours paid)", offline,
                     offline >= 0.5, Compact(offline) + " h"});
  return targets;
}

}  // namespace

// A larger unit starts at two of its kind, so the rounded number keeps some detail: 5400 s is "90
// min", and 7200 s is "2.0 h". NaN and Inf are told apart: nothing to measure, and not reached.
std::string SpanText(double seconds) {
  if (std::isnan(seconds)) return "–";
  if (std::isinf(seconds)) return "not reached";
  if (seconds < 120.0) return Fixed(seconds, 0) + " s";
  if (seconds < 2 * Hour) return Fixed(seconds / 60.0, 0) + " min";
  if (seconds < 2 * Day) return Fixed(seconds / Hour, 1) + " h";
  return Fixed(seconds / Day, 1) + " d";
}

// One row per sample, with the strategy and seed repeated to tie it to its run. A run without
// samples leaves no row, and ReadBalanceFolder then refuses its milestones.
std::string RunsCsv(const std::vector<BalanceRun>& runs) {
  std::string out = std::string(RunsHeader) + "\n";
  for (const auto& run : runs)
    for (const auto& s : run.Samples) {
      out += run.Strategy + ',' + std::to_string(run.Seed);
      for (double v : {s.Seconds, s.Coins, s.Gems, s.Level, s.Floors, s.Ships, s.Arenas, s.Crates, s.Experts, s.Produced,
                       s.Delivered, s.Offline8h, s.Happiness, s.LongestWait})
        out += ',' + Num(v);
      out += '\n';
    }
  return out;
}

// Names are written without quotes, so a strategy or milestone name must not contain a comma.
std::string MilestonesCsv(const std::vector<BalanceRun>& runs) {
  std::string out = std::string(MilestonesHeader) + "\n";
  for (const auto& run : runs)
    for (const auto& m : run.Milestones)
      out += run.Strategy + ',' + std::to_string(run.Seed) + ',' + m.Name + ',' + Num(m.Seconds) + '\n';
  return out;
}

std::vector<BalanceRun> ReadBalanceFolder(const std::filesystem::path& dir) {
  // The key gathers the rows of a run even if they are not adjacent, and hands the runs out sorted
  // by strategy and seed. The samples keep the order of the file.
  std::map<std::pair<std::string, std::uint64_t>, BalanceRun> runs;
  const auto file = dir / "runs.csv";
  int number = 1;
  for (const auto& line : ReadLines(file, RunsHeader)) {
    const std::string where = file.string() + ":" + std::to_string(++number);
    const auto cells = SplitCsv(line);
    if (cells.size() != 16) throw SimError(where + ": " + std::to_string(cells.size()) + " columns, not 16");
    const std::uint64_t seed = ParseSeed(cells[1], where);
    BalanceRun& run = runs[{cells[0], seed}];
    run.Strategy = cells[0];
    run.Seed = seed;
    BalanceSample s;
    // Must list the fields in the order of RunsHeader after strategy and seed; cell i + 2 goes
    // into field i.
    double* fields[] = {&s.Seconds, &s.Coins, &s.Gems, &s.Level, &s.Floors, &s.Ships, &s.Arenas, &s.Crates,
                        &s.Experts, &s.Produced, &s.Delivered, &s.Offline8h, &s.Happiness, &s.LongestWait};
    for (std::size_t i = 0; i < 14; ++i) *fields[i] = ParseNum(cells[i + 2], where);
    run.Samples.push_back(s);
  }
  const auto milestones = dir / "milestones.csv";
  number = 1;
  for (const auto& line : ReadLines(milestones, MilestonesHeader)) {
    const std::string where = milestones.string() + ":" + std::to_string(++number);
    const auto cells = SplitCsv(line);
    if (cells.size() != 4) throw SimError(where + ": " + std::to_string(cells.size()) + " columns, not 4");
    const auto it = runs.find({cells[0], ParseSeed(cells[1], where)});
    // This is why runs.csv is read first: a milestone can only join a run that is already known,
    // so two files that don't belong together are noticed.
    if (it == runs.end()) throw SimError(where + ": no run " + cells[0] + " " + cells[1] + " in runs.csv");
    it->second.Milestones.push_back({cells[2], ParseNum(cells[3], where)});
  }
  std::vector<BalanceRun> out;
  for (auto& [key, run] : runs) out.push_back(std::move(run));
  return out;
}

// Takes the runs by value because it sorts them. Sorting makes the output independent of the order
// in which folders were merged, and puts duplicates side by side for the check below.
void WriteBalanceFolder(const std::filesystem::path& dir, std::vector<BalanceRun> runs, const BalanceFacts& facts) {
  std::sort(runs.begin(), runs.end(),
            [](const BalanceRun& a, const BalanceRun& b) { return std::tie(a.Strategy, a.Seed) < std::tie(b.Strategy, b.Seed); });
  // A run that counted twice would skew every median. The check comes before the folder is
  // created, so a refused merge leaves the disk untouched.
  for (std::size_t i = 1; i < runs.size(); ++i)
    if (runs[i].Strategy == runs[i - 1].Strategy && runs[i].Seed == runs[i - 1].Seed)
      throw SimError("two runs of " + runs[i].Strategy + " with seed " + std::to_string(runs[i].Seed));
  std::error_code ec;
  // An existing folder is no error; its three files are then overwritten one after the other.
  std::filesystem::create_directories(dir, ec);
  if (ec) throw SimError("cannot create " + dir.string() + ": " + ec.message());
  WriteFile(dir / "runs.csv", RunsCsv(runs));
  WriteFile(dir / "milestones.csv", MilestonesCsv(runs));
  WriteFile(dir / "report.html", BalanceReportHtml(runs, facts));
}

// Expects the runs of a strategy in order of their seeds, as WriteBalanceFolder passes them,
// because the heading takes the first and last run as the seed range. Without runs the page has
// its head and no sections.
std::string BalanceReportHtml(const std::vector<BalanceRun>& runs, const BalanceFacts& facts) {
  std::map<std::string, std::vector<const BalanceRun*>> byStrategy;
  // The groups point into runs, which must stay unchanged while the page is built. A group exists
  // only once it has a run, so front() and back() are valid.
  for (const auto& run : runs) byStrategy[run.Strategy].push_back(&run);
  std::ostringstream html;
  html << "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Lido balance report</title><style>"
          "body{font-family:sans-serif;margin:1.5em;color:#222}table{border-collapse:collapse;margin:.5em 0}"
          "td,th{border:1px solid #ccc;padding:2px 8px;text-align:right}td:first-child,th:first-child{text-align:left}"
          ".ok{color:#070}.no{color:#b00;font-weight:bold}svg{margin:4px;background:#fff}"
          ".r{fill:none;stroke:#4a7fc1;stroke-opacity:.25;stroke-width:1}.m{fill:none;stroke:#123;stroke-width:2.5}"
          ".t{font-size:13px;font-weight:bold}.a{font-size:10px;text-anchor:middle}.y{font-size:10px;text-anchor:end}"
          "</style></head><body><h1>Lido balance report</h1>";
  html << "<p>" << runs.size() << " runs. Time on a log axis over simulated time since the first launch (time away"
          " included); one thin line per run, the median bold. Waits count active play only.</p>";
  for (const auto& [strategy, group] : byStrategy) {
    std::vector<std::string> seeds;
    html << "<h2>" << Escape(strategy) << " (" << group.size() << " runs, seeds " << group.front()->Seed << "–"
         << group.back()->Seed << ")</h2><h3>Targets (median run)</h3><table><tr><th>target</th><th>median</th><th></th></tr>";
    for (const auto& target : Targets(group, facts))
      html << "<tr><td>" << Escape(target.What) << "</td><td>" << target.Shown << "</td><td class='"
           << (target.Met ? "ok'>met" : "no'>missed") << "</td></tr>";
    html << "</table><h3>Milestones</h3><table><tr><th>milestone</th><th>reached</th><th>median</th><th>10 %</th>"
            "<th>90 %</th><th>first</th><th>last</th></tr>";
    for (const auto& name : MilestoneNames(group)) {
      std::vector<double> at;
      int reached = 0;
      for (const BalanceRun* run : group) {
        at.push_back(MilestoneAt(*run, name));
        if (std::isfinite(at.back())) ++reached;
      }
      html << "<tr><td>" << Escape(name) << "</td><td>" << reached << "/" << group.size() << "</td>";
      // The order of the quantiles must follow the header cells of this table.
      for (double q : {0.5, 0.1, 0.9, 0.0, 1.0}) html << "<td>" << SpanText(Quantile(at, q)) << "</td>";
      html << "</tr>";
    }
    html << "</table><h3>Over time</h3><div>";
    for (const auto& series : Plots) html << Plot(series, group);
    html << "</div>";
  }
  html << "</body></html>\n";
  return html.str();
}

}  // namespace lido::app
