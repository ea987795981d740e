/*
 * Runs the simulator's `save` commands as a child process and judges them by exit code, by the
 * text they print and by the files they export. Each test has its own temporary home and hands the
 * same data folder to its successive runs, so stored progress is the one thing that passes from
 * one run to the next. Inputs are written to disk and imported. Refused imports must exit with 2,
 * and a later `export` or `show` tells what the folder holds afterwards, so the order of runs
 * within a test matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/sim/sim_process.h"

namespace lido::app {
namespace {

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a child process opens it. Binary mode keeps the bytes as given on platforms that would
// translate newlines.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(LidoSimSave, ShowAndExportOnAnEmptyFolderGiveTheDefaultProgress) {
  TempDir home;
  // The test does not create this folder, so the first command starts without stored progress.
  const auto data = (home / "data").string();
  const SimRun show = RunSim({"save", "show", "--data-dir", data}, home);
  ASSERT_EQ(show.exitCode, 0) << show.err;
  // The newline and two spaces around the member pin the indented layout of `show`, which the
  // compact export below does not have.
  EXPECT_NE(show.out.find("\n  \"Coins\": 100.0,\n"), std::string::npos) << show.out;

  const auto file = home / "export.json";
  // Here `--data-dir` stands before the subcommand, while the run above puts it after, so both
  // positions are covered.
  const SimRun out = RunSim({"--data-dir", data, "save", "export", file.string()}, home);
  ASSERT_EQ(out.exitCode, 0) << out.err;
  const std::string text = ReadAll(file);
  // `rfind` with position 0 can match at the start alone, which makes this a prefix test. It fixes
  // the order of the leading members as well as their values.
  EXPECT_EQ(text.rfind("{\"Coins\":100.0,\"Gems\":5,\"Science\":300,\"Ships\":{},", 0), 0u) << text;
  EXPECT_EQ(text.find(' '), std::string::npos) << "the stored text has no whitespace";
}

TEST(LidoSimSave, ImportRefusesWhatIsNotAPlayerRecordAndKeepsTheStoredOne) {
  TempDir home;
  const auto data = (home / "data").string();
  // This export is the baseline. It has to be taken before the first bad import, or a damaged
  // record would be compared with itself.
  const auto before = home / "before.json";
  ASSERT_EQ(RunSim({"--data-dir", data, "save", "export", before.string()}, home).exitCode, 0);

  const struct {
    const char* name;
    const char* text;
  } bad[] = {
      {"not-json.json", "{\"Coins\": "},
      {"wrong-type.json", "{\"Coins\":\"lots\"}"},
      {"array.json", "[1,2,3]"},
      {"floor-gap.json", "{\"Ships\":{\"0\":{\"Floors\":{\"1\":{\"Level\":1},\"3\":{\"Level\":1}}}}}"},
      {"level-beyond-play.json", "{\"Ships\":{\"0\":{\"Floors\":{\"1\":{\"Level\":2147483647}}}}}"},
      {"duplicate.json", "{\"Coins\":1.0,\"Coins\":1e300}"},
  };
  // The brackets balance, so the text is well formed and the refusal must come from its depth:
  // 70000 nested arrays against a limit of 64. It stands outside the table because it is built at
  // run time and its message is checked too.
  Write(home / "deep.json", "{\"Ignored\":" + std::string(70000, '[') + std::string(70000, ']') + "}");
  const SimRun deep = RunSim({"--data-dir", data, "save", "import", (home / "deep.json").string()}, home);
  EXPECT_EQ(deep.exitCode, 2) << deep.err;
  EXPECT_NE(deep.err.find("deep.json is not a player record: nesting deeper than 64 levels"), std::string::npos)
      << deep.err;
  for (const auto& b : bad) {
    Write(home / b.name, b.text);
    const SimRun run = RunSim({"--data-dir", data, "save", "import", (home / b.name).string()}, home);
    EXPECT_EQ(run.exitCode, 2) << b.name;
    // A refusal is a single line on stderr, so a parser's multi-line report or a stack trace fails
    // here.
    EXPECT_EQ(LineCount(run.err), 1u) << b.name << ": " << run.err;
  }
  const auto after = home / "after.json";
  ASSERT_EQ(RunSim({"--data-dir", data, "save", "export", after.string()}, home).exitCode, 0);
  // Byte comparison of the two exports shows that none of the seven refused imports changed even
  // part of the stored progress.
  EXPECT_EQ(ReadAll(before), ReadAll(after));
}

// States the game can never reach are refused naming the member; the stored progress stays.
TEST(LidoSimSave, ImportRefusesStatesTheGameCannotProduce) {
  TempDir home;
  const auto data = (home / "data").string();
  // A bare member without outer braces, so that a case can splice it in after a comma and add the
  // closing brace itself.
  const std::string ship0 = R"("Ships":{"0":{"Floors":{"1":{"Level":1}}}})";
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"negative-coins", R"({"Coins":-1.0})", "Coins: must be a number of 0 or more"},
      {"level-0", R"({"Level":0})", "Level: must be from 1 to 1000000"},
      {"level-negative", R"({"Level":-3})", "Level: must be from 1 to 1000000"},
      {"ship-negative", R"({"Level":1,"Ships":{"-1":{}}})", "Ships.-1: no ship has id -1 (the fleet holds 5)"},
      {"ship-beyond-fleet", R"({"Level":1,"Ships":{"5":{}}})", "Ships.5: no ship has id 5 (the fleet holds 5)"},
      {"selected-not-owned", R"({"Level":1,"SelectedShip":99,)" + ship0 + "}", "SelectedShip: ship 99 is not owned"},
      {"selected-without-ships", R"({"Level":1,"SelectedShip":2})", "SelectedShip: ship 2 is not owned"},
      {"expert-beyond-upgrades", R"({"Level":1,"Inventory":{"Experts":{"Ada":{"Level":100000}}}})",
       "Inventory.Experts.Ada.Level: must be from 1 to 9 (the configuration's last expert upgrade)"},
      {"expert-level-0", R"({"Level":1,"Inventory":{"Experts":{"Ada":{"Level":0}}}})",
       "Inventory.Experts.Ada.Level: must be from 1 to 9 (the configuration's last expert upgrade)"},
      // Past the highest room level values are no longer finite.
      {"floor-past-highest-level", R"({"Level":1,"Ships":{"0":{"Floors":{"1":{"Level":1},"2":{"Level":100000}}}}})",
       "Ships.0.Floors.2.Level: must be from 1 to 9999 (the highest room level)"},
      {"elevator-past-highest-level", R"({"Level":1,"Ships":{"0":{"Elevator":{"Level":10000}}}})",
       "Ships.0.Elevator.Level: must be from 1 to 9999 (the highest room level)"},
  };
  for (const auto& c : cases) {
    const auto file = home / (std::string(c.name) + ".json");
    Write(file, c.text);
    const SimRun run = RunSim({"--data-dir", data, "save", "import", file.string()}, home);
    EXPECT_EQ(run.exitCode, 2) << c.name;
    // The whole of stderr is compared, not a substring: the path as it was passed in, the exact
    // reason, one newline and nothing more.
    EXPECT_EQ(run.err, "lido-sim: " + file.string() + " is not a player record: " + c.reason + "\n") << c.name;
  }
  // The edges themselves are states a player reaches.
  Write(home / "edges.json", R"({"Coins":0.0,"Level":1,"SelectedShip":4,)"
                             R"("Ships":{"0":{"Floors":{"1":{"Level":9999}},"Elevator":{"Level":9999}},"4":{}},)"
                             R"("Inventory":{"Experts":{"Ada":{"Level":9}}}})");
  // Takes the last accepted value of several ranges at once: no coins, level 1, room and elevator
  // level 9999, expert level 9, and ship 4, the highest id in a fleet of 5. Ship 4 can be selected
  // because the record lists it, even with an empty body.
  const SimRun edges = RunSim({"--data-dir", data, "save", "import", (home / "edges.json").string()}, home);
  EXPECT_EQ(edges.exitCode, 0) << edges.err;
}

TEST(LidoSimSave, ImportThenResetKeepsABackup) {
  TempDir home;
  const auto data = (home / "data").string();
  Write(home / "rich.json", "{\"Coins\":12345.5,\"Gems\":77,\"Level\":1}");
  const SimRun import = RunSim({"--data-dir", data, "save", "import", (home / "rich.json").string()}, home);
  ASSERT_EQ(import.exitCode, 0) << import.err;
  const SimRun show = RunSim({"--data-dir", data, "save", "show"}, home);
  // Proves that the import reached the store. Without it, the return to 100.0 after the reset
  // would prove nothing.
  EXPECT_NE(show.out.find("\"Coins\": 12345.5"), std::string::npos) << show.out;

  const SimRun reset = RunSim({"--data-dir", data, "save", "reset"}, home);
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  // Both streams are joined, so the backup's name may be printed on either one.
  EXPECT_NE((reset.out + reset.err).find("PlayerProgress3.backup"), std::string::npos) << reset.out << reset.err;
  const SimRun fresh = RunSim({"--data-dir", data, "save", "show"}, home);
  EXPECT_NE(fresh.out.find("\"Coins\": 100.0"), std::string::npos) << fresh.out;
}

}  // namespace
}  // namespace lido::app
