/*
 * Turns the ship configuration and the player's progress into catalogue items, and runs the buy
 * button. Item works out one ship's state afresh on each call, so Items and Purchase judge by the
 * same rules and nothing is cached. Purchase raises ShipPurchased and, while the catalogue is
 * open, starts a routine that hides it after CloseDelay. The handle closing_ tracks that routine,
 * and Show, Close and a further purchase stop it first.
 */
#include "game/cruises/ships_catalog.h"

#include "core/brindle/frame_loop.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_utils.h"
#include "game/progression/player_progress.h"

namespace lido {

namespace {

std::string N0(double amount) { return EconomyUtils::AmountText(amount); }

}  // namespace

ShipsCatalog::ShipsCatalog(PlayerProgress& progress, const MetaModel& meta, brindle::FrameLoop& frames)
    : progress_(progress), meta_(meta), host_(frames) {}

void ShipsCatalog::Show() {
  // Without this, a close still pending from an earlier purchase would hide the catalogue just
  // reopened.
  host_.Stop(closing_);
  shown_ = true;
}

void ShipsCatalog::Close() {
  host_.Stop(closing_);
  shown_ = false;
}

ShipCatalogItem ShipsCatalog::Item(int shipID) const {
  ShipCatalogItem item;
  item.ShipID = shipID;
  const ShipProduct* product = meta_.ShipsMeta.FindShip(shipID);
  if (product == nullptr) return item;
  item.Name = product->Name;
  item.Image = product->SideViewSprite;
  item.Price = product->Price;
  // Exactly 1000 floors still prints as a number; 1001 gives "-".
  const bool unlimited = product->MaxFloors > ShipCatalogItem::UnlimitedFloors;
  item.GuestsText = unlimited ? "-" : N0(product->MaxCapacity);
  item.FloorsText = unlimited ? "-" : N0(product->MaxFloors);
  if (progress_.GetShipProgress(shipID) != nullptr) {
    item.State = CatalogItemState::Owned;
    item.Label = "Owned";
    return item;
  }
  // The next in line is the one whose id is the count of ships owned.
  int owned = 0;
  for (const auto& [id, ship] : progress_.Ships)
    if (ship != nullptr) ++owned;
  // Ids count from 0: with ships 0 and 1 owned, owned is 2, so ship 2 is buyable and ship 3 stays
  // locked.
  if (shipID <= owned) {
    item.State = CatalogItemState::Buyable;
    item.Label = N0(product->Price);
    item.ButtonShown = true;
    item.ButtonAvailable = progress_.Coins >= product->Price;
  }
  return item;
}

std::vector<ShipCatalogItem> ShipsCatalog::Items() const {
  std::vector<ShipCatalogItem> items;
  for (int id = 0; id < static_cast<int>(meta_.ShipsMeta.Ships.size()); ++id) items.push_back(Item(id));
  return items;
}

bool ShipsCatalog::Purchase(int shipID) {
  const ShipCatalogItem item = Item(shipID);
  if (item.State != CatalogItemState::Buyable || !item.ButtonAvailable) return false;
  ShipPurchased.InvokeIsolated(shipID, item.Price);
  // Checked after the listeners have run, since one of them may have closed the catalogue.
  if (shown_) {
    host_.Stop(closing_);
    closing_ = host_.Start(CloseAfterPurchase());
  }
  return true;
}

brindle::Routine ShipsCatalog::CloseAfterPurchase() {
  co_await brindle::WaitForSecondsRealtime(CloseDelay);
  shown_ = false;
}

std::string_view ToString(CatalogItemState state) {
  switch (state) {
    case CatalogItemState::Owned: return "owned";
    case CatalogItemState::Buyable: return "buyable";
    case CatalogItemState::Locked: return "locked";
  }
  return "?";
}

}  // namespace lido
