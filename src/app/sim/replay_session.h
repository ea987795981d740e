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
#include "game/replay/replay_log.h"

namespace brindle {
class IPreferenceStore;
}

namespace lido::app {

// Every input that goes through it runs as a script line and is written to the replay (ReplayLog).
class ReplayRecorder final : public SimInputs {
 public:
  // The header is written at once; the runner must be launched and outlive the recorder.
  ReplayRecorder(HeadlessRunner& runner, std::ostream& out, nlohmann::ordered_json header, std::int64_t every);
  ~ReplayRecorder() override;

  nlohmann::ordered_json Line(const std::string& text, int number) override;
  nlohmann::ordered_json Act(const nlohmann::ordered_json& action, int number) override;
  // The end line with the final hash, and the checksum. Returns the final hash.
  std::string Finish();

  int Inputs() const { return log_.Inputs(); }

 private:
  bool SeesLines() const override { return true; }
  ReplayLog log_;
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
