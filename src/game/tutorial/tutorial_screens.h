// What the tutorial sees of the screens it waits on and the ship's overlays, as narrow views the
// scene implements.
#pragma once

#include "core/brindle/event.h"

namespace lido {

class ElevatorUI;
class RoomUI;

class ITutorialScreens {
 public:
  virtual ~ITutorialScreens() = default;
  virtual bool CrateOpeningShown() const = 0;
  virtual bool OfflinePopupShown() const = 0;
  virtual bool CompletionPopupShown() const = 0;
  // The close buttons of the expert assignment and expert selection screens.
  virtual void SetExpertScreensCloseShown(bool shown) = 0;
  // Taps the expert hints wait for: a floor overlay's expert button, the assignment screen's first
  // add button, the selection screen's first item.
  virtual brindle::Event<>& ExpertButtonTapped() = 0;
  virtual brindle::Event<>& AssignmentAddTapped() = 0;
  virtual brindle::Event<>& SelectionItemTapped() = 0;
};

class IShipOverlays {
 public:
  virtual ~IShipOverlays() = default;
  // The overlay of a floor of the shown ship, or none.
  virtual RoomUI* OverlayOfFloor(int floor) const = 0;
  virtual ElevatorUI* ElevatorOverlay() const = 0;
};

}  // namespace lido
