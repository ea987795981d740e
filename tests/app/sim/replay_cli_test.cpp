// Recording games with `lido-sim record` and playing them back with `lido-sim replay`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/sim_process.h"
#include "game/replay/state_hash.h"
#include "support/test_support.h"

namespace lido::app {
namespace {

using Json = nlohmann::ordered_json;

// Into the game, a refused upgrade, a cruise, a killed process, a quit and a second relaunch.
const std::vector<std::string> kGame = {
    R"({"do":"accept_privacy"})",
    R"({"do":"advance","seconds":3})",
    R"({"do":"skip_tutorial"})",
    R"({"do":"upgrade","floor":9})",
    R"({"do":"advance","seconds":20,"fast":false})",
    R"({"do":"upgrade","floor":1})",
    R"({"do":"start_cruise","destination":"Pebble Cove"})",
    R"({"do":"advance","seconds":90})",
    R"({"do":"relaunch"})",
    R"({"do":"clock","seconds":600})",
    R"({"do":"advance","seconds":5})",
    R"({"do":"quit"})",
    R"({"do":"relaunch"})",
    R"({"do":"advance","seconds":30})",
    R"({"do":"state"})",
};

// Returns the lines without their newlines, so code that writes or hashes them has to add "\n"
// again.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Writes the lines back, with a checksum line that fits them when `reseal`, as a tool that edits
// replays on purpose would.
void Write(const std::filesystem::path& file, const std::vector<std::string>& lines, bool reseal) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::uint64_t checksum = Fnv1aOffset;
  // When resealing, the old last line, the checksum, is left out: of 10 lines, 0 to 8 are written
  // and a new checksum follows. Adding 1 to i rather than subtracting it from size() keeps an
  // empty list from wrapping around.
  for (std::size_t i = 0; i + (reseal ? 1 : 0) < lines.size(); ++i) {
    out << lines[i] << "\n";
    // The running value is passed back in, so the checksum covers all lines written so far,
    // newlines included, and depends on their order.
    checksum = Fnv1a(lines[i] + "\n", checksum);
  }
  if (reseal) out << Json{{"checksum", HashText(checksum)}}.dump() << "\n";
}

struct Recording {
  std::filesystem::path file;
  SimRun run;
};

// Plays the script through `record` and returns the replay's path with the process result. Both
// file names derive from `name`, so two recordings in one home do not overwrite each other. A
// failed run is reported here but does not end the calling test.
Recording Record(const TempDir& home, const std::vector<std::string>& script, const std::string& name = "game.replay") {
  const auto scriptFile = home / (name + ".jsonl");
  {
    // The inner block closes the stream, so the script is fully on disk before `record` opens it.
    std::ofstream out(scriptFile);
    for (const auto& line : script) out << line << "\n";
  }
  const auto file = home / name;
  Recording r{file, RunSim({"record", file.string(), "--script", scriptFile.string(), "--every", "60"}, home)};
  EXPECT_EQ(r.run.exitCode, 0) << r.run.err;
  return r;
}

// The number and line of the first input line doing `what`, and the hash line right after its run.
struct Input {
  // A zero-based index into the vector of lines, not a line number counted from 1.
  std::size_t hashLine = 0;
  std::int64_t frame = 0;
};
Input FindInput(const std::vector<std::string>& lines, const std::string& what) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Json line = Json::parse(lines[i]);
    if (!line.contains("act") || !line["act"].is_object() || line["act"]["do"] != what) continue;
    for (std::size_t j = i + 1; j < lines.size(); ++j)
      if (Json::parse(lines[j]).contains("answer")) return {j, Json::parse(lines[j])["frame"].get<std::int64_t>()};
  }
  ADD_FAILURE() << "no input " << what;
  return {};
}

