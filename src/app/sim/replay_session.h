// Recording a headless game into a replay file, and playing one back against its hashes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/sim_inputs.h"
#include "game/replay/replay_file.h"

namespace brindle {
class IPreferenceStore;
}

namespace lido::app {

// The stored keys a game starts from: the saved progress, the time of leaving, the consent flag
// and the sim's device clock, each only when present.
nlohmann::ordered_json StartRecord(const brindle::IPreferenceStore& store);
void RestoreStartRecord(const nlohmann::ordered_json& start, brindle::IPreferenceStore& store);

// Every input that goes through it is written with its frame and time before it runs, and a hash
// line after it (with its answer) and every `every` frames. Runs of equal advances with nothing in
// between are written as one input with "times".
class ReplayRecorder final : public SimInputs {
 public:
  // The header is written at once; the runner must be launched and outlive the recorder.
  ReplayRecorder(HeadlessRunner& runner, std::ostream& out, nlohmann::ordered_json header, std::int64_t every);
  ~ReplayRecorder() override;

  nlohmann::ordered_json Line(const std::string& text, int number) override;
  // The end line with the final hash, and the checksum. Returns the final hash.
  std::string Finish();

  int Inputs() const { return inputs_; }

 private:
  struct Pending {
    nlohmann::ordered_json Act;
    nlohmann::ordered_json Answer;
    int Number = 0;
    std::int64_t Frame = 0;
    double Time = 0.0;
    int Times = 0;
    std::vector<nlohmann::ordered_json> Hashes;
  };
  void Checkpoint();
  nlohmann::ordered_json HashLine(const nlohmann::ordered_json* answer);
  void WriteInput(const Pending& input);
  void Flush();

  ReplayWriter writer_;
  std::int64_t every_;
  MemberTrack members_;
  std::optional<Pending> pending_;
  Pending* open_ = nullptr;  // the input running now, which keeps the hash lines it makes
  int inputs_ = 0;
};

struct ReplayOutcome {
  bool Ok = false;
  std::string Report;     // "ok HASH", or where the game departs from the recording
  std::string FinalHash;  // of the game as played back
};

// Plays the lines (read and checked by ReadReplayLines) on a launched runner started from the
// header's start record and seed.
ReplayOutcome PlayReplay(const std::vector<nlohmann::ordered_json>& lines, HeadlessRunner& runner);

}  // namespace lido::app
