/*
 * The two halves mirror each other. The recorder brackets an input with Begin and End on the log,
 * and a hook on the runner tells the log about the frames stepped in between. The player walks the
 * recorded lines with a cursor, feeds the inputs to the same script functions and compares
 * answers, state members and hashes at the same points. A mismatch travels as a Departure and
 * becomes a failed outcome, while a malformed file is a ReplayError that reaches the caller.
 */
#include "app/sim/replay_session.h"

#include <string_view>
#include <utility>

#include "app/sim/headless_runner.h"
#include "app/sim/script_command.h"
#include "core/brindle/json_util.h"

namespace lido::app {

namespace {

using Json = nlohmann::ordered_json;

// What a hash line keeps of an answer: whether it was done and its text.
Json Answered(const Json& answer) {
  // An answer without an "ok" counts as not done.
  Json j{{"ok", answer.value("ok", false)}};
  if (answer.contains("message")) j["message"] = answer["message"];
  return j;
}

}  // namespace

// Recording and playback must leave out or keep the same clock entry, so the two constants are
// held equal at compile time.
static_assert(std::string_view(HeadlessRunner::DeviceClockKey) == ReplayClockKey);

ReplayRecorder::ReplayRecorder(HeadlessRunner& runner, std::ostream& out, Json header, std::int64_t every)
    : SimInputs(runner), log_(out, std::move(header), every, [&runner] { return DeviceMembers(runner); }) {
  // The hook captures this object, which is why the destructor has to take it off the runner.
  runner.SetAfterFrame([this] { log_.AfterFrame(Runner().FramesStepped()); });
}

ReplayRecorder::~ReplayRecorder() { Runner().SetAfterFrame({}); }

Json ReplayRecorder::Line(const std::string& text, int number) {
  // The act is the parsed line when it is an object, else the text itself, so a malformed line plays
  // back as the same refusal.
  Json act = text;
  try {
    Json parsed = brindle::JsonUtil::ParseBounded<Json>(text);
    if (parsed.is_object()) act = std::move(parsed);
  } catch (const std::exception&) {
  }
  // The frame and time are taken before the line runs, because answering it may step frames that
  // the log must place after this input.
  log_.Begin(act, number, Runner().FramesStepped(), Runner().SimulatedSeconds());
  // An object is run from its dumped form, not the original text, because playback rebuilds the
  // line the same way.
  const Json answer = AnswerScriptLine(Runner(), act.is_object() ? act.dump() : text, number);
  log_.End(Answered(answer));
  return answer;
}

// Logs like Line, but the action is already parsed and goes straight to the action handler.
Json ReplayRecorder::Act(const Json& action, int number) {
  log_.Begin(action, number, Runner().FramesStepped(), Runner().SimulatedSeconds());
  const Json answer = AnswerScriptAction(Runner(), action);
  log_.End(Answered(answer));
  return answer;
}

std::string ReplayRecorder::Finish() { return log_.Finish(Runner().FramesStepped()); }

namespace {

// A departure found inside a frame: not a std::exception, so no script answer swallows it.
struct Departure {
  std::string report;
};

class ReplayPlayer {
 public:
  ReplayPlayer(const std::vector<Json>& lines, HeadlessRunner& runner) : lines_(lines), runner_(runner) {
    const Json& header = lines_.front();
    // The interval divides the frame count during playback, so zero must never get through.
    if (!header.contains("every") || !header["every"].is_number_integer() || header["every"].get<std::int64_t>() < 1)
      throw ReplayError("the header's \"every\" is not a whole number of frames");
    every_ = header["every"].get<std::int64_t>();
  }

  ReplayOutcome Play() {
    // With an interval of 600, a hash line is expected after frames 600, 1200 and so on, even in
    // the middle of an input.
    runner_.SetAfterFrame([this] {
      if (runner_.FramesStepped() % every_ == 0) ExpectHash(nullptr);
    });
    // Takes the hook off on every way out, exceptions included, since it points to this player.
    struct Detach {
      HeadlessRunner& runner;
      ~Detach() { runner.SetAfterFrame({}); }
    } detach{runner_};
    try {
      ExpectHash(nullptr);  // the start
      while (cursor_ < lines_.size()) {
        const Json& line = lines_[cursor_];
        if (line.contains("end")) return End(line);
        if (!line.contains("act")) throw Departure{Where() + ": the recording has a hash line here, the game made none"};
        // Moved on before the input plays, because hashes that fall due during it are read from
        // the lines that follow.
        ++cursor_;
        PlayInput(line);
      }
      throw ReplayError("the file has no end line");
    } catch (const Departure& departure) {
      return ReplayOutcome{false, departure.report, HashText(HashMembers(DeviceMembers(runner_)))};
    }
  }

