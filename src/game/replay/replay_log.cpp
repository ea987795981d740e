/*
 * Records a game as it runs: the stored keys it starts from, its inputs, and the state hashes
 * between them. A front-end calls Begin, runs the input, then calls End, with AfterFrame after
 * every frame and Finish last. A run of alike inputs is held in pending_ together with the hash
 * lines its frames make, and goes out as one line when the run ends. HashLine advances the shared
 * member track on each call, so hash lines must reach the file in the order they were made.
 */
#include "game/replay/replay_log.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "core/brindle/preference_store.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/ui/pp_popup.h"

namespace lido {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* StartStringKeys[] = {PlayerProgress::PrefKey, OfflineManager::LastDatetimeKey, ReplayClockKey};
constexpr const char* StartIntKeys[] = {PPPopup::FirstInitKey};

}  // namespace

Json StartRecord(const brindle::IPreferenceStore& store) {
  Json keys = Json::object();
  for (const char* key : StartStringKeys)
    if (auto value = store.GetString(key)) keys[key] = *value;
  for (const char* key : StartIntKeys)
    if (auto value = store.GetInt(key)) keys[key] = *value;
  return keys;
}

// Only the keys StartRecord can write are accepted, each with its own value type. Keys ahead of a
// bad one are already set when the error is thrown, but Flush has not been called.
void RestoreStartRecord(const Json& start, brindle::IPreferenceStore& store) {
  if (!start.is_object()) throw ReplayError("the header's start record is not an object");
  for (const auto& item : start.items()) {
    const std::string key = item.key();
    const Json& value = item.value();
    const auto named = [&key](const char* k) { return key == k; };
    if (std::any_of(std::begin(StartStringKeys), std::end(StartStringKeys), named) && value.is_string())
      store.SetString(key, value.get<std::string>());
    else if (std::any_of(std::begin(StartIntKeys), std::end(StartIntKeys), named) && value.is_number_integer())
      store.SetInt(key, value.get<int>());
    else
      throw ReplayError("the header's start record has an unknown or malformed key '" + key + "'");
  }
  store.Flush();
}

// The track starts empty, so this first hash line carries the whole state, and later ones only
// changes. every must not be zero, since AfterFrame divides by it.
ReplayLog::ReplayLog(std::ostream& out, Json header, std::int64_t every, Members members)
    : writer_(out), every_(every), members_(std::move(members)) {
  header["every"] = every_;
  writer_.Line(header);
  writer_.Line(HashLine(0, nullptr));
}

// Reads the live state, so it has to be called before anything else changes the game. "set" is
// written even when empty, while "new" and "gone" appear only when they hold something.
Json ReplayLog::HashLine(std::int64_t frame, const Json* answer) {
  const StateMembers members = members_();
  MemberDelta delta = track_.Diff(members);
  Json line{{"frame", frame}, {"hash", HashText(HashMembers(members))}};
  if (!delta.New.empty()) line["new"] = std::move(delta.New);
  line["set"] = std::move(delta.Set);
  if (!delta.Gone.empty()) line["gone"] = std::move(delta.Gone);
  if (answer != nullptr) line["answer"] = *answer;
  return line;
}

bool ReplayLog::Mergeable(const Json& act) {
  if (!act.is_object()) return false;
  const Json what = act.value("do", Json());
  return what == "advance" || (what == "step" && act.contains("seconds") && act["seconds"].is_array());
}

// Steps join whatever their lengths, because each length is kept. Advances are only counted, so
// they must agree in "seconds" and in "fast", where a missing "fast" equals true.
bool ReplayLog::Extends(const Json& act) const {
  if (!pending_ || !Mergeable(act) || pending_->Act.value("do", Json()) != act.value("do", Json())) return false;
  if (act["do"] == "step") return true;
  return pending_->Act.value("seconds", Json()) == act.value("seconds", Json()) &&
         pending_->Act.value("fast", Json(true)) == act.value("fast", Json(true));
}

void ReplayLog::Write(const Input& input) {
  Json line{{"frame", input.Frame}, {"t", input.Time}, {"n", input.Number}, {"act", input.Act}};
  if (input.Times > 1) line["times"] = input.Times;
  writer_.Line(line);
  // Hash lines held during the run follow their input, as they would have if it had been written
  // at once.
  for (const Json& hash : input.Hashes) writer_.Line(hash);
  // A merged run counts as one input.
  ++inputs_;
}

void ReplayLog::Flush() {
  if (!pending_) return;
  Input done = std::move(*pending_);
  pending_.reset();
  Write(done);
  // Runs after Write, so the delta made here comes later in the file than those held in the run.
  writer_.Line(HashLine(lastFrame_, &done.Answer));
}

void ReplayLog::Begin(const Json& act, int number, std::int64_t frame, double time) {
  lastFrame_ = frame;
  openMergeable_ = Mergeable(act);
  if (Extends(act)) {
    // Steps of [0.1] and [0.2] become one step with [0.1, 0.2]; two advances of 5 seconds become
    // one line with "times" 2.
    if (act["do"] == "step")
      for (const Json& seconds : act["seconds"]) pending_->Act["seconds"].push_back(seconds);
    else
      ++pending_->Times;
  } else {
    // The old run is closed before the new input runs, while the live state is still the one the
    // run left behind.
    Flush();
    Input input{act, Json(), number, frame, time, 1, {}};
    if (openMergeable_)
      pending_ = std::move(input);
    else
      Write(input);  // written before it runs; the hash lines it makes follow
  }
  open_ = true;
}

void ReplayLog::End(const Json& answer) {
  open_ = false;
  if (!openMergeable_) {
    writer_.Line(HashLine(lastFrame_, &answer));
    return;
  }
  if (pending_->Answer.is_null()) pending_->Answer = answer;
  // Only runs of accepted advances or steps are merged; a refused one stands alone.
  if (!answer.value("ok", false) || pending_->Answer != answer) Flush();
}

void ReplayLog::AfterFrame(std::int64_t frame) {
  lastFrame_ = frame;
  if (frame % every_ != 0) return;
  Json line = HashLine(frame, nullptr);
  // The running input's own line is not written yet, so its hash line waits in pending_ to keep
  // the file's order.
  if (open_ && openMergeable_)
    pending_->Hashes.push_back(std::move(line));
  else
    writer_.Line(line);
}

std::string ReplayLog::Finish(std::int64_t frame) {
  lastFrame_ = frame;
  // A run still pending must go out ahead of the end line, which the reader expects last before
  // the checksum.
  Flush();
  const std::string hash = HashText(HashMembers(members_()));
  writer_.Line(Json{{"end", true}, {"frame", frame}, {"hash", hash}});
  writer_.Finish();
  return hash;
}

}  // namespace lido
