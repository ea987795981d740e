// A button that knows whether its action is affordable: greyed and nodding when not, with a selected mark.
#pragma once

#include <string>
#include <utility>

#include "core/brindle/event.h"

namespace lido {

class PresentationQueue;

// How the button answered the last pointer press.
enum class ButtonPress { None, Nod, Squeeze };

class AvailabilityButton {
 public:
  explicit AvailabilityButton(std::string label = "Button", PresentationQueue* presentation = nullptr)
      : label_(std::move(label)), presentation_(presentation) {}
  AvailabilityButton(const AvailabilityButton&) = delete;
  AvailabilityButton& operator=(const AvailabilityButton&) = delete;

  // Click listeners. They run whether or not the button is available, so each checks IsAvailable.
  brindle::Event<> Clicked;

  void SetPresentation(PresentationQueue* presentation) { presentation_ = presentation; }
  // The start handler: unselected, at rest.
  void Start();
  void SetAvailable(bool available);
  void SetSelected(bool selected);

  bool IsAvailable() const { return isAvailable_; }
  bool IsSelected() const { return selected_; }
  // The mark shows only on an available button.
  bool SelectedMarkShown() const { return selected_ && isAvailable_; }
  // The objects listed on the button show only while it is available.
  bool AvailableObjectsShown() const { return isAvailable_; }
  float ImageAlpha() const { return isAvailable_ ? 1.0f : 0.0f; }

  // A press: nods when it cannot act, squeezes when it can.
  void PointerDown();
  void PointerExit() { pressed_ = false; }
  // A tap. A hidden or non-interactable button ignores it; otherwise feedback (when available) and the
  // listeners.
  void Click();

  ButtonPress LastPress() const { return lastPress_; }
  int NodsRequested() const { return nods_; }
  bool IsPressed() const { return pressed_; }
  const std::string& Label() const { return label_; }

  // Scene settings and control state.
  bool Shown = true;
  bool Interactable = true;
  bool vibrate = false;
  bool nodWhenNotAvailable = true;
  float squeeziness = 0.12f;

 private:
  std::string label_;
  PresentationQueue* presentation_ = nullptr;
  bool isAvailable_ = true;
  bool selected_ = false;
  bool pressed_ = false;
  ButtonPress lastPress_ = ButtonPress::None;
  int nods_ = 0;
};

}  // namespace lido
