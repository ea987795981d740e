// Malformed script lines: each gets one refusal of one line, and the script goes on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/sim_process.h"

namespace lido::app {
namespace {

using Json = nlohmann::json;

// The script goes to one process: two good lines, the malformed ones, then a good `state`. Answers
// are matched to lines by position alone, so a line that got no answer or two would shift all
// later ones.
TEST(ScriptInput, EveryMalformedLineIsRefusedAloneAndTheScriptGoesOn) {
  // The list mixes text that is not JSON, JSON that is not an object, missing or wrongly typed
  // members, numbers out of range such as 1e400, which a double cannot hold, a repeated key, deep
  // nesting and blank lines. Blank lines are not skipped: they need a refusal too. An entry must
  // not hold a newline, or it would count as two lines.
  const std::vector<std::string> bad = {
      "not json",
      "[1, 2]",
      "42",
      "null",
      "{}",
      R"({"do": 5})",
      R"({"do": "advance"})",
      R"({"do": "advance", "seconds": "10"})",
      R"({"do": "advance", "seconds": null})",
      R"({"do": "advance", "seconds": 1e400})",
      R"({"do": "advance", "seconds": -1})",
      R"({"do": "advance", "seconds": 1e30})",
      R"({"do": "advance", "seconds": 1e9})",
      R"({"do": "advance", "seconds": 2592000.5})",
      R"({"do": "advance", "seconds": NaN})",
      R"({"do": "advance", "seconds": Infinity})",
      R"({"do": "advance", "seconds": 1, "fast": "yes"})",
      R"({"do": "clock", "seconds": -1e400})",
      R"({"do": "clock", "seconds": -1e300})",
      R"({"do": "upgrade", "floor": "2"})",
      R"({"do": "upgrade", "floor": 2.5})",
      R"({"do": "upgrade", "floor": 1e20})",
      R"({"do": "upgrade", "floor": 18446744073709551615})",
      R"({"do": "upgrade", "floor": true})",
      R"({"do": "upgrade", "floor": 2, "power": 5})",
      R"({"do": "upgrade", "floor": 2, "power": "x2"})",
      R"({"do": "buy_floor", "currency": 5})",
      R"({"do": "buy_floor", "currency": "diamonds"})",
      R"({"do": "start_cruise", "destination": 7})",
      R"({"do": "start_cruise"})",
      R"({"do": "select_ship", "id": "1"})",
      R"({"do": "select_ship", "id": 1e300})",
      R"({"do": "cheat", "name": 5})",
      R"({"do": "cheat", "name": "nope"})",
      R"({"do": "no_such_action"})",
      R"({"do": "start_cruise", "destination": ")" + std::string(100000, 'A') + "\"}",
      std::string(200000, 'x'),
      std::string(50000, '[') + std::string(50000, ']'),
      R"({"do": "state", "note": )" + std::string(70000, '[') + std::string(70000, ']') + "}",
      R"({"do": "state", "do": "advance", "seconds": 1})",
      "",
      "   ",
  };
  std::string input = "{\"do\": \"accept_privacy\"}\n{\"do\": \"advance\", \"seconds\": 3}\n";
  for (const auto& line : bad) input += line + "\n";
  input += "{\"do\": \"state\"}\n";

  TempDir home;
  const SimRun run = RunSim({"script", "-"}, home, input);
  // Refusals do not stop the script, yet they show in the exit code: it is 1 although the last
  // line succeeds.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  std::istringstream out(run.out);
  std::vector<Json> answers;
  for (std::string line; std::getline(out, line);) answers.push_back(Json::parse(line));
  // The 3 are the two opening lines and the closing `state`. The check is fatal because the loop
  // below indexes answers[i + 2] without a bounds check.
  ASSERT_EQ(answers.size(), bad.size() + 3) << "one answer per line";
  for (std::size_t i = 0; i < bad.size(); ++i) {
    const Json& a = answers[i + 2];
    // Entries run to 200000 characters and more, so a failure prints only the first 60.
    const std::string shown = bad[i].substr(0, 60);
    EXPECT_EQ(a["ok"], false) << shown;
    // Fatal, since get<std::string>() throws on a value of another type.
    ASSERT_TRUE(a["message"].is_string()) << shown;
    const std::string message = a["message"].get<std::string>();
    EXPECT_FALSE(message.empty()) << shown;
    EXPECT_EQ(message.find('\n'), std::string::npos) << shown;
    // The JSON library puts this prefix in its exception texts, so finding it would mean that a
    // raw exception text became the answer.
    EXPECT_EQ(message.find("json.exception"), std::string::npos) << shown << ": " << message;
  }
  EXPECT_EQ(answers.back()["ok"], true);
  EXPECT_EQ(answers.back()["scene"], "game");
}

}  // namespace
}  // namespace lido::app

namespace lido::app {
namespace {

TEST(ScriptInput, ARefusalQuotesAHugeValueCutShort) {
  const std::string ascii(1 << 20, 'A');
  std::string accented;
  for (int i = 0; i < 100000; ++i) accented += "\xC3\xA9";  // two bytes each: a cut can fall inside one
  // The last two cases differ by a leading 'x', which moves each two-byte character by one byte. A
  // cut at a fixed byte offset falls between characters in one case and inside a character in the
  // other.
  const struct {
    std::string line;
    std::string begins;
  } cases[] = {
      {R"({"do": "start_cruise", "destination": ")" + ascii + "\"}", "no destination named 'AAAA"},
      {R"({"do": ")" + accented + "\"}", "unknown action '\xC3\xA9"},
      {R"({"do": "x)" + accented + "\"}", "unknown action 'x\xC3\xA9"},
  };
  std::string input = "{\"do\": \"accept_privacy\"}\n{\"do\": \"advance\", \"seconds\": 3}\n";
  for (const auto& c : cases) input += c.line + "\n";

  TempDir home;
  const SimRun run = RunSim({"script", "-"}, home, input);
  std::istringstream out(run.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), std::size(cases) + 2) << run.err;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string& line = lines[i + 2];
    // The first case sends over a million bytes; the whole answer, with the JSON around the
    // message, must stay below 400.
    EXPECT_LT(line.size(), 400u) << cases[i].begins;
    const Json answer = Json::parse(line);  // throws on a cut through a character
    const std::string message = answer["message"].get<std::string>();
    // With position 0, rfind can match only at the start, so this is a prefix test.
    EXPECT_EQ(message.rfind(cases[i].begins, 0), 0u) << message;
    // The ellipsis takes three bytes in UTF-8, hence the 3. It must be the very end of the
    // message, with no closing quote after it.
    EXPECT_EQ(message.substr(message.size() - 3), "\u2026") << message;
  }
}

}  // namespace
}  // namespace lido::app
