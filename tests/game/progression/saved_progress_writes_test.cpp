// When the saved progress reaches the store: once per frame, held during a purchase, every 30 s
// of play when it changed, and never silently when the store or the record refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/brindle/frame_loop.h"
#include "game/progression/progress_serialization.h"
#include "game/shared/game_events.h"
#include "progression_fixture.h"
#include "support/test_support.h"

namespace lido::testing {
namespace {

// The memory store, made to refuse its writes on demand as a full disk would (at the commit).
class FailingStore final : public brindle::IPreferenceStore {
 public:
  bool failing = false;
  platform::MemoryPreferenceStore inner;
  bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
  std::optional<std::string> GetString(const std::string& key) const override { return inner.GetString(key); }
  void SetString(const std::string& key, const std::string& value) override {
    if (!failing) inner.SetString(key, value);
  }
  std::optional<int> GetInt(const std::string& key) const override { return inner.GetInt(key); }
  void SetInt(const std::string& key, int value) override { inner.SetInt(key, value); }
  void DeleteKey(const std::string& key) override { inner.DeleteKey(key); }
  void DeleteAll() override { inner.DeleteAll(); }
  void Flush() override {
    if (failing) throw std::runtime_error("database or disk is full");
    inner.Flush();
  }
};

class SavedWrites : public ::testing::Test {
 protected:
  SavedWrites() : saved(store, clock, events, &frames) { progress = saved.Record(); }
  std::size_t Writes() const { return store.inner.WriteCount(PlayerProgress::PrefKey); }
  std::string Stored() const { return store.inner.GetString(PlayerProgress::PrefKey).value_or(""); }

  CapturedConsole console;
  FailingStore store;
  platform::ManualClock clock{platform::ManualClock::At(2024, 5, 1, 9, 30)};
  brindle::FrameLoop frames{&clock};
  GameEvents events;
  SavedProgress saved;
  std::shared_ptr<PlayerProgress> progress;
};

TEST_F(SavedWrites, EverySaveOfAFrameIsOneWriteAtItsEnd) {
  store.inner.ResetCounts();
  std::size_t seenInFrame = 99;
  auto update = frames.OnUpdate([&] {
    if (frames.FrameCount() != 1) return;
    progress->ChangeGems(1);
    progress->AddXP(10, 1);  // a level-up
    progress->Save();
    seenInFrame = Writes();
  });
  frames.Step(0.1);
  EXPECT_EQ(seenInFrame, 0u) << "nothing is written before the frame ends";
  EXPECT_EQ(Writes(), 1u);
  EXPECT_NE(Stored().find(R"("Gems":6)"), std::string::npos);
  EXPECT_NE(Stored().find(R"("Level":2)"), std::string::npos);
  frames.Step(0.1);
  EXPECT_EQ(Writes(), 1u) << "a frame that asks for nothing writes nothing";

  // Between frames the caller of the action writes, once; the frame after has nothing left.
  progress->ChangeGems(1);
  progress->ChangeGems(1);
  EXPECT_TRUE(saved.WritePending());
  EXPECT_EQ(Writes(), 2u);
  frames.Step(0.1);
  EXPECT_EQ(Writes(), 2u);
}

TEST_F(SavedWrites, AFailedWriteIsLoggedRaisedAndRetriedAtTheNextSave) {
  const std::string before = Stored();
  std::vector<std::string> failures;
  auto failed = saved.WriteFailed.Subscribe([&](const std::string& why) { failures.push_back(why); });
  store.failing = true;
  progress->ChangeGems(50);
  EXPECT_FALSE(saved.WritePending());
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("disk is full"), std::string::npos);
  EXPECT_EQ(console.Count('E'), 1u);
  EXPECT_EQ(saved.FailedWrites(), 1);
  EXPECT_EQ(progress->Gems, 55) << "the game goes on with what the player has";

  // A quit on the full disk still ends: the failure is reported, not thrown.
  EXPECT_NO_THROW(events.ApplicationQuit.Invoke());
  EXPECT_EQ(saved.FailedWrites(), 2);

