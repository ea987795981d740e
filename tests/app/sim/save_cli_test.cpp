#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/sim/sim_process.h"

namespace lido::app {
namespace {

void Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(LidoSimSave, ShowAndExportOnAnEmptyFolderGiveTheDefaultProgress) {
  TempDir home;
  const auto data = (home / "data").string();
  const SimRun show = RunSim({"save", "show", "--data-dir", data}, home);
  ASSERT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find("\n  \"Coins\": 100.0,\n"), std::string::npos) << show.out;

  const auto file = home / "export.json";
  const SimRun out = RunSim({"--data-dir", data, "save", "export", file.string()}, home);
  ASSERT_EQ(out.exitCode, 0) << out.err;
  const std::string text = ReadAll(file);
  EXPECT_EQ(text.rfind("{\"Coins\":100.0,\"Gems\":5,\"Science\":300,\"Ships\":{},", 0), 0u) << text;
  EXPECT_EQ(text.find(' '), std::string::npos) << "the stored text has no whitespace";
}

TEST(LidoSimSave, ImportRefusesWhatIsNotAPlayerRecordAndKeepsTheStoredOne) {
  TempDir home;
  const auto data = (home / "data").string();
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
  Write(home / "deep.json", "{\"Ignored\":" + std::string(70000, '[') + std::string(70000, ']') + "}");
  const SimRun deep = RunSim({"--data-dir", data, "save", "import", (home / "deep.json").string()}, home);
  EXPECT_EQ(deep.exitCode, 2) << deep.err;
  EXPECT_NE(deep.err.find("deep.json is not a player record: nesting deeper than 64 levels"), std::string::npos)
      << deep.err;
  for (const auto& b : bad) {
    Write(home / b.name, b.text);
    const SimRun run = RunSim({"--data-dir", data, "save", "import", (home / b.name).string()}, home);
    EXPECT_EQ(run.exitCode, 2) << b.name;
    EXPECT_EQ(LineCount(run.err), 1u) << b.name << ": " << run.err;
  }
  const auto after = home / "after.json";
  ASSERT_EQ(RunSim({"--data-dir", data, "save", "export", after.string()}, home).exitCode, 0);
  EXPECT_EQ(ReadAll(before), ReadAll(after));
}

TEST(LidoSimSave, ImportThenResetKeepsABackup) {
  TempDir home;
  const auto data = (home / "data").string();
  Write(home / "rich.json", "{\"Coins\":12345.5,\"Gems\":77}");
  const SimRun import = RunSim({"--data-dir", data, "save", "import", (home / "rich.json").string()}, home);
  ASSERT_EQ(import.exitCode, 0) << import.err;
  const SimRun show = RunSim({"--data-dir", data, "save", "show"}, home);
  EXPECT_NE(show.out.find("\"Coins\": 12345.5"), std::string::npos) << show.out;

  const SimRun reset = RunSim({"--data-dir", data, "save", "reset"}, home);
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  EXPECT_NE((reset.out + reset.err).find("PlayerProgress3.backup"), std::string::npos) << reset.out << reset.err;
  const SimRun fresh = RunSim({"--data-dir", data, "save", "show"}, home);
  EXPECT_NE(fresh.out.find("\"Coins\": 100.0"), std::string::npos) << fresh.out;
}

}  // namespace
}  // namespace lido::app
