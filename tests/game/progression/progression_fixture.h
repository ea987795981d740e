// A test fixture with an in-memory store and a fixed clock installed for the saved player record.
#pragma once

#include <gtest/gtest.h>

#include "core/brindle/preference_store.h"
#include "game/progression/player_progress.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_preference_store.h"

namespace lido::testing {

class ProgressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brindle::PlayerPrefs::SetStore(&store);
    PlayerProgress::SetClock(&clock);
    PlayerProgress::ResetInstance();
  }
  void TearDown() override {
    PlayerProgress::ResetInstance();
    PlayerProgress::SetClock(nullptr);
    brindle::PlayerPrefs::SetStore(nullptr);
  }

  std::string Stored() const { return store.GetString(PlayerProgress::PrefKey).value_or("<absent>"); }

  platform::MemoryPreferenceStore store;
  platform::ManualClock clock{platform::ManualClock::At(2024, 5, 1, 9, 30)};
};

// The default progress's text at the fixture's clock time.
inline constexpr const char* kDefaultText =
    R"({"Coins":100.0,"Gems":5,"Science":300,"Ships":{},"Inventory":{"Crates":[],"Experts":{}},)"
    R"("TutorialProgress":{"DidBasicLoop":false,"DidElevatorUpgrade":false,"DidBankUpgrade":false,)"
    R"("DidSecondCommecialFloor":false,"DidCruiseStart":false,"DidHappiness":false,"DidExperts":false},)"
    R"("SelectedShip":0,"Level":1,"XP":0,"HighestFloor":2,"HighestArena":0,"LogOutTime":"2024-05-01T09:30:00.000Z"})";

}  // namespace lido::testing
