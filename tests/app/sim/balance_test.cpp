// The balance runner: what it detects, what it measures and that the way it is spread over threads
// and slices never shows in its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/sim/balance_command.h"
#include "app/sim/balance_report.h"
#include "app/sim/balance_runner.h"
#include "game/config/config_loader.h"

namespace lido::app {
namespace {

const std::shared_ptr<const MetaModel>& Meta() {
  static const auto loaded = LoadConfiguration({});
  return loaded.Model;
}

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("lido-balance-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { std::filesystem::remove_all(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// Each counted milestone ("floor n", "ship n", "arena n") falls between the last sample that shows
// fewer and the first that shows as many; the samples never lose one.
TEST(BalanceRunner, MilestonesMatchTheSamplesAroundThem) {
  for (const Strategy strategy : {Strategy::Greedy, Strategy::Casual}) {
    SCOPED_TRACE(std::string(StrategyName(strategy)));
    const BalanceRun run = PlayBalanceRun(Meta(), strategy, 3, 0.5);
    ASSERT_EQ(run.Samples.size(), SampleGrid(0.5 * 86400.0).size());
    ASSERT_FALSE(run.Milestones.empty());
    EXPECT_EQ(run.Milestones.front().Name, "first purchase");
    const struct {
      const char* prefix;
      double BalanceSample::*field;
      int before;  // what a new player has
    } counted[] = {{"floor ", &BalanceSample::Floors, 0}, {"ship ", &BalanceSample::Ships, 1}, {"arena ", &BalanceSample::Arenas, 0}};
    for (const auto& [prefix, field, before] : counted) {
      int highest = before;
      for (const auto& m : run.Milestones) {
        if (m.Name.rfind(prefix, 0) != 0) continue;
        const int n = std::stoi(m.Name.substr(std::string(prefix).size()));
        EXPECT_EQ(n, highest + 1) << m.Name << " out of order";
        highest = n;
        for (const auto& s : run.Samples) {
          if (s.Seconds < m.Seconds) {
            EXPECT_LT(s.*field, n) << m.Name << " shown at " << s.Seconds << " before " << m.Seconds;
          } else {
            EXPECT_GE(s.*field, n) << m.Name << " missing at " << s.Seconds;
          }
        }
      }
      EXPECT_EQ(run.Samples.back().*field, highest) << prefix;
    }
    EXPECT_GE(run.Samples.back().Floors, 3) << "half a day should buy a few floors";
    // The tutorial's cruise reaches the first arena; crates so far are cruise rewards, won later.
    const auto when = [&](const std::string& name) {
      for (const auto& m : run.Milestones)
        if (m.Name == name) return m.Seconds;
      return 1e300;
    };
    EXPECT_LT(when("arena 1"), when("first crate"));
    for (std::size_t i = 1; i < run.Milestones.size(); ++i)
      EXPECT_LE(run.Milestones[i - 1].Seconds, run.Milestones[i].Seconds);
  }
}

TEST(BalanceRunner, TheLongestWaitCountsActivePlaySinceSomethingWasAffordable) {
  struct Turn {
    double active;
    bool affordable;  // before the player acted
    bool bought = false;
  };
  const struct {
    const char* name;
    std::vector<Turn> turns;
    double longest;
  } cases[] = {
      {"always affordable: a turn's length", {{0, true}, {10, true}, {20, true}}, 10},
      {"never affordable from the start", {{0, false}, {30, false}, {90, false}}, 90},
      {"the longer of two waits", {{0, true}, {40, false}, {50, true}, {60, false}, {200, false}, {210, true}}, 160},
      {"a wait still running counts", {{0, true}, {5, true}, {100, false}}, 95},
      // A crate's coins opened in the turn paid for it: the player did not wait past that turn.
      {"a purchase with coins the turn brought ends the wait",
       {{0, true}, {100, false, true}, {130, false}, {160, false, true}, {170, false}},
       100},
  };
  for (const auto& c : cases) {
    WaitMeter meter;
    for (const auto& t : c.turns) meter.Note(t.active, t.affordable, t.bought);
    EXPECT_DOUBLE_EQ(meter.Longest(), c.longest) << c.name;
  }
}

TEST(BalanceRunner, TheCsvsAreTheSameForAnyNumberOfJobs) {
  BalanceSweep sweep;
  sweep.Kind = Strategy::Casual;
  sweep.Days = 0.5;
  sweep.Seeds = {4, 5, 6};
  sweep.Jobs = 1;
  const auto alone = PlayBalanceSweep(Meta(), sweep);
  sweep.Jobs = 3;
  const auto together = PlayBalanceSweep(Meta(), sweep);
  EXPECT_EQ(RunsCsv(together), RunsCsv(alone));
  EXPECT_EQ(MilestonesCsv(together), MilestonesCsv(alone));
  // The casual absences come from the seed, so the runs differ and the comparison means something.
  EXPECT_NE(RunsCsv({alone[0]}).substr(RunsCsv({alone[0]}).find('\n')),
            RunsCsv({alone[1]}).substr(RunsCsv({alone[1]}).find('\n')));
}

TEST(BalanceRunner, MergedSlicesMakeTheFolderOfTheWholeSweep) {
  const std::vector<std::uint64_t> seeds = ParseSeedRange("7-11");
  ASSERT_EQ(seeds, (std::vector<std::uint64_t>{7, 8, 9, 10, 11}));
  const BalanceFacts facts{5, 4};
  TempDir dir;
  BalanceSweep sweep;
  sweep.Kind = Strategy::Casual;
  sweep.Days = 0.3;
  sweep.Seeds = seeds;
  sweep.Jobs = 2;
  WriteBalanceFolder(dir.path / "whole", PlayBalanceSweep(Meta(), sweep), facts);

  std::vector<BalanceRun> merged;
  std::vector<std::uint64_t> covered;
  for (int k = 3; k >= 1; --k) {  // slices in any order
    sweep.Seeds = ShardOf(seeds, k, 3);
    covered.insert(covered.end(), sweep.Seeds.begin(), sweep.Seeds.end());
    const auto slice = dir.path / ("slice" + std::to_string(k));
    WriteBalanceFolder(slice, PlayBalanceSweep(Meta(), sweep), facts);
    for (auto& run : ReadBalanceFolder(slice)) merged.push_back(std::move(run));
  }
  std::sort(covered.begin(), covered.end());
  EXPECT_EQ(covered, seeds) << "the slices together are the seeds, each once";
  WriteBalanceFolder(dir.path / "merged", merged, facts);
  for (const char* file : {"runs.csv", "milestones.csv", "report.html"})
    EXPECT_EQ(Slurp(dir.path / "merged" / file), Slurp(dir.path / "whole" / file)) << file;
  EXPECT_NE(Slurp(dir.path / "whole" / "report.html").find("<svg"), std::string::npos);

  // A slice merged twice would count its players twice.
  merged.push_back(merged.front());
  EXPECT_THROW(WriteBalanceFolder(dir.path / "twice", merged, facts), SimError);
}

TEST(BalanceRunner, BadSeedRangesAndFoldersAreNamed) {
  for (const char* text : {"", "5-3", "a-b", "1-", "-4", "1-2-3"}) EXPECT_THROW(ParseSeedRange(text), SimError) << text;
  TempDir dir;
  std::filesystem::create_directories(dir.path);
  std::ofstream(dir.path / "runs.csv") << "not,a,header\n";
  try {
    ReadBalanceFolder(dir.path);
    ADD_FAILURE() << "a foreign file was read";
  } catch (const SimError& e) {
    EXPECT_NE(std::string(e.what()).find("runs.csv:1"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace lido::app