TEST(Replay, ARecordedGamePlaysBackToItsHashesAcrossRelaunchesAndRefusals) {
  TempDir home;
  const Recording first = Record(home, kGame, "first.replay");
  const Recording second = Record(home, kGame, "second.replay");
  // Same seed, configuration and inputs: the same file, byte for byte.
  EXPECT_EQ(ReadAll(first.file), ReadAll(second.file));

  const std::vector<std::string> lines = Lines(first.file);
  // The first upgrade in kGame asks for floor 9. Its refusal is part of the recording, so playback
  // has to reproduce refusals as well.
  const Json refused = Json::parse(lines[FindInput(lines, "upgrade").hashLine]);
  EXPECT_EQ(refused["answer"]["ok"], false);
  EXPECT_EQ(refused["answer"]["message"], "the ship has no floor 9");

  const SimRun replay = RunSim({"replay", first.file.string()}, home);
  EXPECT_EQ(replay.exitCode, 0) << replay.err;
  // The final hash is the one `state` showed at the end of the script, and the one record printed.
  std::istringstream answers(first.run.out);
  // The output of `record` also has text that is not JSON, such as the hash line checked below.
  // Only lines that start with a brace are kept, and the last of them answers the script's closing
  // `state`.
  std::string last;
  for (std::string line; std::getline(answers, line);)
    if (line.starts_with("{")) last = line;
  const std::string hash = Json::parse(last)["hash"].get<std::string>();
  EXPECT_EQ(hash.size(), 16u);
  EXPECT_EQ(replay.out, "ok " + hash + "\n");
  EXPECT_NE(first.run.out.find("hash " + hash), std::string::npos) << first.run.out;
}

TEST(Replay, ADamagedFileIsReportedAndNeverPassed) {
  TempDir home;
  const Recording r = Record(home, kGame);
  const std::vector<std::string> lines = Lines(r.file);
  // A line from the middle of the game, so the damage has good lines before and after it.
  const std::size_t middle = FindInput(lines, "start_cruise").hashLine;

  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* reason;
  };
  std::vector<Case> cases;
  // A recording ends with its checksum line, so this one has whole lines only and still counts as
  // truncated.
  cases.push_back({"without its last line", {lines.begin(), lines.end() - 1}, "truncated"});
  {
    // Keeps everything up to and including the middle line, then halves that line.
    std::vector<std::string> cut(lines.begin(), lines.begin() + static_cast<long>(middle) + 1);
    cut.back().resize(cut.back().size() / 2);
    cases.push_back({"cut inside a line", cut, "truncated"});
  }
  {
    std::vector<std::string> edited = lines;
    // The 8 is the length of "frame": with its quotes and colon, so `at` points to the first digit
    // of the frame number.
    const auto at = edited[middle].find("\"frame\":") + 8;
    // One digit becomes another, 3 to 4 or 9 to 8, so the line stays valid JSON of the same length
    // and only its content gives the edit away.
    edited[middle][at] = edited[middle][at] == '9' ? '8' : static_cast<char>(edited[middle][at] + 1);
    cases.push_back({"with one digit edited", edited, "changed after it was recorded"});
  }
  {
    std::vector<std::string> dropped = lines;
    dropped.erase(dropped.begin() + static_cast<long>(middle));
    cases.push_back({"without a middle line", dropped, "changed after it was recorded"});
  }
  cases.push_back({"empty", {}, "empty"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Not resealed: the old checksum stays as it was, which is what reveals the edited and the
    // dropped line. Each case overwrites the same file, but all were built from the lines read
    // before.
    Write(r.file, c.lines, false);
    const SimRun replay = RunSim({"replay", r.file.string()}, home);
    EXPECT_EQ(replay.exitCode, 2);
    EXPECT_EQ(replay.out, "");
    EXPECT_NE(replay.err.find(c.reason), std::string::npos) << replay.err;
  }
}

