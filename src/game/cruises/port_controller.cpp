#include "game/cruises/port_controller.h"

#include <chrono>

#include "core/brindle/date_time.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_utils.h"
#include "game/progression/cruise_progression.h"
#include "game/progression/player_progress.h"

namespace lido {

PortController::PortController(PlayerProgress& progress, const MetaModel& meta, const brindle::IClock& clock)
    : progress_(progress), meta_(meta), clock_(clock) {
  SlotCount = static_cast<int>(meta.ShipsMeta.Ships.size());
}

void PortController::Show() {
  shown_ = true;
  celebrated_.reset();
}

std::vector<PortSlot> PortController::Slots() const {
  std::vector<PortSlot> slots;
  for (int index = 0; index < SlotCount; ++index) {
    if (progress_.GetShipProgress(index) == nullptr) {
      PortSlot empty;
      empty.Index = index;
      empty.PlusButtonShown = true;
      slots.push_back(empty);
      break;
    }
    slots.push_back(SlotFor(index, index));
  }
  return slots;
}

std::optional<PortSlot> PortController::SlotOfShip(int shipID) const {
  for (const PortSlot& slot : Slots())
    if (slot.ShipID == shipID && shipID >= 0) return slot;
  return std::nullopt;
}

bool PortController::HasEmptySlot() const {
  const auto slots = Slots();
  return !slots.empty() && slots.back().State == PortSlotState::Empty;
}

PortSlot PortController::SlotFor(int index, int shipID) const {
  PortSlot slot;
  slot.Index = index;
  slot.ShipID = shipID;
  if (const ShipProduct* product = meta_.ShipsMeta.FindShip(shipID)) {
    slot.Image = product->TopViewSprite;
    slot.Width = SlotWidth * product->PortWidthModifier;
    slot.TimeLeftHeight = product->ShipsReturnHeight;
  }
  slot.Celebrating = celebrated_ == shipID;
  const auto ship = progress_.GetShipProgress(shipID);
  const auto cruise = ship != nullptr ? ship->CurrentCruiseProgression : nullptr;

  if (!progress_.TutorialProgress->DidCruiseStart) {
    slot.State = shipID == 0 ? PortSlotState::Ready : PortSlotState::Waiting;
    slot.CruiseButtonShown = shipID == 0;
    return slot;
  }
  slot.SelectLabel = "Enter";
  const double left = cruise != nullptr
                          ? std::chrono::duration<double>(cruise->DueTime - clock_.Now()).count()
                          : 0.0;
  if (cruise != nullptr && left > 0.0) {
    slot.State = PortSlotState::Ongoing;
    slot.SelectButtonShown = true;
    slot.TimeLeftShown = true;
    slot.SecondsLeft = left;
    slot.TimeLeftText = EconomyUtils::TimeSpanToString(
        std::chrono::duration_cast<std::chrono::milliseconds>(cruise->DueTime - clock_.Now()));
    slot.ImageOpacity = 0.2f;
    return slot;
  }
  // An arrived cruise keeps the select button: entering the ship ends it and pays its reward.
  slot.State = PortSlotState::Ready;
  slot.CruiseButtonShown = true;
  slot.SelectButtonShown = cruise != nullptr;
  return slot;
}

std::string_view ToString(PortSlotState state) {
  switch (state) {
    case PortSlotState::Empty: return "empty";
    case PortSlotState::Ready: return "ready";
    case PortSlotState::Ongoing: return "ongoing";
    case PortSlotState::Waiting: return "waiting";
  }
  return "?";
}

}  // namespace lido
