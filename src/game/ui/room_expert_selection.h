// The list of experts that can be placed on a floor, with where each one is now; choosing one moves it
// there (also from another ship).
#pragma once

#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "game/ui/popup_base.h"

namespace lido {

class CruiseShip;
class EconomyManager;
class IFavouriteRooms;
class PlayerProgress;
class Room;
struct ExpertMeta;
struct MetaModel;

struct SelectionItem {
  std::string Expert;
  std::string BoostText;
  // "Unassigned" (drawn in red blended 30 % towards grey, with a plus icon), else the room type that
  // holds it on this or another ship (normal colour, switch icon).
  std::string PlacementText;
  bool Unassigned = true;
  bool InOtherShip = false;
};

class RoomExpertSelection : public PopupBase {
 public:
  static constexpr const char* UnassignedText = "Unassigned";

  RoomExpertSelection(const MetaModel& meta, const EconomyManager& economy, PlayerProgress& progress,
                      const CruiseShip& ship, const IFavouriteRooms& favourites);

  void Show(Room* room);
  void Close() override;
  bool IsShowing() const { return GetRoom() != nullptr; }
  Room* GetRoom() const;

  // The owned experts that fit the floor, in the order they were first obtained, as of Show.
  const std::vector<SelectionItem>& Items() const { return items_; }

  // An item's button: the expert moves to the floor, ExpertSelected, the list closes, then ItemTapped.
  // An expert the list does not hold is ignored.
  void TapItem(const std::string& expert);
  void TapClose();
  AvailabilityButton& CloseButtonOf() { return CloseButton(0); }
  const AvailabilityButton& CloseButtonOf() const { return const_cast<RoomExpertSelection*>(this)->CloseButton(0); }

  // After every placement, whoever placed it (the floor panels refresh).
  brindle::Event<> ExpertSelected;
  brindle::Event<std::string> ItemTapped;
  brindle::Event<> CloseTapped;

 private:
  // Shown only for its floor or expert; the plain base Show stays out of reach.
  using PopupBase::Show;
  const MetaModel& meta_;
  const EconomyManager& economy_;
  PlayerProgress& progress_;
  const CruiseShip& ship_;
  const IFavouriteRooms& favourites_;
  int ship_id_ = -1;
  int floor_ = 0;
  std::vector<SelectionItem> items_;

  std::vector<SelectionItem> BuildItems() const;
};

}  // namespace lido
