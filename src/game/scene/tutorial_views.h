// The scene's side of the tutorial's views: the ship's overlays, and the screens the tutorial waits
// on as they exist today (the completion and offline popups; no crate opening or expert screens yet).
#pragma once

#include <functional>

#include "game/tutorial/tutorial_screens.h"

namespace lido {

class CruiseCompletedPopup;
class OfflineManager;

class SceneTutorialScreens final : public ITutorialScreens {
 public:
  SceneTutorialScreens(const CruiseCompletedPopup& popup, const OfflineManager& offline)
      : popup_(popup), offline_(offline) {}
  bool CrateOpeningShown() const override { return false; }
  bool OfflinePopupShown() const override;
  bool CompletionPopupShown() const override;
  void SetExpertScreensCloseShown(bool shown) override { expertCloseShown_ = shown; }
  brindle::Event<>& ExpertButtonTapped() override { return expertButton_; }
  brindle::Event<>& AssignmentAddTapped() override { return assignmentAdd_; }
  brindle::Event<>& SelectionItemTapped() override { return selectionItem_; }
  bool ExpertScreensCloseShown() const { return expertCloseShown_; }

 private:
  const CruiseCompletedPopup& popup_;
  const OfflineManager& offline_;
  bool expertCloseShown_ = true;
  brindle::Event<> expertButton_, assignmentAdd_, selectionItem_;
};

class SceneShipOverlays final : public IShipOverlays {
 public:
  using FloorLookup = std::function<RoomUI*(int)>;
  using ElevatorLookup = std::function<ElevatorUI*()>;
  SceneShipOverlays(FloorLookup floor, ElevatorLookup elevator) : floor_(std::move(floor)), elevator_(std::move(elevator)) {}
  RoomUI* OverlayOfFloor(int floor) const override { return floor_(floor); }
  ElevatorUI* ElevatorOverlay() const override { return elevator_(); }

 private:
  FloorLookup floor_;
  ElevatorLookup elevator_;
};

}  // namespace lido
