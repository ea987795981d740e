// The tutorial's finished steps.
#pragma once

namespace lido {

class TutorialProgress {
 public:
  bool DidBasicLoop = false;
  bool DidElevatorUpgrade = false;
  bool DidBankUpgrade = false;
  bool DidSecondCommecialFloor = false;
  bool DidCruiseStart = false;
  bool DidHappiness = false;
  bool DidExperts = false;

  // Every stage finished: the tutorial is over.
  bool AllDone() const {
    return DidBasicLoop && DidElevatorUpgrade && DidBankUpgrade && DidSecondCommecialFloor && DidCruiseStart &&
           DidHappiness && DidExperts;
  }
};

}  // namespace lido
