// Skipping the tutorial leaves the ship as a finished tutorial does: every stage done, the elevator
// running, an empty floor to buy and no opening cruise.
#pragma once

namespace lido {

class CruiseController;
class CruiseShip;
class PlayerProgress;

// Sets all seven tutorial flags and saves, activates the elevator, adds the empty floor when the
// ship has none and can hold more, and ends the current cruise.
// The hand, blockers and tabs belong to the tutorial's screens, which follow the flags.
void SkipTutorial(PlayerProgress& progress, CruiseShip& ship, CruiseController& cruises);

}  // namespace lido
