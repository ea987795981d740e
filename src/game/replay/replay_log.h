// Writes a game's inputs and state hashes as a replay file, whichever front-end runs the game.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/replay/replay_file.h"

namespace brindle {
class IPreferenceStore;
}

namespace lido {

// The stored key of the device clock a headless device starts from.
inline constexpr const char* ReplayClockKey = "LidoSimDeviceClock";

// The stored keys a game starts from: the saved progress, the time of leaving, the consent flag
// and the device clock, each only when present.
nlohmann::ordered_json StartRecord(const brindle::IPreferenceStore& store);
// ReplayError for a key that is not one of them or a value of the wrong kind.
void RestoreStartRecord(const nlohmann::ordered_json& start, brindle::IPreferenceStore& store);

// Each input is written with its frame and time before the hash lines it makes, then a hash line
// with its answer; AfterFrame adds one every `every` frames. Advances of one length in a row are
// written once with "times", and steps in a row as one step with every frame's length.
class ReplayLog {
 public:
  using Members = std::function<StateMembers()>;

  // Writes the header (with "every") and the hash line of the state the first input starts from.
  ReplayLog(std::ostream& out, nlohmann::ordered_json header, std::int64_t every, Members members);

  // Around one input: Begin before it runs, End after with its answer (ScriptAnswer's form).
  void Begin(const nlohmann::ordered_json& act, int number, std::int64_t frame, double time);
  void End(const nlohmann::ordered_json& answer);
  // After every frame, with the device's frame count.
  void AfterFrame(std::int64_t frame);
  // The end line with the final hash, and the checksum; the final hash.
  std::string Finish(std::int64_t frame);

  int Inputs() const { return inputs_; }

 private:
  struct Input {
    nlohmann::ordered_json Act;
    nlohmann::ordered_json Answer;
    int Number = 0;
    std::int64_t Frame = 0;
    double Time = 0.0;
    int Times = 0;
    std::vector<nlohmann::ordered_json> Hashes;
  };
  static bool Mergeable(const nlohmann::ordered_json& act);
  bool Extends(const nlohmann::ordered_json& act) const;
  nlohmann::ordered_json HashLine(std::int64_t frame, const nlohmann::ordered_json* answer);
  void Write(const Input& input);
  void Flush();

  ReplayWriter writer_;
  std::int64_t every_;
  Members members_;
  MemberTrack track_;
  std::optional<Input> pending_;  // a run of advances or steps, written when it ends
  bool open_ = false;             // an input is running
  bool openMergeable_ = false;
  std::int64_t lastFrame_ = 0;
  int inputs_ = 0;
};

}  // namespace lido
