// Scenarios played end to end through `lido-sim script`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/sim_process.h"
#include "game/config/config_loader.h"

namespace lido::app {
namespace {

using Json = nlohmann::json;

// The result of one script run. `answers[i]` is the parsed reply to script line i, which is how
// the tests address replies. `out` keeps the raw output for comparing bytes.
struct Played {
  int exitCode;
  std::vector<Json> answers;
  std::string out;
};

// Joins the lines with newlines and feeds them to `script -` on standard input. Extra arguments go
// in front of the subcommand, so {"--seed", "99"} gives `--seed 99 script -`. Output that is not
// JSON makes `parse` throw, which fails the test.
Played Play(const std::vector<std::string>& lines, const TempDir& home, std::vector<std::string> extraArgs = {}) {
  std::string input;
  for (const auto& line : lines) input += line + "\n";
  std::vector<std::string> args = std::move(extraArgs);
  args.insert(args.end(), {"script", "-"});
  const SimRun run = RunSim(args, home, input);
  Played played{run.exitCode, {}, run.out};
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);) played.answers.push_back(Json::parse(line));
  // Holds the rule that each script line yields one answer, refused and malformed lines included.
  // The check does not stop the caller, so a test that indexes far into the answers may want its
  // own size assertion.
  EXPECT_EQ(played.answers.size(), lines.size()) << run.err;
  return played;
}

// Loads the configuration on the first call and keeps it in a static, so references and pointers
// taken from the model stay valid for later calls. Expected names and capacities are read from
// here, so they need not be written out in the tests.
const MetaModel& Meta() {
  static const auto loaded = LoadConfiguration({});
  return *loaded.Model;
}

// Into the game scene with the tutorial skipped.
const std::vector<std::string> kOpening = {
    R"({"do":"accept_privacy"})",
    R"({"do":"advance","seconds":3})",
    R"({"do":"skip_tutorial"})",
};

