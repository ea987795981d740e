#include "app/sim/replay_session.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "app/sim/headless_runner.h"
#include "app/sim/script_command.h"
#include "core/brindle/json_util.h"
#include "game/progression/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/ui/pp_popup.h"

namespace lido::app {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* StartStringKeys[] = {PlayerProgress::PrefKey, OfflineManager::LastDatetimeKey,
                                           HeadlessRunner::DeviceClockKey};
constexpr const char* StartIntKeys[] = {PPPopup::FirstInitKey};

Json Answered(const Json& answer) {
  Json j{{"ok", answer.value("ok", false)}};
  if (answer.contains("message")) j["message"] = answer["message"];
  return j;
}

}  // namespace

Json StartRecord(const brindle::IPreferenceStore& store) {
  Json keys = Json::object();
  for (const char* key : StartStringKeys)
    if (auto value = store.GetString(key)) keys[key] = *value;
  for (const char* key : StartIntKeys)
    if (auto value = store.GetInt(key)) keys[key] = *value;
  return keys;
}

void RestoreStartRecord(const Json& start, brindle::IPreferenceStore& store) {
  if (!start.is_object()) throw ReplayError("the header's start record is not an object");
  for (const auto& item : start.items()) {
    const std::string key = item.key();
    const Json& value = item.value();
    const auto named = [&key](const char* k) { return key == k; };
    const bool isString = std::any_of(std::begin(StartStringKeys), std::end(StartStringKeys), named);
    const bool isInt = std::any_of(std::begin(StartIntKeys), std::end(StartIntKeys), named);
    if (isString && value.is_string()) {
      store.SetString(key, value.get<std::string>());
    } else if (isInt && value.is_number_integer()) {
      store.SetInt(key, value.get<int>());
    } else {
      throw ReplayError("the header's start record has an unknown or malformed key '" + key + "'");
    }
  }
  store.Flush();
}

ReplayRecorder::ReplayRecorder(HeadlessRunner& runner, std::ostream& out, Json header, std::int64_t every)
    : SimInputs(runner), writer_(out), every_(every) {
  header["every"] = every_;
  writer_.Line(header);
  runner.SetAfterFrame([this] {
    if (Runner().FramesStepped() % every_ == 0) Checkpoint();
  });
  // The state the first input starts from.
  writer_.Line(HashLine(nullptr));
}

ReplayRecorder::~ReplayRecorder() { Runner().SetAfterFrame({}); }

Json ReplayRecorder::HashLine(const Json* answer) {
  const StateMembers members = DeviceMembers(Runner());
  MemberDelta delta = members_.Diff(members);
  Json line{{"frame", Runner().FramesStepped()}, {"hash", HashText(HashMembers(members))}};
  if (!delta.New.empty()) line["new"] = std::move(delta.New);
  line["set"] = std::move(delta.Set);
  if (!delta.Gone.empty()) line["gone"] = std::move(delta.Gone);
  if (answer != nullptr) line["answer"] = *answer;
  return line;
}

void ReplayRecorder::Checkpoint() {
  Json line = HashLine(nullptr);
  if (open_ != nullptr)
    open_->Hashes.push_back(std::move(line));
  else
    writer_.Line(line);
}

void ReplayRecorder::WriteInput(const Pending& input) {
  Json line{{"frame", input.Frame}, {"t", input.Time}, {"n", input.Number}, {"act", input.Act}};
  if (input.Times > 1) line["times"] = input.Times;
  writer_.Line(line);
  for (const Json& hash : input.Hashes) writer_.Line(hash);
  ++inputs_;
}

void ReplayRecorder::Flush() {
  if (!pending_) return;
  Pending done = std::move(*pending_);
  pending_.reset();
  WriteInput(done);
  writer_.Line(HashLine(&done.Answer));
}

Json ReplayRecorder::Line(const std::string& text, int number) {
  // The act is the parsed line when it is an object, else the text itself, so a malformed line plays
  // back as the same refusal.
  Json act = text;
  try {
    Json parsed = brindle::JsonUtil::ParseBounded<Json>(text);
    if (parsed.is_object()) act = std::move(parsed);
  } catch (const std::exception&) {
  }
  const std::string played = act.is_object() ? act.dump() : text;

  const bool advance = act.is_object() && act.value("do", Json()) == "advance";
  const auto same = [](const Json& a, const Json& b) {
    return a.value("seconds", Json()) == b.value("seconds", Json()) &&
           a.value("fast", Json(true)) == b.value("fast", Json(true));
  };
  if (!(advance && pending_ && same(pending_->Act, act))) Flush();

  Pending input;
  Pending* running = &input;
  if (pending_) {
    running = &*pending_;
  } else {
    input.Act = act;
    input.Number = number;
    input.Frame = Runner().FramesStepped();
    input.Time = Runner().SimulatedSeconds();
    if (!advance) WriteInput(input);  // written before it runs; the hash lines it makes follow
  }
  open_ = advance ? running : nullptr;
  const Json answer = AnswerScriptLine(Runner(), played, number);
  open_ = nullptr;

  const Json answered = Answered(answer);
  if (!advance) {
    writer_.Line(HashLine(&answered));
    return answer;
  }
  if (!pending_) {
    input.Answer = answered;
    pending_ = std::move(input);
  }
  ++pending_->Times;
  // Only runs of accepted advances are merged; a refused one stands alone.
  if (!answered["ok"].get<bool>() || pending_->Answer != answered) Flush();
  return answer;
}

std::string ReplayRecorder::Finish() {
  Flush();
  const StateMembers members = DeviceMembers(Runner());
  const std::string hash = HashText(HashMembers(members));
  writer_.Line(Json{{"end", true}, {"frame", Runner().FramesStepped()}, {"hash", hash}});
  writer_.Finish();
  return hash;
}

namespace {

// A departure found inside a frame: not a std::exception, so no script answer swallows it.
struct Departure {
  std::string report;
};

class ReplayPlayer {
 public:
  ReplayPlayer(const std::vector<Json>& lines, HeadlessRunner& runner) : lines_(lines), runner_(runner) {
    const Json& header = lines_.front();
    if (!header.contains("every") || !header["every"].is_number_integer() || header["every"].get<std::int64_t>() < 1)
      throw ReplayError("the header's \"every\" is not a whole number of frames");
    every_ = header["every"].get<std::int64_t>();
  }

  ReplayOutcome Play() {
    runner_.SetAfterFrame([this] {
      if (runner_.FramesStepped() % every_ == 0) ExpectHash(nullptr);
    });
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
      if (i + 1 < times && answer != Json{{"ok", true}}) break;
    }
    ExpectHash(&answer, text);
  }

  void ExpectHash(const Json* answer, const std::string& input = {}) {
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
