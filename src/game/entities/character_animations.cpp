/*
 * Turns state changes into animation triggers. The setters compare the new state with the old so
 * that only a transition fires, and each trigger passes through Trigger into a small ring indexed
 * by a running count.
 */
#include "game/entities/character_animations.h"

namespace lido {

bool CharacterAnimations::GetBool(std::string_view name) const {
  if (name == "Moving") return moving_;
  if (name == "Working") return working_;
  if (name == "Sitting") return sitting_;
  if (name == "Laying") return laying_;
  return false;
}

float CharacterAnimations::GetFloat(std::string_view name) const { return name == "Speed" ? speed_ : 0.0f; }

void CharacterAnimations::SetSpeed(float speed) {
  speed_ = speed;
  const bool moving = speed > 0.1f;
  // The speed is already stored, so it stays current even when the flag does not change.
  if (moving == moving_) return;
  moving_ = moving;
  if (!moving) Trigger("Reset");
}

void CharacterAnimations::SetWorking(bool working, std::string_view behaviourTrigger) {
  // Must be read before working_ is overwritten. A new behaviour trigger while already working is
  // ignored.
  const bool starts = working && !working_;
  working_ = working;
  if (!starts) return;
  Trigger("Reset");
  if (!behaviourTrigger.empty()) Trigger(behaviourTrigger);
}

void CharacterAnimations::Trigger(std::string_view name) {
  recent_[triggers_ % TriggerMemory] = name;
  ++triggers_;
}

void CharacterAnimations::Reinitialise() {
  moving_ = working_ = sitting_ = laying_ = false;
  speed_ = 0.0f;
  // The count is kept, so a reader comparing counts still notices this reset.
  Trigger("Reset");
}

std::string_view CharacterAnimations::LastTrigger(std::size_t back) const {
  // The second test keeps the unsigned subtraction below from wrapping. After 6 triggers, back 1
  // reads slot 4 % 4 = 0, the fifth one fired.
  if (back >= TriggerMemory || back >= triggers_) return {};
  return recent_[(triggers_ - 1 - back) % TriggerMemory];
}

std::string_view BehaviourTrigger(HumanBehaviors behaviour) {
  switch (behaviour) {
    case HumanBehaviors::Produce: return "Produce";
    case HumanBehaviors::Collect: return "Collect";
    case HumanBehaviors::Deposit: return "Deposit";
    case HumanBehaviors::Stroll: return "Stroll";
    case HumanBehaviors::Carter: return "Carter";
    case HumanBehaviors::DJ: return "DJ";
    case HumanBehaviors::Dance: return "Dance";
    case HumanBehaviors::Masseuse: return "Masseuse";
  }
  return {};
}

}  // namespace lido
