/*
 * Keeps a single hint as plain state that a new hint overwrites and StopHand clears. A click hint
 * stores a target and, for buttons, a callback that a matching OnTapped runs once. Follow turns
 * the target into a position through the locator, while a drag stores its two ends and has no
 * target.
 */
#include "game/tutorial/tutorial_hand.h"

#include <utility>

namespace lido {

std::string_view ToString(HintKind kind) {
  switch (kind) {
    case HintKind::None: return "none";
    case HintKind::PurchaseButton: return "purchase button";
    case HintKind::FloorOverlay: return "floor overlay";
    case HintKind::UpgradeButton: return "upgrade button";
    case HintKind::ElevatorBlocker: return "elevator blocker";
    case HintKind::BankBlocker: return "bank blocker";
    case HintKind::PortTab: return "port tab";
    case HintKind::PortCruiseButton: return "port cruise button";
    case HintKind::Island: return "island";
    case HintKind::StartButton: return "start button";
    case HintKind::BackFade: return "back-fade";
    case HintKind::EventButton: return "event button";
    case HintKind::ExpertButton: return "expert button";
    case HintKind::AssignmentAdd: return "assignment add button";
    case HintKind::SelectionItem: return "selection item";
  }
  // Reached only by a value outside the enumerators, since each of them has a case.
  return "?";
}

std::string HintTarget::Describe() const {
  std::string text(ToString(Kind));
  switch (Kind) {
    case HintKind::PurchaseButton:
    case HintKind::FloorOverlay:
    case HintKind::ExpertButton: return text + " " + std::to_string(Floor);
    case HintKind::Island:
    case HintKind::EventButton: return text + " " + std::to_string(Index);
    case HintKind::PortCruiseButton: return text + " " + std::to_string(ShipId);
    default: return text;
  }
}

void TutorialHand::HintClickOnTransform(HintTarget target, HintCamera camera, float zRotation) {
  onFinished_ = nullptr;
  drag_.reset();
  target_ = target;
  camera_ = camera;
  rotation_ = zRotation;
  shown_ = true;
  ringAlpha_ = 1.0f;
  trigger_ = "Touch";
  Follow();
}

void TutorialHand::HintClickOnButton(HintTarget target, std::function<void()> onFinished, HintCamera camera,
                                     float zRotation) {
  // Goes first because it clears onFinished_; a callback stored before it would be lost.
  HintClickOnTransform(target, camera, zRotation);
  onFinished_ = std::move(onFinished);
}

void TutorialHand::HintDrag(brindle::Vec2 a, brindle::Vec2 b, float duration) {
  // Also clears target_, so Follow returns early and leaves position_ at a.
  StopHand();
  shown_ = true;
  position_ = a;
  drag_ = Drag{a, b, duration};
}

void TutorialHand::StopHand() {
  trigger_ = "Stop";
  ringAlpha_ = 0.0f;
  rotation_ = 0.0f;
  target_ = {};
  onFinished_ = nullptr;
  drag_.reset();
  shown_ = false;
}

bool TutorialHand::OnTapped(const HintTarget& target) {
  // Compares the whole target: a tap on floor 3's button does not match a hint for floor 2.
  if (onFinished_ == nullptr || target.Kind == HintKind::None || !(target == target_)) return false;
  // Taken out before StopHand clears it and called after, so a next hint set by the callback is
  // not wiped.
  auto finished = std::move(onFinished_);
  StopHand();
  finished();
  return true;
}

void TutorialHand::Follow() {
  if (!shown_ || target_.Kind == HintKind::None || !locator_) return;
  // When the locator finds no position, the hand keeps its last one.
  if (auto at = locator_(target_, camera_)) position_ = *at;
}

}  // namespace lido