// Takes `lines` by value, so appending leaves the shared opening untouched. The opening has three
// lines, answered at 0 to 2, so the first added line is answered at index 3. Adding a line to the
// opening would shift the indexes in the tests that use it.
std::vector<std::string> With(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// Picks the cruise with the least duration, which keeps the simulated waits short. The strict
// comparison keeps the first one listed on a tie. The configuration must hold at least one cruise,
// since the result is read through the pointer.
std::string ShortestCruise() {
  const CruiseData* best = nullptr;
  for (const CruiseData* c : Meta().CruisesMeta.GetAllCruiseData())
    if (best == nullptr || c->MinutesDuration < best->MinutesDuration) best = c;
  return best->CruiseName;
}

TEST(Scenario, NewShipIsBankEmptyFloorAndRoof) {
  TempDir home;
  // The shared opening is not used here because the first `state` has to be read before the
  // privacy popup is accepted.
  const Played p = Play({R"({"do":"state"})", R"({"do":"accept_privacy"})", R"({"do":"advance","seconds":3})",
                         R"({"do":"state"})"},
                        home);
  ASSERT_EQ(p.exitCode, 0);
  EXPECT_EQ(p.answers[0]["scene"], "lobby");
  EXPECT_EQ(p.answers[0]["privacy_popup"], true);
  const Json& state = p.answers[3];
  ASSERT_EQ(state["scene"], "game");
  const Json& ship = state["ships"][0];
  // The list includes the empty floor and the roof, so a new ship counts three. Index 0 is floor
  // 1, and `highest_floor` is therefore 3 as well.
  ASSERT_EQ(ship["floors"].size(), 3u);
  EXPECT_EQ(ship["floors"][0]["category"], "Bank");
  EXPECT_TRUE(ship["floors"][1]["room"].is_null());
  EXPECT_EQ(ship["floors"][2]["category"], "Happiness");
  EXPECT_EQ(ship["guests_capacity"], Meta().ShipsMeta.Ships[0].MaxCapacity);
  EXPECT_EQ(state["highest_floor"], 3);
}

TEST(Scenario, BoughtFloorTakesTheFirstCommercialTypeAndTheRoofMovesUp) {
  TempDir home;
  // The state is read a second after the purchase, which gives the bought floor time to take its
  // room type.
  const Played p = Play(With(kOpening, {R"({"do":"buy_floor","currency":"coins"})", R"({"do":"advance","seconds":1})",
                                        R"({"do":"state"})"}),
                        home);
  ASSERT_EQ(p.exitCode, 0) << p.out;
  const Json& floors = p.answers.back()["ships"][0]["floors"];
  // One purchase turns three entries into four: the empty floor at index 1 gets a room, a new
  // empty floor appears at index 2, and the roof moves from floor 3 to floor 4.
  ASSERT_EQ(floors.size(), 4u);
  EXPECT_EQ(floors[1]["room"], Meta().RoomsMeta.CommercialRooms().front()->Name);
  EXPECT_EQ(floors[1]["category"], "Commercial");
  EXPECT_TRUE(floors[2]["room"].is_null());
  EXPECT_EQ(floors[3]["floor"], 4);
  EXPECT_EQ(floors[3]["category"], "Happiness");
}

TEST(Scenario, CoinsComeOnlyDuringACruise) {
  TempDir home;
  // Answers 5 and 7 are the states on either side of 600 idle seconds. The cruise starts at 8, and
  // 10 is the state after 300 seconds at sea. The floor is bought first so that there is a room
  // that could earn.
  const Played p = Play(With(kOpening, {R"({"do":"buy_floor","currency":"coins"})", R"({"do":"advance","seconds":2})",
                                        R"({"do":"state"})", R"({"do":"advance","seconds":600})", R"({"do":"state"})",
                                        R"({"do":"start_cruise","destination":")" + ShortestCruise() + R"("})",
                                        R"({"do":"advance","seconds":300})", R"({"do":"state"})"}),
                        home);
  ASSERT_EQ(p.exitCode, 0) << p.out;
  const double before = p.answers[5]["coins"];
  // Exact equality of doubles is intended: idle time must add nothing at all, not merely very
  // little.
  EXPECT_EQ(p.answers[7]["coins"].get<double>(), before) << "no cruise, no coins";
  EXPECT_TRUE(p.answers[7]["ships"][0]["cruise"].is_null());
  EXPECT_GT(p.answers[10]["coins"].get<double>(), before);
}

TEST(Scenario, CruiseDueWhileClosedEndsOnceAfterRelaunch) {
  TempDir home;
  const std::string cruise = ShortestCruise();
  // The duration is looked up again by name because `ShortestCruise` returns the name alone.
  double minutes = 0;
  for (const CruiseData* c : Meta().CruisesMeta.GetAllCruiseData())
    if (c->CruiseName == cruise) minutes = c->MinutesDuration;
  // The ship sails for 30 seconds, then the clock moves on by the full duration while the process
  // is closed, so the cruise falls due during the absence. Answer 5 is the state at sea, 10 the
  // one just after the relaunch, and 12 the one 120 seconds later.
  const Played p = Play(
      With(kOpening, {R"({"do":"start_cruise","destination":")" + cruise + R"("})", R"({"do":"advance","seconds":30})",
                      R"({"do":"state"})", R"({"do":"quit"})",
                      R"({"do":"clock","seconds":)" + std::to_string(minutes * 60.0) + "}", R"({"do":"relaunch"})",
                      R"({"do":"advance","seconds":2.5})", R"({"do":"state"})", R"({"do":"advance","seconds":120})",
                      R"({"do":"state"})"}),
      home);
  ASSERT_EQ(p.exitCode, 0) << p.out;
  const Json& sailing = p.answers[5];
  ASSERT_FALSE(sailing["ships"][0]["cruise"].is_null());
  // Counting from this value, and not from zero, keeps the test independent of cruises already
  // completed during the opening.
  const int completed = sailing["cruises_completed"];
  EXPECT_TRUE(p.answers[10]["ships"][0]["cruise"].is_null());
  EXPECT_EQ(p.answers[10]["cruises_completed"], completed + 1);
  // Two more minutes of play would show a second grant if the same arrival were handled again.
  EXPECT_EQ(p.answers[12]["cruises_completed"], completed + 1) << "the reward is granted once";
}

TEST(Scenario, AbsenceOfSixtySecondsPaysNothingSixtyOnePays) {
  // The absence is measured 2.3 s into the process (the start scene's 2 s, one frame, then 0.3 s of
  // real time), so moving the clock by 57.7 s makes an absence of exactly 60 s.
  TempDir home;
  // Two absences in one script. The first is 57.7 + 2.3 = 60 seconds and its state is answer 11.
  // The second is 58.7 + 2.3 = 61 seconds and its state is answer 16. Together they fix the limit
  // as exclusive: 60 pays nothing, 61 pays. Changing the seconds advanced before the state does
  // not move the limit, but changing the clock steps does.
  const Played p = Play(
      With(kOpening,
           {R"({"do":"buy_floor","currency":"coins"})", R"({"do":"advance","seconds":2})",
            R"({"do":"start_cruise","destination":")" + ShortestCruise() + R"("})", R"({"do":"advance","seconds":10})",
            R"({"do":"quit"})", R"({"do":"clock","seconds":57.7})", R"({"do":"relaunch"})",
            R"({"do":"advance","seconds":3})", R"({"do":"state"})", R"({"do":"quit"})",
            R"({"do":"clock","seconds":58.7})", R"({"do":"relaunch"})", R"({"do":"advance","seconds":3})",
            R"({"do":"state"})", R"({"do":"collect_offline"})", R"({"do":"state"})"}),
      home);
  ASSERT_EQ(p.exitCode, 0) << p.out;
  EXPECT_TRUE(p.answers[11]["offline_popup"].is_null());
  ASSERT_FALSE(p.answers[16]["offline_popup"].is_null());
  const double paid = p.answers[16]["offline_popup"];
  EXPECT_GT(paid, 0.0);
  EXPECT_TRUE(p.answers[18]["offline_popup"].is_null());
  // The popup's amount is not yet in the coins of answer 16. Collecting adds it, and since no time
  // is advanced between the two states, no other income mixes in. The tolerance covers rounding in
  // the printed numbers.
  EXPECT_NEAR(p.answers[18]["coins"].get<double>(), p.answers[16]["coins"].get<double>() + paid, 1e-6);
}

// Away 6 hours on a 3-hour cruise: the ship arrived while the game was paused, and the whole absence
// pays as at sea, as much as for a ship still sailing.
TEST(Scenario, AnArrivalDuringAnAbsencePaysTheAbsenceAtSea) {
  // One amount per cruise, compared after the loop. The absence is 21600 seconds, or 360 minutes:
  // beyond the 180 of the first cruise and short of the 480 of the second.
  double paid[2] = {};
  const char* cruises[] = {"Palm Key", "Coral Garden"};  // 180 and 480 minutes
  for (int i = 0; i < 2; ++i) {
    // A new home for each pass, so the second cruise starts from the same fresh progress as the
    // first.
    TempDir home;
    // The absence is a pause and a resume within one process, unlike the tests that quit and
    // relaunch.
    const Played p = Play(With(kOpening, {R"({"do":"buy_floor","currency":"coins"})", R"({"do":"advance","seconds":2})",
                                          R"({"do":"start_cruise","destination":")" + std::string(cruises[i]) + R"("})",
                                          R"({"do":"advance","seconds":5})", R"({"do":"pause"})",
                                          R"({"do":"clock","seconds":21600})", R"({"do":"resume"})",
                                          R"({"do":"advance","seconds":1})", R"({"do":"state"})"}),
                          home);
    ASSERT_EQ(p.exitCode, 0) << p.out;
    const Json& state = p.answers.back();
    // The first ship must have arrived and the second must still be sailing. If a changed
    // configuration broke this, the amounts would no longer compare the two situations.
    EXPECT_EQ(state["ships"][0]["cruise"].is_null(), i == 0) << cruises[i];
    ASSERT_TRUE(state["offline_popup"].is_number()) << cruises[i];
    paid[i] = state["offline_popup"];
  }
  EXPECT_GT(paid[0], 0.0);
  // The runs differ in destination alone, so the amounts must agree to the last bit and no
  // tolerance is given.
  EXPECT_EQ(paid[0], paid[1]);
}

// The desktop game offers the empty floor before the tutorial's end; skipping afterwards, and a
// relaunch, leave the ship with its empty floor to buy.
TEST(Scenario, AFloorBoughtBeforeTheSkipLeavesTheEmptyFloor) {
  TempDir home;
  // The purchase button takes taps once the tutorial's opening hint is up.
  const Played p = Play({R"({"do":"accept_privacy"})", R"({"do":"advance","seconds":5})",
                         R"({"do":"buy_floor","currency":"coins"})", R"({"do":"advance","seconds":2})",
                         R"({"do":"skip_tutorial"})", R"({"do":"state"})", R"({"do":"cheat","name":"add_50_gems"})",
                         R"({"do":"buy_floor","currency":"gems"})", R"({"do":"advance","seconds":2})",
                         R"({"do":"quit"})", R"({"do":"relaunch"})", R"({"do":"advance","seconds":3})",
                         R"({"do":"state"})"},
                        home);
  ASSERT_EQ(p.exitCode, 0) << p.out;
  // Collects the room of each floor from the bottom up, with JSON null for an empty floor.
  // Comparing whole lists checks number, order and the place of the empty floor together.
  const auto rooms = [](const Json& state) {
    std::vector<Json> names;
    for (const Json& floor : state["ships"][0]["floors"]) names.push_back(floor["room"]);
    return names;
  };
  const auto& commercial = Meta().RoomsMeta.CommercialRooms();
  const Json roof = Meta().RoomsMeta.FirstRoomOf(RoomCategory::Happiness)->Name;
  // `nullptr` becomes JSON null here and stands for the floor still to be bought.
  const std::vector<Json> skipped = {"Bank", commercial[0]->Name, nullptr, roof};
  EXPECT_EQ(rooms(p.answers[5]), skipped);
  EXPECT_TRUE(p.answers[5]["ships"][0]["cruise"].is_null()) << "the opening cruise ended";
  EXPECT_EQ(p.answers[7]["ok"], true) << p.answers[7].dump();
  // The gem purchase puts the second commercial type where the empty floor was, and the empty
  // floor and the roof each move up one. The configuration must therefore hold at least two
  // commercial rooms.
  const std::vector<Json> relaunched = {"Bank", commercial[0]->Name, commercial[1]->Name, nullptr, roof};
  EXPECT_EQ(rooms(p.answers.back()), relaunched);
}

TEST(Scenario, RefusedAndMalformedLinesAnswerAndTheScriptGoesOn) {
  TempDir home;
  // Mixes lines that cannot be parsed, name an unknown action, lack a value or carry a bad one
  // with lines that must succeed. The first six are refused before the game scene is loaded, and
  // the successes after them show that the run went on.
  const Played p = Play({R"({"do":"skip_tutorial"})", "not json", R"({"do":"fly"})", R"({"do":"advance"})",
                         R"({"do":"advance","seconds":-1})", R"({"do":"upgrade","floor":2,"power":"x7"})",
                         R"({"do":"accept_privacy"})", R"({"do":"advance","seconds":3})",
                         R"({"do":"start_cruise","destination":"Nowhere"})", R"({"do":"state"})"},
                        home);
  // A run with refused lines still answers to the end and then exits with 1. A script that cannot
  // be read exits with 2, as the next test checks.
  EXPECT_EQ(p.exitCode, 1);
  // One entry per script line, in the same order. The loop indexes it by answer, so a line added
  // to the script needs an entry here.
  const bool expectedOk[] = {false, false, false, false, false, false, true, true, false, true};
  for (std::size_t i = 0; i < p.answers.size(); ++i) {
    EXPECT_EQ(p.answers[i]["ok"], expectedOk[i]) << i << ": " << p.answers[i].dump();
    if (!expectedOk[i]) {
      // Stops the test if the message is not a string, because the next line reads it as one and
      // would throw.
      ASSERT_TRUE(p.answers[i]["message"].is_string()) << i;
      EXPECT_FALSE(p.answers[i]["message"].get<std::string>().empty()) << i;
    }
  }
  EXPECT_EQ(p.answers[0]["message"], "the game scene is not loaded yet");
  EXPECT_EQ(p.answers[2]["message"], "unknown action 'fly'");
}

TEST(Scenario, UnreadableScriptExitsTwo) {
  TempDir home;
  // Calls `RunSim` directly: the script is named by path, not sent on standard input, and there
  // are no answers for `Play` to count.
  const SimRun run = RunSim({"script", (home / "missing.jsonl").string()}, home);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(LineCount(run.err), 1u) << run.err;
}

// Checks repeatability in both modes, a script and an autoplayed `run`. The runs share one home,
// so equal output also requires that an earlier run leaves nothing behind that alters a later one.
TEST(Scenario, SameSeedSameBytes) {
  TempDir home;
  const std::vector<std::string> lines =
      With(kOpening, {R"({"do":"buy_floor","currency":"coins"})", R"({"do":"advance","seconds":2})",
                      R"({"do":"start_cruise","destination":")" + ShortestCruise() + R"("})",
                      R"({"do":"advance","seconds":900})", R"({"do":"upgrade","floor":2,"power":"MAX"})",
                      R"({"do":"advance","seconds":900})", R"({"do":"state"})"});
  const Played a = Play(lines, home, {"--seed", "99"});
  const Played b = Play(lines, home, {"--seed", "99"});
  // Compares raw text, not parsed answers, so member order and number formatting have to match
  // too.
  EXPECT_EQ(a.out, b.out);

  const std::vector<std::string> run = {"--seed", "5", "run", "--minutes", "40", "--fast", "--skip-tutorial",
                                        "--autoplay"};
  const SimRun first = RunSim(run, home);
  const SimRun second = RunSim(run, home);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // Cuts the report at the wall time, which differs between runs by nature. When the label is
  // absent, `find` gives `npos` and `substr` keeps the whole text, so the comparison just becomes
  // stricter.
  const auto withoutWallTime = [](const std::string& text) { return text.substr(0, text.find("wall time:")); };
  EXPECT_EQ(withoutWallTime(first.out), withoutWallTime(second.out));
  // Two empty reports would also compare equal. Asking for a line of the summary rules that out.
  EXPECT_NE(first.out.find("cruises completed:"), std::string::npos) << first.out;
}

// The autoplayer follows no guided stage: without --skip-tutorial it skips the tutorial itself and
// plays on.
TEST(Scenario, AutoplayWithoutTheSkipFlagStillPlays) {
  TempDir home;
  const SimRun run = RunSim({"run", "--hours", "2", "--fast", "--autoplay", "--json"}, home);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The whole of stdout is parsed as one document, so with `--json` no progress text may be
  // printed beside it.
  const Json summary = Json::parse(run.out);
  EXPECT_GT(summary["cruises_completed"].get<int>(), 0);
  // In this summary `floors` is a number, whereas a script's `state` gives a list of floors.
  EXPECT_GT(summary["ships"][0]["floors"].get<int>(), 4);
}

TEST(Scenario, ADestinationChosenOnTheMapIsSailedAndItsRewardShownAtArrival) {
  TempDir home;
  // Visits the second map page, tries an island there, goes back and sails from the first page.
  // The seconds advanced after opening the map and after turning a page let the screen settle
  // before the next action. Of the states, 9 shows the second page, 16 the ship at sea and 19 the
  // arrival.
  const Played p = Play(With(kOpening, {
                                           R"({"do":"advance","seconds":1})",
                                           R"({"do":"collect_cruise_reward"})",
                                           R"({"do":"open_map","ship":0})",
                                           R"({"do":"advance","seconds":1})",
                                           R"({"do":"map_page","direction":"next"})",
                                           R"({"do":"advance","seconds":1})",
                                           R"({"do":"state"})",
                                           R"({"do":"island","index":0})",
                                           R"({"do":"map_page","direction":"previous"})",
                                           R"({"do":"advance","seconds":1})",
                                           R"({"do":"island","index":0})",
                                           R"({"do":"cruise_start"})",
                                           R"({"do":"advance","seconds":1})",
                                           R"({"do":"state"})",
                                           R"({"do":"advance","seconds":600})",
                                           R"({"do":"advance","seconds":4})",
                                           R"({"do":"state"})",
                                           R"({"do":"collect_cruise_reward"})",
                                       }),
                        home);
  const auto& a = p.answers;
  // Three opening lines and eighteen more make 21 answers. The check is fatal because the lines
  // below index as far as 20.
  ASSERT_EQ(a.size(), 21u);
  // The second arena needs a larger ship: it says which, and its islands refuse with the notice.
  const Json& larger = a[9]["map"];
  // Arenas count from zero, so 1 is the second page. The ship it asks for is likewise the second
  // one in the configuration.
  EXPECT_EQ(larger["arena"], 1);
  EXPECT_EQ(larger["text"], "You need \"" + Meta().ShipsMeta.Ships.at(1).Name + "\" to sail here");
  EXPECT_FALSE(larger["can_sail"].get<bool>());
  // Compares the whole answer, so a refusal carries these two members and no others.
  EXPECT_EQ(a[10], (Json{{"ok", false}, {"message", "Requires a larger ship"}}));

  const Json& sailing = a[16];
  EXPECT_EQ(sailing["screen"], "Ship");
  EXPECT_EQ(sailing["tab"], "Ship");
  EXPECT_TRUE(sailing["map"].is_null());
  // Ties the map to the configuration: the first island of the first page is expected to be the
  // shortest cruise. That is also why 604 seconds are enough to see it arrive.
  EXPECT_EQ(sailing["ships"][0]["cruise"]["destination"], ShortestCruise());

  const Json& arrived = a[19];
  EXPECT_EQ(arrived["screen"], "Port");
  const Json& popup = arrived["popup"];
  ASSERT_TRUE(popup.is_object()) << arrived.dump();
  EXPECT_EQ(popup["destination"], ShortestCruise());
  // Without happiness events the cruise ends at its starting quarter: the first reward.
  EXPECT_EQ(popup["milestones_lit"], 1);
  // One milestone is lit, so the reward is the entry at index 0, the last one reached.
  EXPECT_EQ(popup["reward"], popup["milestones"][0]);
  EXPECT_EQ(popup["button"], "Collect");
  EXPECT_EQ(a[20]["ok"], true);
}

// Happiness events lift the cruise to a crate reward; the crate opens a tap per card, each card on
// the screen's state, then its summary, and its experts are owned in the collection.
TEST(Scenario, ACrateWonAtSeaOpensCardByCardAndItsExpertsJoinTheCollection) {
  TempDir home;
  // The `crate` line at index 4 comes before a crate has been won and must be refused. Two
  // happiness events then raise the cruise's result, 700 seconds bring the ship in, and the crate
  // is opened once the reward is collected.
  std::vector<std::string> lines = With(kOpening, {
                                                      R"({"do":"advance","seconds":1})",
                                                      R"({"do":"crate","step":"open"})",
                                                      R"({"do":"open_map","ship":0})",
                                                      R"({"do":"island","index":0})",
                                                      R"({"do":"cruise_start"})",
                                                      R"({"do":"advance","seconds":2})",
                                                      R"({"do":"happiness_event","index":2})",
                                                      R"({"do":"advance","seconds":60})",
                                                      R"({"do":"happiness_event","index":0})",
                                                      R"({"do":"advance","seconds":700})",
                                                      R"({"do":"collect_cruise_reward"})",
                                                      R"({"do":"advance","seconds":1})",
                                                      R"({"do":"crate","step":"open"})",
                                                      R"({"do":"state"})",
                                                  });
  // Index of the first tap's answer, 17 with the present lines. Each tap is followed by a `state`,
  // so tap n is answered at firstTap + 2 * (n - 1) and its state comes one later: tap 3 at 21, its
  // state at 22.
  const std::size_t firstTap = lines.size();
  // The script is written before the number of cards is known, so it taps a fixed number of times.
  // A crate of n cards needs n + 1 taps to reach the summary, which is why the count is later
  // required to be below this number.
  constexpr int Taps = 8;
  for (int i = 0; i < Taps; ++i) {
    lines.push_back(R"({"do":"crate","step":"tap"})");
    lines.push_back(R"({"do":"state"})");
  }
  lines.push_back(R"({"do":"tab","tab":"Collection"})");
  lines.push_back(R"({"do":"advance","seconds":3})");
  lines.push_back(R"({"do":"state"})");
  const Played p = Play(lines, home);
  const auto& a = p.answers;
  ASSERT_EQ(a.size(), lines.size());
  EXPECT_EQ(a[4], (Json{{"ok", false}, {"message", "No crates to open"}}));
  // The state just before the first tap, with the box still closed. The answer before it, to the
  // `open` step, is printed if no crate is on screen.
  const Json& box = a[firstTap - 1];
  ASSERT_TRUE(box["crate_opening"].is_object()) << a[firstTap - 2].dump();
  EXPECT_EQ(box["crate_opening"]["stage"], "box");
  const int cards = box["crate_opening"]["cards_left"].get<int>();
  ASSERT_GT(cards, 0);
  ASSERT_LT(cards, Taps);
  EXPECT_EQ(box["crate_opening"]["cards_in_box"], "x" + std::to_string(cards));

  std::vector<std::string> experts;
  for (int tap = 1; tap <= cards; ++tap) {
    const Json& opening = a[firstTap + 2 * (tap - 1) + 1]["crate_opening"];
    EXPECT_EQ(opening["stage"], "card");
    // The card on show no longer counts as left: with 5 cards the first tap reports 4 and the
    // fifth reports 0.
    EXPECT_EQ(opening["cards_left"], cards - tap);
    const Json& card = opening["card"];
    EXPECT_FALSE(card["name"].get<std::string>().empty());
    // Currency cards give no expert, so their names are left out of the search in the collection.
    if (card["type"] != "Currency Card") experts.push_back(card["name"].get<std::string>());
  }
  ASSERT_FALSE(experts.empty()) << "a crate holds at least one expert card";
  // The state after tap cards + 1, the first tap with no card left to show. With 5 cards that is
  // 17 + 10 + 1 = 28. Later taps in the script are not examined.
  const Json& summary = a[firstTap + 2 * cards + 1]["crate_opening"];
  EXPECT_EQ(summary["stage"], "summary");
  EXPECT_EQ(summary["summary"].size(), static_cast<std::size_t>(cards));

  const Json& collection = a.back()["collection"];
  ASSERT_TRUE(collection.is_object());
  for (const std::string& name : experts) {
    SCOPED_TRACE(name);
    // Stays false when the name is found in no arena, so a missing card fails just like one that
    // is not owned.
    bool owned = false;
    for (const Json& arena : collection["arenas"])
      for (const Json& card : arena["cards"])
        if (card["expert"] == name) owned = card["owned"].get<bool>();
    EXPECT_TRUE(owned);
  }
}

}  // namespace
}  // namespace lido::app

