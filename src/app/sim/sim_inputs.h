// Every input of a headless game goes through one SimInputs, in the scripts' vocabulary, so what a
// run, a script or the autoplayer does can be recorded and played back line for line.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "game/commands/actions.h"

namespace lido::app {

class HeadlessRunner;

class SimInputs {
 public:
  explicit SimInputs(HeadlessRunner& runner) : runner_(runner) {}
  virtual ~SimInputs() = default;
  SimInputs(const SimInputs&) = delete;
  SimInputs& operator=(const SimInputs&) = delete;

  // One script line (its number names it in a refusal); the answer line, {"ok": ...}.
  virtual nlohmann::ordered_json Line(const std::string& text, int number);
  // An input made here rather than read (the autoplayer's, run's): the same as its line, unparsed.
  virtual nlohmann::ordered_json Act(const nlohmann::ordered_json& action, int number);

  // The same through a script line; a refusal's message is the answer's.
  CommandResult Execute(const PlayerAction& action);
  CommandResult AcceptPrivacy();
  void Advance(double seconds, bool fast);

  HeadlessRunner& Runner() const { return runner_; }

 protected:
  // A subclass that sees every input as its line (a recording) says so; the plain inputs run an
  // action straight when its line would read back as the same action.
  virtual bool SeesLines() const { return false; }

 private:

  HeadlessRunner& runner_;
  int generated_ = 0;
};

}  // namespace lido::app
