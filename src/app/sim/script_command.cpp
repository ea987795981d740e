/*
 * Plays JSON Lines scenarios against a headless game and gives one JSON answer for each line.
 * RunScript reads a line, AnswerScriptLine parses it, AnswerScriptAction runs it and writes the
 * pending save, and Perform either drives the runner itself or builds a PlayerAction for the
 * game's commands. Anything malformed or refused is thrown as a Refusal and becomes an answer with
 * ok false, so the script goes on with the next line. SimInputs offers the same actions to callers
 * in code and skips the JSON when nothing watches the lines. The runner must be launched before
 * the first line.
 */
#include "app/sim/script_command.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <variant>

#include "app/sim/headless_runner.h"
#include "app/sim/progress_bar.h"
#include "app/sim/sim_inputs.h"
#include "core/brindle/json_util.h"
#include "game/commands/player_commands.h"
#include "game/replay/script_lines.h"
#include "game/ui/pp_popup.h"

namespace lido::app {

namespace {

using Json = nlohmann::ordered_json;

// A refused or malformed action; its text is the answer's message.
struct Refusal {
  // Refusal does not derive from std::exception, so each place that turns errors into answers
  // needs its own catch for it; a catch of std::exception alone would let it through.
  std::string message;
};

// The longest span one advance may cover: 30 days of play, about a second of wall time when
// nothing is going on (fixed frames take longer). The device clock alone may move a century.
constexpr double MaxAdvanceSeconds = 30.0 * 86400.0;
// This comes to 3,153,600,000 seconds, with leap days left out.
constexpr double MaxClockSeconds = 100.0 * 365.0 * 86400.0;
// Spans up to a day run in one go; longer ones a day at a time, with a progress bar once the
// advance has taken a second of wall time.
constexpr double AdvanceChunkSeconds = 86400.0;

// Expects a span already checked as finite and not negative; the callers here do that first.
void AdvanceShowingProgress(HeadlessRunner& runner, double seconds, bool fast) {
  // Most advances are short, many in a row (a run's turns): they ask nothing of the terminal.
  if (seconds <= AdvanceChunkSeconds) {
    runner.Advance(seconds, fast);
    return;
  }
  // Wall time, not simulated time, decides whether the bar appears, and the steady clock is not
  // disturbed when the system's time is set.
  const auto start = std::chrono::steady_clock::now();
  ProgressBar bar(std::cerr);
  double done = 0.0;
  while (done < seconds) {
    // The last step is whatever remains: 200000 seconds run as 86400, 86400 and 27200, so the
    // total is the span asked for.
    const double step = std::min(AdvanceChunkSeconds, seconds - done);
    runner.Advance(step, fast);
    done += step;
    // The bar is looked at only between chunks, so a slow first day shows nothing until it is
    // over.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) bar.Show(done, seconds);
  }
  bar.Finish();
}
// The most frames one step line holds: a day of a desktop's frames at 60 a second.
constexpr std::size_t MaxStepFrames = 24 * 3600 * 60;

// The action must be an object, which Perform checks before any member is read. Presence is tested
// first because the const operator[] must not be given a key that is missing. A fallback covers
// only a missing member: one of the wrong type is still refused.
double NumberMember(const Json& action, const char* name, std::optional<double> fallback = std::nullopt) {
  if (!action.contains(name)) {
    if (fallback) return *fallback;
    throw Refusal{std::string("missing \"") + name + "\""};
  }
  const Json& v = action[name];
  if (!v.is_number()) throw Refusal{std::string("\"") + name + "\" must be a number"};
  const double d = v.get<double>();
  // JSON text cannot spell NaN or infinity, but an action built in code, such as the one from
  // SimInputs::Advance, can carry them here.
  if (!std::isfinite(d)) throw Refusal{std::string("\"") + name + "\" must be finite"};
  return d;
}

std::string StringMember(const Json& action, const char* name) {
  if (!action.contains(name)) throw Refusal{std::string("missing \"") + name + "\""};
  if (!action[name].is_string()) throw Refusal{std::string("\"") + name + "\" must be a string"};
  return action[name].get<std::string>();
}

// The fallback stands in for a missing member only; a 0, a 1 or the text "true" is refused, not
// converted.
bool BoolMember(const Json& action, const char* name, bool fallback) {
  if (!action.contains(name)) return fallback;
  if (!action[name].is_boolean()) throw Refusal{std::string("\"") + name + "\" must be true or false"};
  return action[name].get<bool>();
}

int IntMember(const Json& action, const char* name) {
  const double d = NumberMember(action, name);
  // The value is tested as a whole: 3 and 3.0 both pass, 3.5 does not. The range has to be checked
  // before the cast, since converting a double that does not fit an int is undefined.
  if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
    throw Refusal{std::string("\"") + name + "\" must be a whole number"};
  return static_cast<int>(d);
}

MainTabTypes TabMember(const Json& action) {
  const std::string name = StringMember(action, "tab");
  // The comparison is exact, so "Ship" matches and "ship" is refused. The bound and the names in
  // the message below must both change if a tab is added.
  for (int t = 0; t < 4; ++t)
    if (ToString(static_cast<MainTabTypes>(t)) == name) return static_cast<MainTabTypes>(t);
  throw Refusal{"\"tab\" must be \"Ship\", \"Port\", \"Store\" or \"Collection\""};
}

// True for the next arena.
bool DirectionMember(const Json& action) {
  const std::string direction = StringMember(action, "direction");
  if (direction != "next" && direction != "previous") throw Refusal{"\"direction\" must be \"next\" or \"previous\""};
  return direction == "next";
}

// Looked up afresh for each action instead of being kept, so a quit or relaunch between two lines
// is noticed. Running is tested first, which lets a driver tell a game that has quit from one
// still on its way to the game scene.
PlayerCommands& GameCommands(HeadlessRunner& runner) {
  if (!runner.Running()) throw Refusal{"the game has quit; relaunch first"};
  if (runner.Commands() == nullptr) throw Refusal{"the game scene is not loaded yet"};
  return *runner.Commands();
}

// A refused result is thrown, not returned, so a failed command takes the same way out as a
// malformed action and the ok false answer is built in AnswerScriptAction.
Json Answer(const CommandResult& result) {
  if (!result.ok) throw Refusal{result.message.empty() ? "refused" : result.message};
  Json j{{"ok", true}};
  if (!result.message.empty()) j["message"] = result.message;
  return j;
}

// The actions handled before the table work on the runner, its store or the start scene, so they
// do not need the game scene's commands. The rest are looked up in the table and go through
// PlayerCommands. Success returns an answer; refusal leaves by a throw.
Json Perform(HeadlessRunner& runner, const Json& action) {
  if (!action.is_object()) throw Refusal{"an action is a JSON object"};
  if (!action.contains("do") || !action["do"].is_string()) throw Refusal{"missing \"do\""};
  const std::string what = action["do"].get<std::string>();
  const Json ok{{"ok", true}};

  if (what == "advance") {
    const double seconds = NumberMember(action, "seconds");
    if (seconds < 0.0) throw Refusal{"\"seconds\" must not be negative"};
    if (seconds > MaxAdvanceSeconds)
      throw Refusal{"\"seconds\" is more than 30 days (2592000), the most one advance covers"};
    if (!runner.Running()) throw Refusal{"the game has quit; relaunch first"};
    // Fast is the default; a script must say false to get the other way of advancing.
    AdvanceShowingProgress(runner, seconds, BoolMember(action, "fast", true));
    return ok;
  }
  if (what == "step") {
    // Frames of these lengths, as a device stepped them (a desktop recording holds its frames so).
    if (!action.contains("seconds") || !action["seconds"].is_array()) throw Refusal{"\"seconds\" must be a list of frame lengths"};
    const Json& frames = action["seconds"];
    // The limit works out at 5,184,000 frames and is tested before the list is walked.
    if (frames.size() > MaxStepFrames) throw Refusal{"more than " + std::to_string(MaxStepFrames) + " frames in one step"};
    // The whole list is checked before the first frame runs, so a bad length near the end refuses
    // the line without having played part of it.
    for (const Json& f : frames)
      if (!f.is_number() || !std::isfinite(f.get<double>()) || f.get<double>() < 0.0 || f.get<double>() > MaxAdvanceSeconds)
        throw Refusal{"a frame length must be a number from 0 to a century"};
    if (!runner.Running()) throw Refusal{"the game has quit; relaunch first"};
    if (runner.Paused()) throw Refusal{"the game is paused"};
    for (const Json& f : frames) runner.Step(f.get<double>());
    return ok;
  }
  if (what == "state") {
    Json j{{"ok", true}};
    // The snapshot's members are merged in beside ok. The hash is worked out from DeviceMembers on
    // its own, not from this answer, so changing what the snapshot shows here does not by itself
    // change the hash.
    j.update(StateSnapshot(runner));
    j["hash"] = HashText(HashMembers(DeviceMembers(runner)));
    return j;
  }
  if (what == "clock") {
    const double seconds = NumberMember(action, "seconds");
    // The absolute value is compared because the clock may be moved back as well as forward.
    if (std::fabs(seconds) > MaxClockSeconds) throw Refusal{"\"seconds\" is more than a century"};
    runner.MoveClock(seconds);
    return ok;
  }
  if (what == "relaunch") {
    // There is no check for a running game, since this is the way back after a quit and the
    // refusals elsewhere tell the driver to use it.
    runner.Relaunch();
    return ok;
  }
  if (what == "pause" || what == "resume" || what == "quit") {
    if (!runner.Running()) throw Refusal{"the game has quit; relaunch first"};
    if (what == "pause") {
      if (runner.Paused()) throw Refusal{"the game is paused already"};
      runner.Pause();
    } else if (what == "resume") {
      if (!runner.Paused()) throw Refusal{"the game is not paused"};
      runner.Resume();
    } else {
      runner.Quit();
    }
    return ok;
  }
  if (what == "accept_privacy") {
    if (!runner.Running()) throw Refusal{"the game has quit; relaunch first"};
    // The popup belongs to the start scene, so accepting is possible only while the runner still
    // has one.
    if (runner.Popup() == nullptr) throw Refusal{"the start scene is gone"};
    return Answer(AcceptPrivacy(*runner.Popup()));
  }
  if (what == "cheat") {
    const std::string name = StringMember(action, "name");
    // This one cheat is handled here because it needs the store and a relaunch; other names are
    // passed on as they are for the commands to judge.
    if (name == "delete_progress") {
      if (!runner.Running()) throw Refusal{"the game has quit; relaunch first"};
      // The running game would write its record back at the next pause: the game starts afresh.
      DeleteProgress(runner.Store());
      runner.Relaunch();
      return ok;
    }
    return Answer(GameCommands(runner).Execute(CheatAction{name}));
  }

  // Each script action names one player action.
  static const std::map<std::string, std::function<PlayerAction(const Json&)>> actions = {
      {"skip_tutorial", [](const Json&) -> PlayerAction { return SkipTutorialAction{}; }},
      {"buy_floor",
       [](const Json& a) -> PlayerAction {
         // A missing currency means coins, while one that is present must be a string and one of
         // the two names.
         const std::string currency = a.contains("currency") ? StringMember(a, "currency") : "coins";
         if (currency != "coins" && currency != "gems") throw Refusal{"\"currency\" must be \"coins\" or \"gems\""};
         return BuyFloorAction{currency == "coins" ? CurrencyTypes::Coins : CurrencyTypes::Gems};
       }},
      {"upgrade",
       [](const Json& a) -> PlayerAction {
         // The floor member has two forms: the text "elevator" sets Elevator, and a number sets
         // Floor. So floor 3 with power "x10" aims at floor 3 with the parsed x10, and leaving
         // power out buys x1.
         UpgradeTarget target;
         if (!a.contains("floor")) throw Refusal{"missing \"floor\""};
         if (a["floor"].is_string()) {
           if (a["floor"].get<std::string>() != "elevator")
             throw Refusal{"\"floor\" must be a floor number or \"elevator\""};
           target.Elevator = true;
         } else {
           target.Floor = IntMember(a, "floor");
         }
         const std::string powerText = a.contains("power") ? StringMember(a, "power") : "x1";
         const auto power = UpgradeAction::ParsePower(powerText);
         if (!power) throw Refusal{"\"power\" must be x1, x10, x50 or MAX"};
         return UpgradeAction{target, *power};
       }},
      {"start_cruise", [](const Json& a) -> PlayerAction { return StartCruiseAction{StringMember(a, "destination")}; }},
      {"buy_ship", [](const Json&) -> PlayerAction { return BuyShipAction{}; }},
      {"select_ship", [](const Json& a) -> PlayerAction { return SelectShipAction{IntMember(a, "id")}; }},
      {"open_crate", [](const Json&) -> PlayerAction { return OpenCrateAction{}; }},
      {"collect_offline", [](const Json&) -> PlayerAction { return CollectOfflineAction{}; }},
      {"happiness_event", [](const Json& a) -> PlayerAction { return HappinessEventAction{IntMember(a, "index")}; }},
      {"open_catalog", [](const Json&) -> PlayerAction { return OpenCatalogAction{}; }},
      {"buy_catalog_ship", [](const Json& a) -> PlayerAction { return BuyCatalogShipAction{IntMember(a, "id")}; }},
      {"tab", [](const Json& a) -> PlayerAction { return TabAction{TabMember(a)}; }},
      {"open_map", [](const Json& a) -> PlayerAction { return OpenMapAction{IntMember(a, "ship")}; }},
      {"map_page", [](const Json& a) -> PlayerAction { return MapPageAction{DirectionMember(a)}; }},
      {"island", [](const Json& a) -> PlayerAction { return IslandAction{IntMember(a, "index")}; }},
      {"cruise_start", [](const Json&) -> PlayerAction { return PanelStartAction{}; }},
      {"close_map", [](const Json&) -> PlayerAction { return CloseMapAction{}; }},
      {"collect_cruise_reward", [](const Json&) -> PlayerAction { return CollectCruiseRewardAction{}; }},
      {"tap_hint", [](const Json&) -> PlayerAction { return TapHintAction{}; }},
      {"tap_floor", [](const Json& a) -> PlayerAction { return TapFloorAction{IntMember(a, "floor")}; }},
      {"tap_elevator", [](const Json&) -> PlayerAction { return TapElevatorAction{}; }},
      {"close_panel", [](const Json&) -> PlayerAction { return ClosePanelAction{}; }},
      {"tap_backfade", [](const Json&) -> PlayerAction { return TapBackFadeAction{}; }},
      {"drag", [](const Json& a) -> PlayerAction { return DragAction{static_cast<float>(NumberMember(a, "dy"))}; }},
      {"expert_slots", [](const Json& a) -> PlayerAction { return ExpertSlotsAction{IntMember(a, "floor")}; }},
      {"expert_add", [](const Json& a) -> PlayerAction { return ExpertAddAction{IntMember(a, "slot")}; }},
      {"expert_pick", [](const Json& a) -> PlayerAction { return ExpertPickAction{StringMember(a, "expert")}; }},
      {"expert_close", [](const Json&) -> PlayerAction { return ExpertCloseAction{}; }},
      {"expert_profile", [](const Json& a) -> PlayerAction { return ExpertProfileAction{StringMember(a, "expert")}; }},
      {"expert_upgrade", [](const Json&) -> PlayerAction { return ExpertUpgradeTapAction{}; }},
      {"assign_expert",
       [](const Json& a) -> PlayerAction { return AssignExpertAction{StringMember(a, "expert"), IntMember(a, "floor")}; }},
      {"remove_expert", [](const Json& a) -> PlayerAction { return RemoveExpertAction{StringMember(a, "expert")}; }},
      {"upgrade_expert", [](const Json& a) -> PlayerAction { return UpgradeExpertAction{StringMember(a, "expert")}; }},
      {"crate",
       [](const Json& a) -> PlayerAction {
         // The step is checked against both names first, so anything that is not "open" can safely
         // be taken as a tap below.
         const std::string step = StringMember(a, "step");
         if (step != "open" && step != "tap") throw Refusal{"\"step\" must be \"open\" or \"tap\""};
         return CrateAction{step == "open" ? CrateAction::Steps::Open : CrateAction::Steps::Tap};
       }},
      {"collection_expert", [](const Json& a) -> PlayerAction { return CollectionCardAction{StringMember(a, "expert")}; }},
      {"plus",
       [](const Json& a) -> PlayerAction {
         const std::string currency = StringMember(a, "currency");
         if (currency == "coins") return PlusAction{CurrencyTypes::Coins};
         if (currency == "gems") return PlusAction{CurrencyTypes::Gems};
         // The script's word differs from the enumerator here: "juice" stands for Science.
         if (currency == "juice") return PlusAction{CurrencyTypes::Science};
         throw Refusal{"\"currency\" must be \"coins\", \"gems\" or \"juice\""};
       }},
      {"mute",
       [](const Json& a) -> PlayerAction {
         // Presence is checked here because BoolMember would otherwise quietly use its fallback,
         // and a mute action without a value would mute.
         if (!a.contains("on")) throw Refusal{"missing \"on\""};
         return MuteAction{BoolMember(a, "on", true)};
       }},
      {"store_buy", [](const Json& a) -> PlayerAction { return StoreBuyAction{StringMember(a, "item")}; }},
      {"store_free_crate", [](const Json&) -> PlayerAction { return StoreFreeCrateAction{}; }},
      {"video",
       [](const Json& a) -> PlayerAction {
         const std::string result = StringMember(a, "result");
         if (result != "complete" && result != "fail") throw Refusal{"\"result\" must be \"complete\" or \"fail\""};
         return VideoAction{result == "complete"};
       }},
      {"double_offline", [](const Json&) -> PlayerAction { return DoubleOfflineAction{}; }},
  };
  // The name is looked up before the game is asked for, so a misspelt action is reported as
  // unknown even after a quit.
  auto it = actions.find(what);
  if (it == actions.end()) throw Refusal{"unknown action '" + what + "'"};
  // The commands are fetched before the action's members are read. With the game gone, a line that
  // also lacks a member is therefore answered with the quit, not with the missing member.
  PlayerCommands& commands = GameCommands(runner);
  return Answer(commands.Execute(it->second(action)));
}

}  // namespace

// The number serves only the messages about an empty or unreadable line; it has no effect on the
// play.
Json AnswerScriptLine(HeadlessRunner& runner, const std::string& line, int number) {
  try {
    // Every line gets its answer, so a driver pairing answers with lines never waits in vain.
    if (line.find_first_not_of(" \t\r") == std::string::npos)
      throw Refusal{"line " + std::to_string(number) + " is empty"};
    Json action;
    try {
      // The Refusals thrown by the handlers below leave this inner try and are caught by the outer
      // one. The limit error has its own handler so that its text reaches the driver.
      action = brindle::JsonUtil::ParseBounded<Json>(line);
    } catch (const brindle::JsonLimitError& e) {
      throw Refusal{"line " + std::to_string(number) + " is refused: " + e.what()};
    } catch (const Json::exception&) {  // a syntax error, or a number beyond a double
      throw Refusal{"line " + std::to_string(number) + " is not JSON"};
    }
    return AnswerScriptAction(runner, action);
  } catch (const Refusal& refusal) {
    return Json{{"ok", false}, {"message", OneLine(refusal.message)}};
  } catch (const std::exception& e) {
    // Any other failure costs only its own line: the answer carries the error's text and the next
    // line is still played.
    return Json{{"ok", false}, {"message", OneLine(e.what())}};
  }
}

Json AnswerScriptAction(HeadlessRunner& runner, const Json& action) {
  try {
    // Counted before the action runs, so a save that fails during the action is noticed as well as
    // one that fails in the write below.
    const int failedBefore = runner.FailedSaves();
    Json answer = Perform(runner, action);
    // What the action asked to save is in the store before its answer, or the answer says not;
    // "save": "frame" leaves it to the end of the next frame, as a device does (the autoplayer's taps).
    const bool atFrameEnd = action.is_object() && action.contains("save") && action["save"] == "frame";
    // Any save value other than the text "frame", or none at all, means the write happens now.
    if (!atFrameEnd) runner.WritePendingSave();
    // The action itself still counts as done: ok stays true and saved is added as false. The
    // member is absent when nothing failed, and RunScript reads it that way.
    if (runner.FailedSaves() > failedBefore) answer["saved"] = false;
    return answer;
  } catch (const Refusal& refusal) {
    return Json{{"ok", false}, {"message", OneLine(refusal.message)}};
  } catch (const std::exception& e) {
    return Json{{"ok", false}, {"message", OneLine(e.what())}};
  }
}

Json SimInputs::Line(const std::string& text, int number) { return AnswerScriptLine(runner_, text, number); }

// The inputs made here are objects already: written and read back as text they would be the same.
Json SimInputs::Act(const Json& action, int /*number*/) { return AnswerScriptAction(runner_, action); }

namespace {

// Whether an action's script line reads back as the very same action: then nothing but its line
// tells it from running the action itself.
bool ReadsBackAsItself(const PlayerAction& action) {
  return std::visit(
      [](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        // An action type not named here falls through to true and may run without its line. A new
        // type whose line loses or respells a value has to be added to these cases, or the two
        // paths would act differently. BuyFloor and Upgrade depend on the value, since only some
        // of their values have a spelling.
        if constexpr (std::is_same_v<A, CheatAction> || std::is_same_v<A, DragAction> || std::is_same_v<A, TabAction> ||
                      std::is_same_v<A, PlusAction>)
          return false;  // a special name, a float, or a value the line spells as another
        else if constexpr (std::is_same_v<A, BuyFloorAction>)
          return a.Currency == CurrencyTypes::Coins || a.Currency == CurrencyTypes::Gems;
        else if constexpr (std::is_same_v<A, UpgradeAction>)
          return UpgradeAction::ParsePower(UpgradeAction::PowerName(a.Power)) == a.Power;
        else if constexpr (std::is_same_v<A, CrateAction>)
          return a.Step == CrateAction::Steps::Open || a.Step == CrateAction::Steps::Tap;
        else
          return true;
      },
      action);
}

// The answer its line would get, without the line: what the game says, a refusal as one line.
CommandResult RunAction(HeadlessRunner& runner, const PlayerAction& action) {
  // Mirrors Answer and AnswerScriptAction, including the word "refused" for an empty message and
  // both catches. A change to how lines are answered has to be made here too, or callers would see
  // different results depending on who is watching.
  try {
    CommandResult result = GameCommands(runner).Execute(action);
    if (!result.ok) return CommandResult::Refused(OneLine(result.message.empty() ? "refused" : std::move(result.message)));
    return CommandResult::Done(std::move(result.message));
  } catch (const Refusal& refusal) {
    return CommandResult::Refused(OneLine(refusal.message));
  } catch (const std::exception& e) {
    return CommandResult::Refused(OneLine(e.what()));
  }
}

}  // namespace

CommandResult SimInputs::Execute(const PlayerAction& action) {
  // Run straight, the action saves at the frame's end as its line would ask.
  if (!SeesLines() && ReadsBackAsItself(action)) {
    // Counted although no line is made, so the number covers each generated action whichever path
    // it takes.
    ++generated_;
    return RunAction(runner_, action);
  }
  Json line = ScriptAction(action);
  // Leaves the save to the end of the next frame, which matches the direct path: RunAction does
  // not write the pending save either.
  line["save"] = "frame";
  const Json answer = Act(line, ++generated_);
  if (answer.value("ok", false)) return CommandResult::Done(answer.value("message", std::string()));
  return CommandResult::Refused(answer.value("message", std::string("refused")));
}

// Goes through Act even when no one sees the lines, since accepting works on the start scene's
// popup and is not a PlayerAction that RunAction could take. A message sent with a success is
// dropped.
CommandResult SimInputs::AcceptPrivacy() {
  const Json answer = Act(Json{{"do", "accept_privacy"}, {"save", "frame"}}, ++generated_);
  if (answer.value("ok", false)) return CommandResult::Done();
  return CommandResult::Refused(answer.value("message", std::string("refused")));
}

void SimInputs::Advance(double seconds, bool fast) {
  if (!SeesLines()) {
    ++generated_;
    // As the line runs: a span it would refuse is not played, a failure ends only this advance.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > MaxAdvanceSeconds || !runner_.Running()) return;
    // The caller gets no result on either path: a failure is dropped here just as the answer from
    // Act is ignored below. The pending save is written only if the advance did not throw, the
    // same order as in AnswerScriptAction.
    try {
      AdvanceShowingProgress(runner_, seconds, fast);
      runner_.WritePendingSave();
    } catch (const std::exception&) {
    }
    return;
  }
  // No save member is given, so AnswerScriptAction writes the pending save straight after the
  // advance, as the direct path does.
  Act(Json{{"do", "advance"}, {"seconds", seconds}, {"fast", fast}}, ++generated_);
}

// Returns 0 when every line was answered with ok, 1 when at least one was refused, and
// ExitSaveFailed when a save failed. A blank line counts as refused, so it also leads to 1.
int RunScript(SimInputs& inputs, std::istream& in, std::ostream& out) {
  int exitCode = 0;
  bool saveFailed = false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    const Json answer = inputs.Line(line, ++number);
    if (!answer.value("ok", false)) exitCode = 1;
    if (answer.contains("saved") && !answer.value("saved", true)) saveFailed = true;
    out << answer.dump() << "\n";
    // Flushed after each answer so that a driver on a pipe can read it before it sends the next
    // line.
    out.flush();
  }
  // A failed save outranks a refused line, whichever of them came first.
  return saveFailed ? ExitSaveFailed : exitCode;
}

