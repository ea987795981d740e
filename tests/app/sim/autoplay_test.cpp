// The autoplayer remembers what its scans found; nothing it remembers may outlive a change made by
// another input between its turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/sim/autoplay.h"
#include "app/sim/headless_runner.h"
#include "app/sim/sim_inputs.h"
#include "core/brindle/console.h"
#include "game/config/config_loader.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "platform/testing/memory_preference_store.h"

namespace lido::app {
namespace {

struct Device {
  Device() : runner(Meta(), store, 7), inputs(runner) {}
  static std::shared_ptr<const MetaModel> Meta() {
    static const auto loaded = LoadConfiguration({});
    return loaded.Model;
  }
  std::string Hash() const { return HashText(HashMembers(DeviceMembers(runner))); }

  platform::MemoryPreferenceStore store;
  HeadlessRunner runner;
  SimInputs inputs;
};

// One player kept over every turn beside a new one each turn, which remembers nothing: between
// turns another input upgrades rooms, buys floors and moves the coins, and both must play alike.
TEST(Autoplayer, PlaysAsAPlayerWithoutMemoryWhateverChangesBetweenTurns) {
  brindle::SilentConsole console;
  brindle::Debug::SetConsole(&console);
  Device kept, fresh;
  kept.runner.Launch();
  fresh.runner.Launch();
  Autoplayer player(kept.inputs);
  int freshUpgrades = 0, freshFloors = 0;
  using Step = std::variant<PlayerAction, double>;
  std::vector<Step> between = {3.0, SkipTutorialAction{}};
  for (int i = 0; i < 12; ++i) between.push_back(CheatAction{"double_coins"});
  between.insert(between.end(), {
      CheatAction{"make_poor"},
      30.0,
      UpgradeAction{{false, 1}, UpgradePower::x10},
      CheatAction{"double_coins"},
      BuyFloorAction{CurrencyTypes::Coins},
      UpgradeAction{{true, 0}, UpgradePower::MAX},
      CheatAction{"make_poor"},
      30.0,
      UpgradeAction{{false, 2}, UpgradePower::x10},
      CheatAction{"double_coins"},
      BuyFloorAction{CurrencyTypes::Coins},
      UpgradeAction{{false, 1}, UpgradePower::MAX},
      CheatAction{"double_coins"},
      600.0,
  });
  for (std::size_t step = 0; step < between.size(); ++step) {
    SCOPED_TRACE(::testing::Message() << "step " << step);
    for (Device* device : {&kept, &fresh}) {
      if (const auto* action = std::get_if<PlayerAction>(&between[step]))
        device->inputs.Execute(*action);
      else
        device->inputs.Advance(std::get<double>(between[step]), true);
    }
    // A few turns a step, a second apart, so purchases and their floors' sequences go on.
    for (int turn = 0; turn < 5; ++turn) {
      player.Act();
      Autoplayer once(fresh.inputs);
      once.Act();
      freshUpgrades += once.UpgradesBought();
      freshFloors += once.FloorsBought();
      kept.inputs.Advance(1.0, true);
      fresh.inputs.Advance(1.0, true);
    }
    ASSERT_EQ(kept.Hash(), fresh.Hash());
    EXPECT_EQ(player.UpgradesBought(), freshUpgrades);
    EXPECT_EQ(player.FloorsBought(), freshFloors);
  }
  // The steps must have given the player something to buy, or the test shows nothing.
  EXPECT_GT(player.UpgradesBought(), 0);
}

// Rich enough to buy every floor the ship holds: the last one's purchase ends in a frame of its own
// and adds no empty floor above it, and the kept player must still see it end.
TEST(Autoplayer, SeesAFloorPurchaseEndUpToTheShipsLastFloor) {
  brindle::SilentConsole console;
  brindle::Debug::SetConsole(&console);
  Device kept, fresh;
  Autoplayer player(kept.inputs);
  for (Device* device : {&kept, &fresh}) {
    device->runner.Launch();
    device->inputs.Advance(3.0, true);
    device->inputs.AcceptPrivacy();
    device->inputs.Advance(3.0, true);
    device->inputs.Execute(SkipTutorialAction{});
    device->inputs.Advance(30.0, true);
    for (int i = 0; i < 80; ++i) device->inputs.Execute(CheatAction{"double_coins"});
  }
  int freshFloors = 0;
  for (int turn = 0; turn < 60; ++turn) {
    player.Act();
    Autoplayer once(fresh.inputs);
    once.Act();
    freshFloors += once.FloorsBought();
    kept.inputs.Advance(1.0, true);
    fresh.inputs.Advance(1.0, true);
  }
  EXPECT_EQ(kept.Hash(), fresh.Hash());
  EXPECT_EQ(player.FloorsBought(), freshFloors);
  EXPECT_EQ(kept.runner.Scene()->Ship().Rooms().size(), fresh.runner.Scene()->Ship().Rooms().size());
  const CruiseShip& ship = kept.runner.Scene()->Ship();
  EXPECT_TRUE(std::none_of(ship.Rooms().begin(), ship.Rooms().end(), [](const Room* room) { return room->IsEmptyFloor(); }))
      << "the ship must be full, or the last floor's purchase was not played: " << player.FloorsBought() << " floors, " << player.UpgradesBought() << " upgrades, coins " << kept.runner.Scene()->Progress().Coins;
}

}  // namespace
}  // namespace lido::app
