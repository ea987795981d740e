/*
 * Runs `config check` as a separate process on the built-in data, on an untouched copy of the
 * source tree's configuration folder, and on that copy after one key is renamed. The middle run
 * matters: it shows that the copy itself passes, so the last failure can come only from the
 * rename.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/sim/sim_process.h"
#include "support/test_support.h"

namespace lido::app {
namespace {

TEST(LidoSimConfig, CheckPassesOnTheDefaultDataAndNamesTheMemberOfABrokenCopy) {
  TempDir home;
  const auto data = (home / "data").string();
  const SimRun builtIn = RunSim({"--data-dir", data, "config", "check"}, home);
  EXPECT_EQ(builtIn.exitCode, 0) << builtIn.err;
  EXPECT_EQ(builtIn.out, "ok\n");

  const auto copy = home / "config";
  std::filesystem::copy(std::filesystem::path(lido::testing::SourceDir()) / "data" / "config", copy);
  const SimRun folder = RunSim({"--data-dir", data, "config", "check", copy.string()}, home);
  EXPECT_EQ(folder.exitCode, 0) << folder.err;

  std::string economy = ReadAll(copy / "economy.json");
  const auto at = economy.find("\"happinessEventGemCosts\"");
  ASSERT_NE(at, std::string::npos);
  economy.replace(at, std::string("\"happinessEventGemCosts\"").size(), "\"happinessEventGemCostz\"");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next process reads it.
  std::ofstream(copy / "economy.json", std::ios::binary) << economy;
  const SimRun broken = RunSim({"--data-dir", data, "config", "check", copy.string()}, home);
  EXPECT_EQ(broken.exitCode, 2);
  EXPECT_EQ(LineCount(broken.err), 1u) << broken.err;
  EXPECT_NE(broken.err.find("economy.json: "), std::string::npos) << broken.err;
  // The text stops before the final letter, so it matches whether the error names the expected key
  // or the misspelt one.
  EXPECT_NE(broken.err.find("happinessEventGemCost"), std::string::npos) << broken.err;
}

}  // namespace
}  // namespace lido::app
