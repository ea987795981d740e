// Per-frame queue of what a front-end should show that is not plain state (particles, sounds, shakes).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/brindle/event.h"

namespace lido {

struct PresentationEvent {
  std::string Kind;    // "particles", "sound", "shake", "trigger", "floating_text", ...
  std::string Target;  // what it concerns: "Floor 3", "Elevator", an asset id
  double Value = 0;    // an amount where one belongs (coins shown, volume)
};

class PresentationQueue {
 public:
  void Push(PresentationEvent e) {
    // Heard whether or not the queue keeps it: a view that follows one kind (the ship's shake) listens.
    Pushed.Invoke(e);
    if (enabled_) events_.push_back(std::move(e));
  }
  brindle::Event<const PresentationEvent&> Pushed;
  // The front-end takes this frame's events; a headless run never enables the queue.
  std::vector<PresentationEvent> Drain() { return std::exchange(events_, {}); }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }

 private:
  bool enabled_ = false;
  std::vector<PresentationEvent> events_;
};

}  // namespace lido
