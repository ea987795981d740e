// Where the frame drew each thing the tutorial's hand can point at, on screen.
#pragma once

#include <map>
#include <optional>
#include <utility>

#include "app/desktop/canvas.h"
#include "game/tutorial/tutorial_hand.h"

namespace lido::app {

class HintSpots {
 public:
  // The number that tells targets of one kind apart: the floor, the index or the ship.
  static int Number(const HintTarget& target) {
    switch (target.Kind) {
      case HintKind::PurchaseButton:
      case HintKind::FloorOverlay:
      case HintKind::ExpertButton: return target.Floor;
      case HintKind::Island:
      case HintKind::EventButton: return target.Index;
      case HintKind::PortCruiseButton: return target.ShipId;
      default: return 0;
    }
  }

  void Put(HintKind kind, int number, Box box) { spots_[{kind, number}] = box; }
  std::optional<Box> Find(const HintTarget& target) const {
    if (auto it = spots_.find({target.Kind, Number(target)}); it != spots_.end()) return it->second;
    return std::nullopt;
  }
  void Clear() { spots_.clear(); }

 private:
  std::map<std::pair<HintKind, int>, Box> spots_;
};

}  // namespace lido::app
