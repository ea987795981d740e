// The port: one slot per owned ship with its countdown or its cruise button, then one empty slot whose
// plus button opens the catalogue.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "game/data/color.h"

namespace brindle {
class IClock;
}

namespace lido {

class PlayerProgress;
struct MetaModel;

enum class PortSlotState {
  Empty,    // the plus button only
  Ready,    // the cruise button
  Ongoing,  // counting the cruise down
  Waiting,  // before the first cruise, a ship other than the first shows no button
};

// One slot as drawn, read from the ship's progress and the clock.
struct PortSlot {
  int Index = 0;
  int ShipID = -1;  // -1 for the empty slot
  PortSlotState State = PortSlotState::Empty;
  bool CruiseButtonShown = false;
  bool SelectButtonShown = false;
  bool PlusButtonShown = false;
  bool TimeLeftShown = false;
  std::string SelectLabel;
  double SecondsLeft = 0.0;
  std::string TimeLeftText;
  float ImageOpacity = 1.0f;
  AssetId Image;
  float Width = 186.0f;
  float TimeLeftHeight = 0.0f;
  bool Celebrating = false;
};

class PortController {
 public:
  static constexpr float SlotWidth = 186.0f;

  PortController(PlayerProgress& progress, const MetaModel& meta, const brindle::IClock& clock);
  PortController(const PortController&) = delete;
  PortController& operator=(const PortController&) = delete;

  // The slots' buttons, answered by the screens: the cruise button, the select ("Enter") button and
  // the plus button.
  brindle::Event<int> CruiseForShip;
  brindle::Event<int> ShipSelected;
  // The slots' cruise buttons take no tap (the tutorial holds them while its presenter speaks).
  bool CruiseButtonsHeld = false;
  brindle::Event<> AddShipClicked;

  // How many slots the port has; one more than the ships a player can own shows the empty slot always.
  int SlotCount = 0;

  void Show();
  void Hide() { shown_ = false; }
  bool IsShown() const { return shown_; }

  // The owned ships in id order, then one empty slot unless every slot is taken. A cruise whose due
  // time passes turns its slot ready without any call.
  std::vector<PortSlot> Slots() const;
  std::optional<PortSlot> SlotOfShip(int shipID) const;
  bool HasEmptySlot() const;

  // After a purchase: the new ship's slot plays its celebration.
  void OnShipPurchased(int shipID) { celebrated_ = shipID; }

 private:
  PortSlot SlotFor(int index, int shipID) const;

  PlayerProgress& progress_;
  const MetaModel& meta_;
  const brindle::IClock& clock_;
  bool shown_ = false;
  std::optional<int> celebrated_;
};

std::string_view ToString(PortSlotState state);

}  // namespace lido