void AddScriptCommand(CLI::App& app, SimContext& ctx) {
  auto* cmd = app.add_subcommand("script", "Play a JSON Lines scenario (one action a line, - for stdin); one JSON answer a line; one advance covers at most 30 days");
  // Shared with the callback, which runs after this function has returned; a plain local string
  // would be gone by then. The context is captured by reference and must outlive the parsing.
  auto file = std::make_shared<std::string>();
  cmd->add_option("FILE", *file, "The scenario file, or - for standard input")->required();
  cmd->callback([&ctx, file] {
    std::ifstream stream;
    std::istream* in = &std::cin;
    if (*file != "-") {
      // The file is opened before the session is made, so an unreadable one ends the command
      // without launching the game.
      stream.open(*file);
      if (!stream) {
        ctx.err << "lido-sim: cannot read script '" << *file << "'\n";
        ctx.exitCode = 2;
        return;
      }
      in = &stream;
    }
    SimSession session(ctx);
    HeadlessRunner& runner = session.Runner();
    runner.Launch();
    SimInputs inputs(runner);
    ctx.exitCode = RunScript(inputs, *in, ctx.out);
    // Reaching the end of the input sets eof and fail but not bad, so this catches only a real
    // read error. Its code 2 replaces whatever RunScript returned.
    if (in->bad()) {
      ctx.err << "lido-sim: reading script '" << *file << "' failed\n";
      ctx.exitCode = 2;
    }
    // Runs after a read error too, so the lines that were played still get the closing step.
    FinishDeviceRun(ctx, runner);
  });
}

}  // namespace lido::app
