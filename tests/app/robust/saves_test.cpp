// Saves seen from a whole device: a kill keeps each purchase with what it bought, no frame writes
// twice, the sim's clock goes with every save, and a failed save is told in the answer and exit code.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "app/sim/autoplay.h"
#include "app/sim/headless_runner.h"
#include "app/sim/sim_inputs.h"
#include "app/sim/script_command.h"
#include "core/brindle/date_time_text.h"
#include "core/brindle/frame_loop.h"
#include "game/commands/player_commands.h"
#include "game/config/config_loader.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/ui/pp_popup.h"
#include "platform/testing/memory_preference_store.h"
#include "support/test_support.h"

namespace lido::app {
namespace {

std::shared_ptr<const MetaModel> BuiltIn() {
  static const auto loaded = LoadConfiguration({});
  return loaded.Model;
}

// Records the frame of every progress write, and refuses commits on demand as a full disk would.
class WatchedStore final : public brindle::IPreferenceStore {
 public:
  // Null until the fixture sets it, and no write is counted before that. A write made while the
  // runner has no frame loop is not counted either.
  const HeadlessRunner* runner = nullptr;
  bool failing = false;
  std::map<std::int64_t, int> writesPerFrame;
  platform::MemoryPreferenceStore inner;

  bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
  std::optional<std::string> GetString(const std::string& key) const override { return inner.GetString(key); }
  void SetString(const std::string& key, const std::string& value) override {
    // A failing write is dropped without a word, leaving the old value in place; the error comes
    // only from Flush.
    if (failing) return;
    if (key == PlayerProgress::PrefKey && runner != nullptr && runner->Frames() != nullptr)
      ++writesPerFrame[runner->Frames()->FrameCount()];
    inner.SetString(key, value);
  }
  std::optional<int> GetInt(const std::string& key) const override { return inner.GetInt(key); }
  void SetInt(const std::string& key, int value) override { inner.SetInt(key, value); }
  void DeleteKey(const std::string& key) override { inner.DeleteKey(key); }
  void DeleteAll() override { inner.DeleteAll(); }
  void Flush() override {
    if (failing) throw std::runtime_error("database or disk is full");
  }
};

// Leaves each test in the game with the tutorial skipped. The members are built in their declared
// order, so the store exists before the runner that uses it and is destroyed after it.
class Saves : public ::testing::Test {
 protected:
  Saves() : runner(BuiltIn(), store, 1) {
    store.runner = &runner;
    runner.Launch();
    AcceptPrivacy(*runner.Popup());
    runner.Advance(3.0, true);
    // EXPECT, because the ASSERT macros do not compile in a constructor.
    EXPECT_TRUE(runner.Commands()->Execute(SkipTutorialAction{}).ok);
  }
  int EmptyFloor() const {
    for (const Room* room : runner.Scene()->Ship().Rooms())
      if (room->IsEmptyFloor()) return room->Floor();
    return -1;
  }
  // Reads the inner store directly, as this is what the next process would find. A failed parse is
  // reported, but the null pointer is still returned.
  std::shared_ptr<PlayerProgress> StoredProgress() const {
    std::string error;
    auto p = PlayerProgress::Parse(store.inner.GetString(PlayerProgress::PrefKey).value_or(""), error);
    EXPECT_TRUE(p) << error;
    return p;
  }

  lido::testing::CapturedConsole console;
  WatchedStore store;
  HeadlessRunner runner;
};

TEST_F(Saves, AKillDuringOrAfterAFloorPurchaseKeepsThePriceAndTheFloorTogether) {
  runner.Scene()->Progress().ChangeGems(1000000);
  // Writes the added gems first, so that the stored and the held balance agree before the
  // purchase.
  ASSERT_TRUE(runner.WritePendingSave());
  for (const double killAfter : {0.2, 0.5}) {  // inside the 0.4 s sequence, then just after it
    SCOPED_TRACE(killAfter);
    const int gems = runner.Scene()->Progress().Gems;
    const int floor = EmptyFloor();
    const auto purchase = runner.Commands()->Execute(BuyFloorAction{CurrencyTypes::Gems});
    ASSERT_TRUE(purchase.ok) << purchase.message;
    // Asks for a save while the purchase is still in progress: if it stored the price alone, the
    // kill at 0.2 s would cost gems and leave no floor.
    runner.WritePendingSave();
    runner.Advance(killAfter, false);
    runner.Relaunch();  // no quit: a kill
    const auto stored = StoredProgress();
    const auto record = stored->GetSelectedShipProgress()->Floors.at(floor);
    const bool bought = record->RoomName.has_value();
    // After 0.2 s neither the floor nor its price may be stored, after 0.5 s both must be.
    EXPECT_EQ(bought, killAfter > 0.4);
    EXPECT_EQ(stored->Gems < gems, bought) << "the price is kept exactly when the floor is";
    // The kill led to a new process, and the second round needs to be in the game again.
    AcceptPrivacy(*runner.Popup());
    runner.Advance(3.0, true);
  }
}

TEST_F(Saves, NoFrameWritesTwiceAndTheClockGoesWithEverySave) {
  SimInputs inputs(runner);
  Autoplayer autoplayer(inputs);
  for (int turn = 0; turn < 3600; ++turn) {
    autoplayer.Act();
    // Comes after the turn's actions and before time moves on, so a write that repeats one already
    // made in this frame would give it a count of 2.
    runner.WritePendingSave();
    runner.Advance(1.0, true);
  }
  ASSERT_GT(store.writesPerFrame.size(), 100u) << "the autosave writes through the hour";
  for (const auto& [frame, writes] : store.writesPerFrame) ASSERT_EQ(writes, 1) << "frame " << frame;

  // The autosave's last write carried the clock of its moment, less than 30 s of play ago.
  const auto clock = brindle::DateTimeText::Parse(store.inner.GetString(HeadlessRunner::DeviceClockKey).value_or(""));
  ASSERT_TRUE(clock);
  // The stored clock is taken from the present one, so a negative result would mean a save stamped
  // in the future.
  const double behind = std::chrono::duration<double>(runner.Clock().Now() - *clock).count();
  EXPECT_GE(behind, 0.0);
  EXPECT_LE(behind, SavedProgress::AutosaveInterval);
}

TEST_F(Saves, AFailedSaveAnswersSavedFalseExitsThreeAndQuitStillQuits) {
  // Set only now, so that the fixture has reached the game with a working store.
  store.failing = true;
  std::istringstream in(R"({"do":"cheat","name":"add_50_gems"})"
                        "\n"
                        R"({"do":"state"})"
                        "\n"
                        R"({"do":"quit"})"
                        "\n");
  std::ostringstream out;
  SimInputs inputs(runner);
  EXPECT_EQ(RunScript(inputs, in, out), ExitSaveFailed);
  std::istringstream answers(out.str());
  std::string line;
  std::vector<nlohmann::json> a;
  while (std::getline(answers, line)) a.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(a.size(), 3u) << out.str();
  EXPECT_EQ(a[0], (nlohmann::json{{"ok", true}, {"saved", false}}));
  EXPECT_EQ(a[1]["gems"], 55) << "the gems rose although they were not saved";
  // The state answer has no saved field, even though the save before it failed.
  EXPECT_FALSE(a[1].contains("saved"));
  EXPECT_EQ(a[2], (nlohmann::json{{"ok", true}, {"saved", false}}));
  EXPECT_FALSE(runner.Running());
  // One failure for the cheat and one for the quit, which still ends the process.
  EXPECT_EQ(runner.FailedSaves(), 2);
  EXPECT_GE(console.Count('E'), 2u);
}

}  // namespace
}  // namespace lido::app
