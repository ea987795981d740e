/*
 * Builds the three crate-related screens on the same player progress and lets the collection
 * follow the screen controller's state.
 */
#include "game/ui/crate_screens.h"

#include "game/progression/player_progress.h"
#include "game/ui/screen_controller.h"

namespace lido {

CrateScreens::CrateScreens(brindle::FrameLoop& frames, const MetaModel& meta, PlayerProgress& progress,
                           CrateOpening& crates, const IFavouriteRooms& rooms)
    : Button(frames, *progress.Inventory),
      Opening(frames, meta, progress, crates),
      Collection(frames, meta, progress, rooms) {}

void CrateScreens::Start(ScreenController& screens) {
  Button.Start();
  screenChanged_ = screens.ScreenStateChanged.Subscribe(
      [this](ScreenStates state) {
        // Each report of Collection calls Show, which rebuilds the cards; Hide runs only if the
        // collection was shown.
        if (state == ScreenStates::Collection)
          Collection.Show();
        else if (Collection.IsShown())
          Collection.Hide();
      },
      "CollectionScreen", "OnScreenChanged");
}

}  // namespace lido
