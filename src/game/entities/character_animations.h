// A person's animation parameters, as a front-end's animator reads them: a few named flags, the
// walking speed, and the triggers fired since the front-end last looked.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/data/enums.h"

namespace lido {

class CharacterAnimations {
 public:
  // Triggers are kept as the names' static texts; a front-end that reads less often than this many
  // triggers fire sees only the latest.
  static constexpr std::size_t TriggerMemory = 4;

  // "Moving", "Working", "Sitting", "Laying"; false for any other name.
  bool GetBool(std::string_view name) const;
  // "Speed"; 0 for any other name.
  float GetFloat(std::string_view name) const;

  // Moving turns on above 0.1; stopping also fires "Reset". Set only on a change.
  void SetSpeed(float speed);
  // Turning on fires "Reset" and then the behaviour's trigger (which must be a static text).
  void SetWorking(bool working, std::string_view behaviourTrigger);
  void SetSitting(bool sitting) { sitting_ = sitting; }
  void SetLaying(bool laying) { laying_ = laying; }
  // name must outlive the animations (a literal or a static text).
  void Trigger(std::string_view name);
  // Back to a standing, idle person (a guest arriving in a new room).
  void Reinitialise();

  // How many triggers fired in all; the i-th latest (0 = the last) or empty.
  std::uint64_t TriggerCount() const { return triggers_; }
  std::string_view LastTrigger(std::size_t back = 0) const;

 private:
  bool moving_ = false;
  bool working_ = false;
  bool sitting_ = false;
  bool laying_ = false;
  float speed_ = 0.0f;
  std::uint64_t triggers_ = 0;
  std::array<std::string_view, TriggerMemory> recent_{};
};

// The trigger a worker's work animation starts with: the behaviour's name.
std::string_view BehaviourTrigger(HumanBehaviors behaviour);

}  // namespace lido
