// A test fixture with an in-memory store and a fixed clock for the saved player record.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "game/shared/game_events.h"
#include "game/progression/player_progress.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_preference_store.h"

namespace lido::testing {

class ProgressionTest : public ::testing::Test {
 protected:
  // A game start on the store: a new saved progress that has read nothing yet.
  SavedProgress& Launch() {
    saved.reset();
    return saved.emplace(store, clock, events);
  }

  std::string Stored() const { return store.GetString(PlayerProgress::PrefKey).value_or("<absent>"); }

  GameEvents events;
  platform::MemoryPreferenceStore store;
  platform::ManualClock clock{platform::ManualClock::At(2024, 5, 1, 9, 30)};
  std::optional<SavedProgress> saved;
};

// The default progress's text at the fixture's clock time.
inline constexpr const char* kDefaultText =
    R"({"Coins":100.0,"Gems":5,"Science":300,"Ships":{},"Inventory":{"Crates":[],"Experts":{}},)"
    R"("TutorialProgress":{"DidBasicLoop":false,"DidElevatorUpgrade":false,"DidBankUpgrade":false,)"
    R"("DidSecondCommecialFloor":false,"DidCruiseStart":false,"DidHappiness":false,"DidExperts":false},)"
    R"("SelectedShip":0,"Level":1,"XP":0,"HighestFloor":2,"HighestArena":0,"LogOutTime":"2024-05-01T09:30:00.000Z"})";

}  // namespace lido::testing
