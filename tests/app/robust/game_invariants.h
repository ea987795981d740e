// What must hold in a running game whatever the player or the configuration did.
#pragma once

#include <string>

#include "app/sim/headless_runner.h"

namespace lido::app {

// The first broken rule (coins finite and not negative, floors 1..n from the bank to the roof, at most
// one empty floor, no more bought floors than the ship allows, a snapshot that serialises), or empty.
std::string BrokenInvariant(const HeadlessRunner& runner);

}  // namespace lido::app
