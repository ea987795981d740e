// Seeded random play through every player command, checking the game's invariants after each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/robust/game_invariants.h"
#include "app/sim/headless_runner.h"
#include "game/commands/player_commands.h"
#include "game/config/config_loader.h"
#include "game/entities/coins_container.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "platform/testing/memory_preference_store.h"
#include "support/test_support.h"

namespace lido::app {
namespace {

// Loaded once, on the first call, and kept for the rest of the process, so raw pointers into the
// model stay valid after the returned pointer is gone.
std::shared_ptr<const MetaModel> BuiltIn() {
  static const auto loaded = LoadConfiguration({});
  return loaded.Model;
}

// Every coin the player owns or has on its way: the balance, every container, what the workers carry
// and each elevator's load. From the records alone (a stored text), or with the shown ship's
// containers and elevator read where they live.
double CoinsOwned(const PlayerProgress& p, const CruiseShip* shown = nullptr) {
  double total = p.Coins;
  for (const auto& [id, ship] : p.Ships) {
    if (!ship) continue;
    // For the shown ship, a live container or elevator replaces its record's amount and is never
    // added to it, which would count the same coins twice. A room without a container falls back
    // to the record.
    const bool live = shown != nullptr && shown->CurrentShipProgress() == ship;
    for (const auto& [floor, record] : ship->Floors) {
      if (!record) continue;
      const Room* room = live ? shown->GetRoomInFloor(floor) : nullptr;
      total += room && room->CoinsContainer() ? room->CoinsContainer()->CurrentAmount() : record->CoinsInContainer;
      for (const auto& [index, worker] : record->WorkProgressions)
        if (worker) total += worker->CoinsHeld;
    }
    if (live && shown->Elevator())
      total += shown->Elevator()->GatheredCoins();
    else if (ship->Elevator)
      total += ship->Elevator->CoinsInContainer;
  }
  return total;
}

// The tolerance is relative, with 1 as the smallest scale: two million coins may differ by 0.002,
// while 0 and 1e-10 count as the same. NaN equals nothing, since a comparison with it is false.
bool SameAmount(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)}); }

// What a quit now stores, against what the running game holds; empty when they agree.
std::string QuitLosesOrMakesCoins(HeadlessRunner& runner) {
  // Read before the quit, which ends the game that holds the coins. Empty means there was no game
  // to compare with, which differs from a game holding 0 coins.
  std::optional<double> held;
  if (runner.InGame()) held = CoinsOwned(runner.Scene()->Progress(), &runner.Scene()->Ship());
  runner.Quit();
  const auto stored = runner.Store().GetString(PlayerProgress::PrefKey);
  if (!held || !stored) return {};
  std::string error;
  const auto parsed = PlayerProgress::Parse(*stored, error);
  if (!parsed) return "stored progress does not parse: " + error;
  const double saved = CoinsOwned(*parsed);
  if (SameAmount(saved, *held)) return {};
  return "a quit saved " + std::to_string(saved) + " coins of the " + std::to_string(*held) + " the game held";
}

// Drives one runner by weighted draws. Step returns a label for the trail, while a fault that
// BrokenInvariant cannot see is kept in failure_ for the test to read after each step. The runner
// is held by reference and must outlive the player.
class RandomPlayer {
 public:
  RandomPlayer(HeadlessRunner& runner, std::uint64_t seed) : runner_(runner), random_(seed) {
    for (const CruiseData* cruise : runner.Meta().CruisesMeta.GetAllCruiseData())
      destinations_.push_back(cruise->CruiseName);
    destinations_.push_back("Atlantis");
    destinations_.push_back("");
  }

