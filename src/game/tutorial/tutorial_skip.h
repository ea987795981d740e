// Skipping the tutorial: every stage counts as done, the elevator runs and the opening cruise ends.
#pragma once

#include "game/scene/services.h"

namespace lido {

// Sets all seven tutorial flags and saves, activates the elevator and ends the current cruise.
// The hand, blockers and tabs belong to the tutorial's screens, which follow the flags.
void SkipTutorial(const Services& services);

}  // namespace lido