 private:
  std::string Where() const { return "at frame " + std::to_string(runner_.FramesStepped()); }

  static std::int64_t FrameOf(const Json& line) {
    if (!line.contains("frame") || !line["frame"].is_number_integer()) throw ReplayError("a line has no frame: " + line.dump().substr(0, 80));
    return line["frame"].get<std::int64_t>();
  }

  void PlayInput(const Json& line) {
    const std::int64_t frame = FrameOf(line);
    // An input has to start on the frame it was recorded at; otherwise the game has already run
    // for a different length.
    if (frame != runner_.FramesStepped())
      throw Departure{"device.frames: " + std::to_string(frame) + " vs " + std::to_string(runner_.FramesStepped()) +
                      " " + Where()};
    const Json& act = line["act"];
    const int number = line.value("n", 0);
    std::string text;
    if (act.is_object()) {
      text = act.dump();
    } else if (act.is_string()) {
      text = act.get<std::string>();
    } else {
      throw ReplayError("an input line's \"act\" is neither an object nor a text");
    }
    const int times = line.value("times", 1);
    if (times < 1) throw ReplayError("an input line's \"times\" is less than 1");
    Json answer;
    for (int i = 0; i < times; ++i) {
      answer = Answered(AnswerScriptLine(runner_, text, number));
      // Repeats before the last must give a plain ok without a message. With 3 times, a refusal on
      // the second stops the loop, and that answer is then compared with the recorded one.
      if (i + 1 < times && answer != Json{{"ok", true}}) break;
    }
    ExpectHash(&answer, text);
  }

  void ExpectHash(const Json* answer, const std::string& input = {}) {
    // A null answer marks a start or interval hash, and a set one closes an input. The recorded
    // line must be of the same kind, otherwise the two games stopped at different points.
    if (cursor_ >= lines_.size() || !lines_[cursor_].contains("hash") || lines_[cursor_].contains("end") ||
        lines_[cursor_].contains("answer") != (answer != nullptr)) {
      if (answer == nullptr)
        throw Departure{Where() + ": a hash was due (every " + std::to_string(every_) +
                        " frames) where the recording has none"};
      throw Departure{Where() + ": " + input + " ended where the recording's game was still running"};
    }
    const Json& line = lines_[cursor_++];
    const std::int64_t frame = FrameOf(line);
    if (answer != nullptr && line["answer"] != *answer)
      throw Departure{"answer of " + input + ": " + line["answer"].dump() + " vs " + answer->dump() + " " + Where()};
    // Members are compared before the hash, so a departure can name the member that differs and
    // not just two hashes.
    expected_.Apply(line);
    const StateMembers actual = DeviceMembers(runner_);
    if (auto difference = FirstMemberDifference(expected_.Known(), actual)) throw Departure{*difference + " " + Where()};
    if (frame != runner_.FramesStepped())
      throw Departure{"device.frames: " + std::to_string(frame) + " vs " + std::to_string(runner_.FramesStepped())};
    const std::string hash = HashText(HashMembers(actual));
    if (!line.contains("hash") || line["hash"] != hash)
      throw Departure{"hash: " + line.value("hash", std::string("(none)")) + " vs " + hash + " " + Where()};
  }

  ReplayOutcome End(const Json& line) {
    const std::string hash = HashText(HashMembers(DeviceMembers(runner_)));
    // Frame and hash must both match, so a game of another length fails even if its state hashes
    // the same.
    if (FrameOf(line) != runner_.FramesStepped() || line.value("hash", std::string()) != hash)
      throw Departure{"final hash: " + line.value("hash", std::string("(none)")) + " vs " + hash + " " + Where()};
    return ReplayOutcome{true, "ok " + hash, hash};
  }

  const std::vector<Json>& lines_;
  HeadlessRunner& runner_;
  std::int64_t every_ = DefaultHashEvery;
  std::size_t cursor_ = 1;
  MemberTrack expected_;
};

}  // namespace

ReplayOutcome PlayReplay(const std::vector<Json>& lines, HeadlessRunner& runner) {
  return ReplayPlayer(lines, runner).Play();
}

}  // namespace lido::app