  // One random action; returns what was done, for the failure message.
  std::string Step() {
    // Out of the start scene first: most steps are meant for the game.
    if (!runner_.InGame() && Draw(0, 3) > 0) {
      if (!runner_.Running()) runner_.Relaunch();
      if (runner_.Popup()) AcceptPrivacy(*runner_.Popup());
      runner_.Advance(3.0, true);
      return "into the game";
    }
    PlayerCommands* c = runner_.Commands();
    const int pick = Draw(0, 99);
    // Each test below catches picks that the ones above let through, so a bound is the running
    // total of the weights: 75 and 76 delete the progress, 77 to 79 pause. Without commands, picks
    // under 75 fall through too, so 0 to 76 delete the progress, or pause when no process is
    // running.
    if (c != nullptr && pick < 75) return Command(*c, pick);
    if (pick < 77 && runner_.Running()) {
      DeleteProgress(runner_.Store());
      runner_.Relaunch();
      return "delete progress";
    }
    if (pick < 80) {
      runner_.Pause();
      return "pause";
    }
    if (pick < 83) {
      runner_.Resume();
      return "resume";
    }
    if (pick < 85) return QuitAndRelaunch();
    if (pick < 86) {
      runner_.Relaunch();
      return "relaunch";
    }
    if (pick < 90) {
      // Jumps both ways, from a second to about fifty years, so the time away can also come out
      // negative. The draw's upper bound of 7 must follow the length of this list.
      static const double spans[] = {-86400.0 * 365 * 50, -86400.0 * 3, -3600.0, -1.0,
                                     1.0, 600.0, 86400.0 * 3, 86400.0 * 365 * 50};
      const double s = spans[Draw(0, 7)];
      runner_.MoveClock(s);
      return "clock " + std::to_string(s);
    }
    if (pick < 93) {
      const double s = Draw(1, 180) / 60.0;
      runner_.Advance(s, false);
      return "advance fixed " + std::to_string(s);
    }
    if (pick < 94) {
      const double s = 86400.0 * (Draw(0, 4) == 0 ? 1.0 : 0.25);
      runner_.Advance(s, true);
      return "advance days " + std::to_string(s);
    }
    const double s = Draw(1, 1200);
    runner_.Advance(s, true);
    return "advance " + std::to_string(s);
  }

  // pick is the number Step drew, from 0 to 74, used again here, so a command's share of the picks
  // is the width of its range: 3 to 14 buys a floor for 12 picks in 100.
  std::string Command(PlayerCommands& c, int pick) {
    if (pick < 3) return Did("skip tutorial", c.Execute(SkipTutorialAction{}));
    if (pick < 15) {
      const bool gems = Draw(0, 3) == 0;
      return Did(gems ? "buy floor gems" : "buy floor coins", c.Execute(BuyFloorAction{gems ? CurrencyTypes::Gems : CurrencyTypes::Coins}));
    }
    if (pick < 35) {
      static const char* powers[] = {"x1", "x10", "x50", "MAX"};
      UpgradeTarget target;
      target.Elevator = Draw(0, 4) == 0;
      // One time in ten the floor comes from -3 to 40, which takes in numbers below the first
      // floor; otherwise it lies within the selected ship's floor count.
      target.Floor = Draw(0, 9) == 0 ? Draw(-3, 40) : Draw(1, FloorCount());
      const char* power = powers[Draw(0, 3)];
      return Did("upgrade " + (target.Elevator ? std::string("elevator") : std::to_string(target.Floor)) + " " + power,
                 c.Execute(UpgradeAction{target, *UpgradeAction::ParsePower(power)}));
    }
    if (pick < 45) {
      const std::string& d = destinations_[Draw(0, static_cast<int>(destinations_.size()) - 1)];
      return Did("cruise to '" + d + "'", c.Execute(StartCruiseAction{d}));
    }
    if (pick < 49) return Did("buy ship", c.Execute(BuyShipAction{}));
    if (pick < 53) {
      const int id = Draw(-2, static_cast<int>(runner_.Meta().ShipsMeta.Ships.size()) + 1);
      return Did("select ship " + std::to_string(id), c.Execute(SelectShipAction{id}));
    }
    if (pick < 58) return Did("open crate", c.Execute(OpenCrateAction{}));
    if (pick < 61) return Did("collect offline", c.Execute(CollectOfflineAction{}));
    // Mostly riches, so that the deeper game (more floors, ships, crates) is reached.
    const int n = static_cast<int>(std::size(SceneCheats));
    // With n = 5, k runs from 0 to 10: 0 to 4 pick from the table, 5 wraps round to its first
    // entry, 6 is the unknown name and 7 to 10 are double_coins.
    const int k = Draw(0, 2 * n);
    const std::string name = k >= n + 2 ? "double_coins" : k == n + 1 ? "no_such_cheat" : std::string(SceneCheats[k % n]);
    // The loop stops one short because the return below runs the last: a draw of 3 gives two
    // passes here and three in all.
    if (name == "double_coins")
      for (int times = Draw(1, 12); times > 1; --times) c.Execute(CheatAction{name});
    return Did("cheat " + name, c.Execute(CheatAction{name}));
  }

