#include "game/tutorial/tutorial_skip.h"

#include <memory>

#include "game/cruises/cruise_controller.h"
#include "game/progression/player_progress.h"
#include "game/progression/tutorial_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"

namespace lido {

void SkipTutorial(const Services& services) {
  if (services.Progress != nullptr) {
    auto progress = services.Progress->TutorialProgress ? services.Progress->TutorialProgress
                                                        : std::make_shared<TutorialProgress>();
    progress->DidBasicLoop = true;
    progress->DidElevatorUpgrade = true;
    progress->DidBankUpgrade = true;
    progress->DidSecondCommecialFloor = true;
    progress->DidCruiseStart = true;
    progress->DidHappiness = true;
    progress->DidExperts = true;
    services.Progress->SetTutorialProgress(progress);
  }
  if (services.Ship != nullptr) {
    if (services.Ship->Elevator() != nullptr) services.Ship->Elevator()->Activate();
    // A floor bought during the tutorial left the ship without one; a ship not built yet gets it
    // when it is built.
    services.Ship->AddEmptyFloorIfMissing();
  }
  if (services.Cruises != nullptr) services.Cruises->EndCruise();
}

}  // namespace lido