// Changes one recorded value and reseals the file, so that playback gets past the checksum and has
// to find the difference itself.
TEST(Replay, AGameThatDepartsIsNamedByMemberAndFrame) {
  TempDir home;
  const Recording r = Record(home, kGame);
  std::vector<std::string> lines = Lines(r.file);
  // The recorded coins after the upgrade are one more than the game pays out: the game "departs" there.
  const Input upgrade = FindInput(lines, "upgrade");
  // The file names each member once, in a "new" list, and later refers to it by its position among
  // all names so far. The names must therefore be gathered from the first line on, in order and
  // without gaps.
  std::vector<std::string> names;
  for (std::size_t i = 0; i <= upgrade.hashLine; ++i) {
    const Json line = Json::parse(lines[i]);
    if (line.contains("new"))
      for (const Json& name : line["new"]) names.push_back(name.get<std::string>());
  }
  // The second upgrade (the first one is refused and changes nothing) pays for floor 1.
  std::size_t target = 0;
  // Starts right after the last line read above, so no name is added twice, and stops once target
  // is set. The target line's own new names are added before it is tested, since its "set" may
  // refer to them.
  for (std::size_t i = upgrade.hashLine + 1; i < lines.size() && target == 0; ++i) {
    const Json line = Json::parse(lines[i]);
    if (line.contains("new"))
      for (const Json& name : line["new"]) names.push_back(name.get<std::string>());
    if (line.contains("answer") && line["answer"]["ok"] == true && line["answer"].contains("message") &&
        line["answer"]["message"].get<std::string>().starts_with("floor 1 upgraded"))
      target = i;
  }
  ASSERT_NE(target, 0u);
  Json line = Json::parse(lines[target]);
  std::string recorded;
  // "set" is a flat list of pairs: the index of a name, then its value as text, hence the step of
  // 2.
  for (std::size_t k = 0; k < line["set"].size(); k += 2)
    if (names[line["set"][k].get<std::size_t>()] == "record.Coins") {
      recorded = line["set"][k + 1].get<std::string>();
      // Adds a digit to the text and no amount to the number: "120" would become "1201".
      line["set"][k + 1] = recorded + "1";
    }
  ASSERT_FALSE(recorded.empty());
  lines[target] = line.dump();
  // Without a new checksum the file would be refused with exit code 2, as in the test above, and
  // the game would not be compared.
  Write(r.file, lines, true);

  const SimRun replay = RunSim({"replay", r.file.string()}, home);
  EXPECT_EQ(replay.exitCode, 1) << replay.err;
  // The recorded value comes first, then the one the game reached. The whole output is compared,
  // so this must be the only difference reported.
  EXPECT_EQ(replay.out, "record.Coins: " + recorded + "1 vs " + recorded + " at frame " +
                            std::to_string(line["frame"].get<std::int64_t>()) + "\n");
}

TEST(Replay, AnotherConfigurationIsRefusedByNameAndDepartsWhereItMatters) {
  TempDir home;
  const Recording r = Record(home, kGame);
  // The bank's upgrade costs one coin more: nothing differs until floor 1 is upgraded.
  const auto config = home / "config";
  std::filesystem::copy(std::filesystem::path(lido::testing::SourceDir()) / "data" / "config", config);
  {
    std::string economy = ReadAll(config / "economy.json");
    const auto at = economy.find("\"BasePrice\": 80.0");
    ASSERT_NE(at, std::string::npos);
    // 17 is the length of the text replaced, from the opening quote to the end of 80.0.
    economy.replace(at, 17, "\"BasePrice\": 81.0");
    std::ofstream(config / "economy.json", std::ios::trunc) << economy;
  }

  // Without --any-config the replay stops with exit code 2 and names the file that differs; with
  // it the game is played and the first difference gives exit code 1.
  const SimRun refused = RunSim({"replay", r.file.string(), "--config", config.string()}, home);
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("another configuration: economy.json differs"), std::string::npos) << refused.err;

  const SimRun played = RunSim({"replay", r.file.string(), "--config", config.string(), "--any-config"}, home);
  EXPECT_EQ(played.exitCode, 1) << played.err;
  const std::vector<std::string> lines = Lines(r.file);
  // Stays -1 if no upgrade is found, and then the expected ending " at frame -1" makes the last
  // check fail.
  std::int64_t upgradeFrame = -1;
  for (const std::string& text : lines) {
    const Json l = Json::parse(text);
    // Not every answer needs a message; value() gives an empty string for a missing one, where
    // indexing a const object could not.
    if (l.contains("answer") && l["answer"].value("message", "").starts_with("floor 1 upgraded")) {
      upgradeFrame = l["frame"].get<std::int64_t>();
      break;
    }
  }
  // Only the member and the frame are fixed here; the two coin values between them are left open.
  EXPECT_TRUE(played.out.starts_with("record.Coins: ")) << played.out;
  EXPECT_TRUE(played.out.ends_with(" at frame " + std::to_string(upgradeFrame) + "\n")) << played.out;
}

}  // namespace
}  // namespace lido::app