  // The quit stores every coin the game held, and the stored text is the text the next process reads
  // and writes back unchanged.
  std::string QuitAndRelaunch() {
    if (!runner_.Running()) runner_.Relaunch();
    if (std::string lost = QuitLosesOrMakesCoins(runner_); !lost.empty()) return Failed(lost);
    const auto stored = runner_.Store().GetString(PlayerProgress::PrefKey);
    if (stored) {
      std::string error;
      const auto parsed = PlayerProgress::Parse(*stored, error);
      if (!parsed) return Failed("stored progress does not parse: " + error);
      if (parsed->ToJsonText() != *stored) return Failed("stored progress does not read back to the same text");
    }
    runner_.Relaunch();
    // Comparing the optionals also covers a device with nothing stored: both must then be empty.
    if (runner_.Store().GetString(PlayerProgress::PrefKey) != stored) return Failed("a launch rewrote the progress");
    return "quit and relaunch";
  }

  const std::string& Failure() const { return failure_; }

 private:
  // The scene is read without a null check, so call this only in the game, as Command does. 3 is
  // used when the selected ship has no record.
  int FloorCount() const {
    const GameScene* scene = runner_.Scene();
    const auto& ships = scene->Progress().Ships;
    const auto it = ships.find(scene->Progress().SelectedShip);
    return it == ships.end() || !it->second ? 3 : static_cast<int>(it->second->Floors.size());
  }
  int Draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  // A refusal is a normal result in random play; only a refusal message of several lines counts as
  // a failure.
  std::string Did(std::string what, const CommandResult& result) {
    if (!result.ok && result.message.find('\n') != std::string::npos) failure_ = what + ": refusal of several lines";
    return what;
  }
  std::string Failed(std::string why) {
    failure_ = why;
    return "quit and relaunch";
  }

  HeadlessRunner& runner_;
  std::mt19937_64 random_;
  std::vector<std::string> destinations_;
  std::string failure_;
};

class RandomPlay : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomPlay, EveryCommandKeepsTheGameWhole) {
  lido::testing::CapturedConsole console;
  platform::MemoryPreferenceStore store;
  HeadlessRunner runner(BuiltIn(), store, GetParam());
  runner.Launch();
  RandomPlayer player(runner, GetParam());
  std::vector<std::string> done;
  for (int step = 0; step < 200; ++step) {
    done.push_back(player.Step());
    const std::string broken = player.Failure().empty() ? BrokenInvariant(runner) : player.Failure();
    if (!broken.empty()) {
      std::string trail;
      // At most the last 12 steps: with 15 done, i starts at 3. The size is compared first because
      // the subtraction is unsigned and would wrap.
      for (std::size_t i = done.size() > 12 ? done.size() - 12 : 0; i < done.size(); ++i) trail += "\n  " + done[i];
      FAIL() << "step " << step << ": " << broken << "; last steps:" << trail;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::Values(1u, 7u, 42u, 1234u, 987654321u));

// Quit times across several trips of the coins from the floors to the safe, each on a fresh device:
// whatever moment of a hand-over the quit meets, the stored total is the total the game held.
TEST(QuitAtAnyMoment, StoresEveryCoinOnce) {
  lido::testing::CapturedConsole console;
  // Points into the model that BuiltIn keeps, so it stays valid for the whole test. Of equally
  // short cruises the first is kept.
  const CruiseData* shortest = nullptr;
  for (const CruiseData* cruise : BuiltIn()->CruisesMeta.GetAllCruiseData())
    if (shortest == nullptr || cruise->MinutesDuration < shortest->MinutesDuration) shortest = cruise;
  // 101 moments, half a second apart; 0.5 is exact in binary, so 90.0 itself is reached. The seed
  // is the same each time, so only the moment of the quit differs.
  for (double at = 40.0; at <= 90.0; at += 0.5) {
    platform::MemoryPreferenceStore store;
    HeadlessRunner runner(BuiltIn(), store, 1);
    runner.Launch();
    AcceptPrivacy(*runner.Popup());
    runner.Advance(3.0, true);
    ASSERT_TRUE(runner.Commands()->Execute(SkipTutorialAction{}).ok);
    ASSERT_TRUE(runner.Commands()->Execute(BuyFloorAction{CurrencyTypes::Coins}).ok);
    runner.Advance(2.0, true);
    ASSERT_TRUE(runner.Commands()->Execute(StartCruiseAction{shortest->CruiseName}).ok);
    runner.Advance(at, true);
    EXPECT_EQ(QuitLosesOrMakesCoins(runner), "") << "quit " << at << " s into the cruise";
  }
}

}  // namespace
}  // namespace lido::app
