// The destination panel's start: the class-wide notice that the player sent the selected ship to a destination.
#pragma once

#include "core/brindle/event.h"
#include "game/data/cruises_meta.h"

namespace lido {

// Only the panel's outcome lives here; its look (growth, blocker fade, reward icons) is the front-end's.
struct CruiseInfoPanel {
  // Raised when the panel's start button was pressed; the cruise controller registers the cruise.
  static inline brindle::Event<const CruiseData&> CruiseStarted;
};

}  // namespace lido
