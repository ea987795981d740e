// A floor's expert panel: six slots, each an assigned expert with its boost and a remove button, or an
// empty card with an add button.
#pragma once

#include <array>
#include <string>

#include "core/brindle/event.h"
#include "game/ui/popup_base.h"
#include "game/ui/room_expert_rules.h"

namespace lido {

class CruiseShip;
class EconomyManager;
class IFavouriteRooms;
class PlayerProgress;
class Room;
struct MetaModel;

struct ExpertSlot {
  std::string Expert;  // empty: the add button shows
  std::string BoostText;
  bool Favourite = false;  // the floor is the expert's favourite room
  bool Empty() const { return Expert.empty(); }
};

// Lifecycle: built with the scene, shown on a floor, closed by its close button or when the floor is gone.
class RoomExpertAssignment : public PopupBase {
 public:
  RoomExpertAssignment(const MetaModel& meta, const EconomyManager& economy, PlayerProgress& progress,
                       const CruiseShip& ship, const IFavouriteRooms& favourites);

  void Show(Room* room);
  void Close() override;
  // Open on a floor of the shown ship (a rebuilt ship closes it).
  bool IsShowing() const { return GetRoom() != nullptr; }
  Room* GetRoom() const;

  std::string TitleText() const;
  // The floor's experts in order, then empty slots: always six.
  std::array<ExpertSlot, expert_rules::Slots> Slots() const;

  // An empty slot's add button: AddExpertClickedOnRoom (the selection opens), then AddTapped.
  void TapAdd(int slot);
  // A full slot's remove button: the expert leaves the floor.
  void TapRemove(int slot);
  // The close button (hidden or not interactable: nothing), then CloseTapped.
  void TapClose();
  AvailabilityButton& CloseButtonOf() { return CloseButton(0); }
  const AvailabilityButton& CloseButtonOf() const { return const_cast<RoomExpertAssignment*>(this)->CloseButton(0); }

  brindle::Event<Room*> AddExpertClickedOnRoom;
  brindle::Event<int> AddTapped;
  brindle::Event<> CloseTapped;

 private:
  // Shown only for its floor or expert; the plain base Show stays out of reach.
  using PopupBase::Show;
  const MetaModel& meta_;
  const EconomyManager& economy_;
  PlayerProgress& progress_;
  const CruiseShip& ship_;
  const IFavouriteRooms& favourites_;
  // The floor is kept by number on the ship shown when it opened, never as a pointer a rebuild frees.
  int ship_id_ = -1;
  int floor_ = 0;
};

}  // namespace lido
