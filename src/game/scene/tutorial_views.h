// The scene's side of the tutorial's views: the ship's overlays, and the screens the tutorial waits on.
#pragma once

#include <functional>
#include <vector>

#include "game/tutorial/tutorial_screens.h"

namespace lido {

class CruiseCompletedPopup;
class OfflineManager;
struct ExpertScreens;
class RewardOpening;

// Adapter between the tutorial and the scene's screens. It keeps references only, so the popup,
// the offline manager, the expert screens and the crate opening must all outlive it.
class SceneTutorialScreens final : public ITutorialScreens {
 public:
  // The expert screens' taps reach the tutorial after each tap's own action.
  SceneTutorialScreens(const CruiseCompletedPopup& popup, const OfflineManager& offline, ExpertScreens& experts,
                       const RewardOpening& crateOpening);
  bool CrateOpeningShown() const override;
  bool OfflinePopupShown() const override;
  bool CompletionPopupShown() const override;
  void SetExpertScreensCloseShown(bool shown) override;
  brindle::Event<>& ExpertButtonTapped() override { return expertButton_; }
  brindle::Event<>& AssignmentAddTapped() override { return assignmentAdd_; }
  brindle::Event<>& SelectionItemTapped() override { return selectionItem_; }

 private:
  const CruiseCompletedPopup& popup_;
  const OfflineManager& offline_;
  ExpertScreens& experts_;
  const RewardOpening& crateOpening_;
  // Declared before taps_, so they are destroyed after it: a tap's handler can't invoke an event
  // that is already gone.
  brindle::Event<> expertButton_, assignmentAdd_, selectionItem_;
  std::vector<brindle::Subscription> taps_;
};

// Finds overlays through two callbacks, run again at each query, so a rebuilt ship needs no update
// here as long as the callbacks look up the current one.
class SceneShipOverlays final : public IShipOverlays {
 public:
  using FloorLookup = std::function<RoomUI*(int)>;
  using ElevatorLookup = std::function<ElevatorUI*()>;
  // Both callbacks must be set: calling an empty std::function throws std::bad_function_call.
  SceneShipOverlays(FloorLookup floor, ElevatorLookup elevator) : floor_(std::move(floor)), elevator_(std::move(elevator)) {}
  RoomUI* OverlayOfFloor(int floor) const override { return floor_(floor); }
  ElevatorUI* ElevatorOverlay() const override { return elevator_(); }

 private:
  FloorLookup floor_;
  ElevatorLookup elevator_;
};

}  // namespace lido