  store.failing = false;
  progress->ChangeGems(1);
  EXPECT_TRUE(saved.WritePending());
  EXPECT_NE(Stored().find(R"("Gems":56)"), std::string::npos);
  EXPECT_NE(Stored(), before);
}

TEST_F(SavedWrites, ARecordHoldingANonFiniteNumberFailsLoudlyNamingIt) {
  progress->Save();
  ASSERT_TRUE(saved.WritePending());
  const std::string before = Stored();
  auto ship = progress->CreateNewShipProgress(0);
  ship->Elevator->CoinsInContainer = std::numeric_limits<double>::infinity();
  progress->Save();
  EXPECT_FALSE(saved.WritePending());
  EXPECT_NE(saved.LastFailure().find("CoinsInContainer: not a finite number"), std::string::npos)
      << saved.LastFailure();
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(console.Count('E'), 1u);
}

TEST_F(SavedWrites, AutosaveWritesEveryThirtySecondsOfPlayOnlyWhenSomethingChanged) {
  saved.StartAutosave();
  ASSERT_TRUE(saved.WriteNow());
  store.inner.ResetCounts();
  frames.Step(29.0);
  EXPECT_EQ(Writes(), 0u);
  progress->ChangeCoins(5.0);  // coins alone ask for no save
  frames.Step(1.0);
  EXPECT_EQ(Writes(), 1u);
  EXPECT_NE(Stored().find(R"("Coins":105.0)"), std::string::npos);
  frames.Step(30.0);
  EXPECT_EQ(Writes(), 1u) << "nothing changed";

  // Play, not wall time: a stopped game time stops the autosave.
  progress->ChangeCoins(5.0);
  frames.SetTimeScale(0.0);
  frames.Step(60.0);
  EXPECT_EQ(Writes(), 1u);
  frames.SetTimeScale(1.0);
  frames.Step(30.0);
  EXPECT_EQ(Writes(), 2u);

  // A text that failed to reach the store is written by the next autosave, though it is the text
  // the record gives again.
  store.failing = true;
  progress->ChangeCoins(5.0);
  frames.Step(30.0);
  EXPECT_EQ(saved.FailedWrites(), 1);
  store.failing = false;
  frames.Step(30.0);
  EXPECT_EQ(Writes(), 3u);
  EXPECT_NE(Stored().find(R"("Coins":115.0)"), std::string::npos);
}

TEST_F(SavedWrites, SavesWaitForTheHoldToEndButAQuitWritesThrough) {
  store.inner.ResetCounts();
  {
    const auto hold = progress->HoldSaves();
    progress->ChangeGems(-3);  // the price
    EXPECT_TRUE(saved.WritePending());
    frames.Step(0.1);
    EXPECT_EQ(Writes(), 0u) << "the price waits for what it buys";
    progress->ChangeScience(7);  // what it buys
  }
  frames.Step(0.1);
  EXPECT_EQ(Writes(), 1u);
  EXPECT_NE(Stored().find(R"("Gems":2,"Science":307)"), std::string::npos) << Stored();

  const auto hold = progress->HoldSaves();
  progress->ChangeGems(1);
  events.ApplicationQuit.Invoke();
  EXPECT_EQ(Writes(), 2u);
}

TEST(ProgressText, WrittenMemberByMemberItIsTheTreeDumpedByteForByte) {
  auto p = PlayerProgress::CreateDefault(platform::ManualClock::At(2024, 5, 1, 9, 30));
  p->Coins = 1234.5678e30;
  // Ints around where their writing changes: one digit, two, three, negative, the extremes.
  p->Gems = 9;
  p->Science = 99;
  p->Level = 100;
  p->XP = std::numeric_limits<int>::min();
  p->HighestFloor = std::numeric_limits<int>::max();
  p->HighestArena = -10;
  for (int id : {0, 2}) {
    auto ship = p->CreateNewShipProgress(id);
    for (int floor = 1; floor <= 11; ++floor) {
      auto record = std::make_shared<FloorProgression>();
      record->RoomName = floor == 1 ? std::nullopt : std::optional<std::string>("Caf\u00e9 \"No. " + std::to_string(floor) + "\"\n");
      record->RoomCategory = floor == 1 ? "" : "Commercial";
      record->CoinsInContainer = 0.1 * floor;
      record->Level = floor * 11 - 12;  // -1, 10, 21 ... 98, 109
      record->ExpertsInRoom = {"Ann", "B\\ob"};
      auto worker = std::make_shared<WorkProgression>();
      worker->WorkerPosition = {1.5f, -0.1f, 3e-7f};
      worker->CycleProgression = 0.26f;
      record->WorkProgressions[0] = worker;
      ship->Floors[floor] = record;
    }
    ship->RegisterCruise(id, "Isle", platform::ManualClock::At(2024, 5, 1, 10, 0), 300.0f, 12.5f, 100.0f);
    ship->CurrentCruiseProgression->EventCosts = {1.0, 2.5e22, 5e-324};
  }
  p->Inventory->AddCrate(1, 2);
  p->Inventory->AddExpert("Zed", 3, 7);
  p->Inventory->AddExpert("Al", 1, 2);

  ProgressJsonValue tree;
  to_json(tree, *p);
  std::string streamed;
  WriteProgressText(streamed, *p);
  EXPECT_EQ(streamed, ProgressJson::Dump(tree));
}

}  // namespace
}  // namespace lido::testing
