// The ship catalogue: every configured ship in order, owned, buyable (the next in line) or locked.
#pragma once

#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/data/color.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

class PlayerProgress;
struct MetaModel;

enum class CatalogItemState { Owned, Buyable, Locked };

// One item as drawn, read from the player's ships and coins.
struct ShipCatalogItem {
  // Above this many floors the catalogue shows "-" for floors and guests.
  static constexpr int UnlimitedFloors = 1000;

  int ShipID = 0;
  std::string Name;
  std::string GuestsText;
  std::string FloorsText;
  AssetId Image;
  CatalogItemState State = CatalogItemState::Locked;
  double Price = 0.0;
  std::string Label;              // "Owned", or the price
  bool ButtonShown = false;       // hidden for a locked ship
  bool ButtonAvailable = false;   // a buyable ship the coins cover
};

class ShipsCatalog {
 public:
  // Real seconds between a purchase and the catalogue closing.
  static constexpr double CloseDelay = 0.8;

  ShipsCatalog(PlayerProgress& progress, const MetaModel& meta, brindle::FrameLoop& frames);
  ShipsCatalog(const ShipsCatalog&) = delete;
  ShipsCatalog& operator=(const ShipsCatalog&) = delete;

  // A buy button pressed with the coins for it: ship id and price. Raised with each listener isolated.
  brindle::Event<int, double> ShipPurchased;

  void Show();
  void Close();
  bool IsShown() const { return shown_; }

  std::vector<ShipCatalogItem> Items() const;
  // The item of that ship id; a Locked item without a name for an id outside the list.
  ShipCatalogItem Item(int shipID) const;

  // The buy button of a buyable, affordable item: raises ShipPurchased and closes a little later.
  // False (and nothing raised) otherwise.
  bool Purchase(int shipID);

 private:
  brindle::Routine CloseAfterPurchase();

  PlayerProgress& progress_;
  const MetaModel& meta_;
  bool shown_ = false;
  brindle::RoutineHandle closing_;
  brindle::RoutineHost host_;  // last: its routines go first
};

std::string_view ToString(CatalogItemState state);

}  // namespace lido
