/*
 * Runs the `economy` and `pricing` commands as separate processes and checks what they print: a
 * CSV table on standard output for the first, a JSON object for the second. Results go to standard
 * output and notes or errors to standard error, so the tests check the two streams apart. Exit
 * code 2 marks bad flags, while a table that ends early still exits with 0.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "app/sim/sim_process.h"

namespace lido::app {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LidoSimEconomy, PrintsOneCsvRowPerLevelUnderTheFixedHeader) {
  TempDir home;
  const SimRun run = RunSim({"economy", "--category", "Commercial", "--floor", "2", "--levels", "1-5",
                             "--data-dir", (home / "data").string()},
                            home);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto lines = Lines(run.out);
  // One header and the levels 1 to 5, so lines[level] is the row of that level. Fatal, because the
  // loop indexes up to 5.
  ASSERT_EQ(lines.size(), 6u) << run.out;
  EXPECT_EQ(lines[0],
            "Level,CoinsPerCycle,ServiceSpeed,WorkerSpeed,LoadCapacity,TotalCapacity,Workers,"
            "HappinessPerMinute,Generic,UpgradePrice,Revenue");
  for (int level = 1; level <= 5; ++level) {
    EXPECT_EQ(lines[level].rfind(std::to_string(level) + ",", 0), 0u) << lines[level];
    // Ten commas separate the eleven columns named in the header.
    EXPECT_EQ(std::count(lines[level].begin(), lines[level].end(), ','), 10) << lines[level];
  }
}

// Every printed value reads as a number; the table ends, saying where, at the first that would not.
TEST(LidoSimEconomy, StopsBeforeTheFirstValueThatIsNotANumber) {
  TempDir home;
  const struct {
    const char* floor;
    const char* levels;
    // Data rows without the header. Levels 9000 to 9041 are printed and 9042 is not, which makes
    // 42; in the other case the first level already fails, which leaves 0.
    std::size_t rows;
    const char* note;
  } cases[] = {
      {"1", "9000-9999", 42, "lido-sim: economy: the table stops at level 9042: UpgradePrice is not a finite number there\n"},
      {"200000", "1-3", 0, "lido-sim: economy: the table stops at level 1: CoinsPerCycle is not a finite number there\n"},
  };
  for (const auto& c : cases) {
    const SimRun run = RunSim({"economy", "--category", "Happiness", "--floor", c.floor, "--levels", c.levels, "--data-dir",
                               (home / "data").string()},
                              home);
    // Stopping early is not an error: the exit code stays 0 and the note on standard error tells
    // where the table ended.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, c.note);
    const auto lines = Lines(run.out);
    // The added 1 is the header, which is printed even when no row follows.
    ASSERT_EQ(lines.size(), c.rows + 1) << c.floor;
    for (const auto& line : lines) {
      EXPECT_EQ(line.find("inf"), std::string::npos) << line;
      EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    }
  }
}

TEST(LidoSimEconomy, BadFlagsGiveOneLineAndExitCode2) {
  const std::vector<std::vector<std::string>> cases = {
      {"economy", "--category", "Nope", "--floor", "2", "--levels", "1-3"},
      {"economy", "--category", "Bank", "--floor", "1", "--levels", "5-2"},
      {"economy", "--category", "Bank", "--floor", "0", "--levels", "1-2"},
      {"economy", "--category", "Bank", "--levels", "1-2"},
      {"pricing", "--destination", "Nowhere Island"},
      {"pricing"},
  };
  TempDir home;
  // Taken by value, because the loop appends to it. After the append even the bare "pricing" has
  // three elements, so the args[2] in the failure text below exists.
  for (auto args : cases) {
    args.insert(args.end(), {"--data-dir", (home / "data").string()});
    const SimRun run = RunSim(args, home);
    EXPECT_EQ(run.exitCode, 2) << args[0] << " " << args[1] << " " << args[2];
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(LidoSimPricing, PricesTheCruiseOnTheStoredProgress) {
  TempDir home;
  const SimRun run = RunSim({"pricing", "--destination", "Pebble Cove", "--data-dir", (home / "data").string()}, home);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  ASSERT_TRUE(json.at("prices").is_array());
  EXPECT_FALSE(json.at("prices").empty());
  for (const auto& price : json.at("prices")) EXPECT_GE(price.get<double>(), 0.0);
  // The answer must expect at least floor 2 for this cruise, even though the data folder is new
  // and holds no earlier game.
  EXPECT_GE(json.at("expected_floor").get<int>(), 2);
}

}  // namespace
}  // namespace lido::app
