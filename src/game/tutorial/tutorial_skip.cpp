#include "game/tutorial/tutorial_skip.h"

#include <memory>

#include "game/cruises/cruise_controller.h"
#include "game/progression/player_progress.h"
#include "game/progression/tutorial_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"

namespace lido {

void SkipTutorial(PlayerProgress& player, CruiseShip& ship, CruiseController& cruises) {
  auto progress = player.TutorialProgress ? player.TutorialProgress : std::make_shared<TutorialProgress>();
  progress->DidBasicLoop = true;
  progress->DidElevatorUpgrade = true;
  progress->DidBankUpgrade = true;
  progress->DidSecondCommecialFloor = true;
  progress->DidCruiseStart = true;
  progress->DidHappiness = true;
  progress->DidExperts = true;
  player.SetTutorialProgress(progress);
  if (ship.Elevator() != nullptr) ship.Elevator()->Activate();
  // A floor bought during the tutorial left the ship without one; a ship not built yet gets it
  // when it is built.
  ship.AddEmptyFloorIfMissing();
  cruises.EndCruise();
}

}  // namespace lido
