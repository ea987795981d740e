// The crates button, the crate-opening screen and the collection, built together for the scene.
#pragma once

#include "core/brindle/event.h"
#include "game/ui/collection_screen.h"
#include "game/ui/crates_button.h"
#include "game/ui/reward_opening.h"

namespace lido {

class ScreenController;

struct CrateScreens {
  CrateScreens(brindle::FrameLoop& frames, const MetaModel& meta, PlayerProgress& progress, CrateOpening& crates,
               const IFavouriteRooms& rooms);
  CrateScreens(const CrateScreens&) = delete;
  CrateScreens& operator=(const CrateScreens&) = delete;

  // The button refreshes; the collection follows the screen controller (shown on its screen only).
  void Start(ScreenController& screens);

  CratesButton Button;
  RewardOpening Opening;
  CollectionScreen Collection;

 private:
  brindle::Subscription screenChanged_;
};

}  // namespace lido
