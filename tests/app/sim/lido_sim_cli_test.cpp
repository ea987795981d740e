/*
 * Starts the simulator as a separate process and checks its general command-line behaviour: help,
 * version, usage errors, the demo and the choice of data folder. Each test has its own temporary
 * home, so a file found there came from that test. Exit code 2 stands for a wrong command line and
 * 1 for a folder that cannot be used; both come with a single line on standard error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/sim/sim_process.h"

namespace lido::app {
namespace {

TEST(LidoSimCli, HelpAndVersionAnswerWithoutTouchingTheDataFolder) {
  TempDir home;
  const SimRun help = RunSim({"--help"}, home);
  EXPECT_EQ(help.exitCode, 0);
  for (const char* text : {"Usage: lido-sim", "--data-dir", "--config", "--seed", "--version", "demo"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;

  const SimRun version = RunSim({"--version"}, home);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("lido-sim ") + LIDO_VERSION + "\n");

  // These runs pass no --data-dir, so a data folder would appear below home/home, as
  // DefaultDataFolderIsUnderHome shows.
  EXPECT_FALSE(std::filesystem::exists(home / "home")) << "the data folder was created";
}

TEST(LidoSimCli, UsageErrorsGiveOneLineAndExitCode2) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // the whole standard-error line, or a part of it when it starts with '~'
  };
  // The seed 18446744073709551616 is one more than the largest unsigned 64-bit number, so it must
  // be refused rather than wrapped to 0. In the last case each option is good alone; only the pair
  // is refused.
  const Case cases[] = {
      {{"--bogus"}, "lido-sim: unknown option '--bogus'\n"},
      {{"demo", "--bogus"}, "lido-sim: unknown option '--bogus'\n"},
      {{"no-such-command"}, "lido-sim: unexpected argument 'no-such-command'\n"},
      {{"--seed", "abc"}, "~'abc'"},
      {{"--seed", "-1"}, "~'-1'"},
      {{"--seed", "18446744073709551616"}, "~'18446744073709551616'"},
      {{"--seed"}, "~--seed"},
      {{"run", "--minutes", "-5"}, "~'-5'"},
      {{"run", "--hours", "nan"}, "~'nan'"},
      {{"run", "--minutes", "1", "--hours", "1"}, "~--hours"},
  };
  TempDir home;
  for (const auto& c : cases) {
    const SimRun run = RunSim(c.args, home);
    const std::string label = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(run.exitCode, 2) << label;
    EXPECT_EQ(LineCount(run.err), 1u) << label << ": " << run.err;
    EXPECT_EQ(run.err.rfind("lido-sim: ", 0), 0u) << label << ": " << run.err;
    // The '~' is a marker of this table and not part of the output, so substr(1) drops it before
    // the search.
    if (c.expected[0] == '~')
      EXPECT_NE(run.err.find(c.expected.substr(1)), std::string::npos) << label << ": " << run.err;
    else
      EXPECT_EQ(run.err, c.expected) << label;
    EXPECT_EQ(run.out, "") << label;
  }
  EXPECT_FALSE(std::filesystem::exists(home / "home"));
}

// The demo raises a stored number by one. Both runs share a data folder, so the second must start
// from the 1 that the first wrote; a value kept only in memory would give 0 again.
TEST(LidoSimCli, DemoRoundTripsAPreferenceThatPersistsBetweenRuns) {
  TempDir home;
  const auto data = (home / "data").string();
  const SimRun first = RunSim({"--data-dir", data, "demo"}, home);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("was 0, wrote 1, read back 1"), std::string::npos) << first.out;
  EXPECT_EQ(first.out.find("not built yet"), std::string::npos) << "the game scene exists";
  EXPECT_NE(first.out.find("to play the game, use run, script"), std::string::npos) << first.out;

  const SimRun second = RunSim({"--seed", "7", "--data-dir", data}, home);  // no subcommand: the demo
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.out.find("was 1, wrote 2, read back 2"), std::string::npos) << second.out;
  // The log lies in the data folder too, and it must show that the --seed value reached the second
  // run.
  EXPECT_NE(ReadAll(home / "data" / "lido.log").find("with seed 7"), std::string::npos);
}

TEST(LidoSimCli, DefaultDataFolderIsUnderHome) {
  TempDir home;
  const SimRun run = RunSim({"demo"}, home);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(home / "home" / ".local" / "share" / "lido" / "preferences.sqlite3"));
}

TEST(LidoSimCli, UnusableDataFolderFailsWithOneLineNamingIt) {
  TempDir home;
  // A regular file stands where a parent folder is needed, so "file/data" cannot be created,
  // whatever rights the user has.
  std::ofstream(home / "file") << "x";
  const auto bad = (home / "file" / "data").string();
  const SimRun run = RunSim({"--data-dir", bad, "demo"}, home);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(LineCount(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find("'" + bad + "'"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace lido::app