namespace lido::app {
namespace {

// Gems, the free crate for a video a day across relaunches, the offline popup doubled: as a player
// on a device with the local video provider.
TEST(Scenario, TheStoreSellsForGemsAndGivesADailyCrateForAVideo) {
  TempDir home;
  // The numbers beside the lines are answer positions used by the checks below, so an inserted
  // line shifts those after it. A request for a video stays pending until a `video` line gives its
  // result: a failed one leaves the free crate available, a completed one starts the cooldown. The
  // clock then moves 86401 seconds, one more than the 24 hours of waiting.
  const Played p = Play(With(kOpening, {
                                           R"({"do":"buy_floor"})",
                                           R"({"do":"advance","seconds":5})",  // the floor takes its type; the crate is ready
                                           R"({"do":"tab","tab":"Store"})",
                                           R"({"do":"cheat","name":"add_50_gems"})",
                                           R"({"do":"cheat","name":"add_50_gems"})",
                                           R"({"do":"store_buy","item":"coins_small"})",     // 8
                                           R"({"do":"store_buy","item":"juice_small"})",     // 9
                                           R"({"do":"store_buy","item":"crate_rare"})",      // 10
                                           R"({"do":"store_buy","item":"crate_rare"})",      // 11: 5 gems left
                                           R"({"do":"store_free_crate"})",                   // 12
                                           R"({"do":"state"})",                              // 13
                                           R"({"do":"video","result":"fail"})",              // 14
                                           R"({"do":"store_free_crate"})",                   // 15
                                           R"({"do":"video","result":"complete"})",          // 16
                                           R"({"do":"store_free_crate"})",                   // 17: cooldown
                                           R"({"do":"quit"})",
                                           R"({"do":"clock","seconds":86401})",
                                           R"({"do":"relaunch"})",
                                           R"({"do":"advance","seconds":5})",
                                           R"({"do":"tab","tab":"Store"})",
                                           R"({"do":"state"})",                              // 23
                                           R"({"do":"double_offline"})",                     // 24
                                           R"({"do":"video","result":"complete"})",          // 25
                                           R"({"do":"state"})",                              // 26
                                       }),
                        home, {"--videos", "local"});
  // Lists the lines that must succeed. 11 and 17 are left out because they must be refused, and
  // their messages are checked next. `value` reads a missing `ok` as false, so an answer without
  // it fails too.
  for (int i : {8, 9, 10, 12, 14, 15, 16, 24, 25}) EXPECT_TRUE(p.answers[i].value("ok", false)) << i << ": " << p.answers[i];
  EXPECT_EQ(p.answers[11]["message"], "not enough gems");
  // No time is advanced between the completed video and this attempt, so the full 24 hours are
  // still to run.
  EXPECT_EQ(p.answers[17]["message"], "the free crate is ready in 24h 0m");
  EXPECT_EQ(p.answers[13]["video"]["pending"], "DefaultRewardedVideo");
  const Json& relaunched = p.answers[23];
  EXPECT_EQ(relaunched["store"]["free_crate"]["ready"], true);
  EXPECT_EQ(relaunched["store"]["badge"], 1);
  // The crates come from answer 10, bought for gems, and answer 16, the completed video. Both must
  // survive the quit and the relaunch.
  EXPECT_EQ(relaunched["crates"].size(), 2u) << "one for gems, one for the watched video, none for the skipped one";
  ASSERT_TRUE(relaunched["offline_popup"].is_number());
  // The coins of answer 23 do not yet include this gain, and no time is advanced up to answer 26,
  // so the difference between the two is the doubled payment alone. A shown gain of 40 must add
  // 80, give or take one coin.
  const double gain = relaunched["offline_popup"].get<double>();
  EXPECT_GT(gain, 0.0);
  // The popup shows its gain to the whole coin.
  EXPECT_NEAR(p.answers[26]["coins"].get<double>() - relaunched["coins"].get<double>(), 2.0 * gain, 1.0);
}

}  // namespace
}  // namespace lido::app
