#include "game/ui/availability_button.h"

#include "game/shared/presentation_queue.h"

namespace lido {

void AvailabilityButton::Start() {
  SetSelected(false);
  pressed_ = false;
  lastPress_ = ButtonPress::None;
}

void AvailabilityButton::SetAvailable(bool available) { isAvailable_ = available; }

void AvailabilityButton::SetSelected(bool selected) { selected_ = selected; }

void AvailabilityButton::PointerDown() {
  if (!Shown) return;
  if (nodWhenNotAvailable && (!isAvailable_ || !Interactable)) {
    lastPress_ = ButtonPress::Nod;
    ++nods_;
    if (presentation_) presentation_->Push({"nod", label_, 0});
    return;
  }
  if (isAvailable_) {
    lastPress_ = ButtonPress::Squeeze;
    pressed_ = true;
  }
}

void AvailabilityButton::Click() {
  if (!Shown || !Interactable) return;
  pressed_ = false;
  if (isAvailable_ && presentation_) {
    presentation_->Push({"particles", label_, 0});
    if (vibrate) presentation_->Push({"vibrate", label_, 1.0});
  }
  Clicked.Invoke();
}

}  // namespace lido
