// The balance runner's output folder: runs.csv (every run on the sample grid), milestones.csv (what
// each run reached and when) and report.html (plots and tables built from those two alone, so a
// merge of slices makes the same page as the sweep in one go).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/sim/balance_runner.h"

namespace lido::app {

// What the targets compare against: the last ship and arena of the configuration.
struct BalanceFacts {
  int Ships = 0;
  int Arenas = 0;
};

// Runs sorted by strategy and seed; numbers in their shortest exact form. No wall times.
std::string RunsCsv(const std::vector<BalanceRun>& runs);
std::string MilestonesCsv(const std::vector<BalanceRun>& runs);
// The runs of a folder's two CSVs; SimError naming the file, line and fault.
std::vector<BalanceRun> ReadBalanceFolder(const std::filesystem::path& dir);
std::string BalanceReportHtml(const std::vector<BalanceRun>& runs, const BalanceFacts& facts);

// Sorts the runs and writes the three files into `dir` (created); SimError when it cannot. Two runs
// of one strategy with the same seed are refused.
void WriteBalanceFolder(const std::filesystem::path& dir, std::vector<BalanceRun> runs, const BalanceFacts& facts);

// A duration as the report shows it: "45 s", "12 min", "5.3 h", "3.2 d".
std::string SpanText(double seconds);

}  // namespace lido::app
