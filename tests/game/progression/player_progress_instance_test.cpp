/*
 * Checks how a player's record is loaded from a preference store, written back and released. Tests
 * put text in the store, call Launch for a SavedProgress and take the record from Record, which
 * loads on the first read; Stored then shows the text under the main key. Writes come from Save,
 * from some of the changes, and from the pause and quit events. Loading can write as well, so the
 * tests that count writes reset the counters first.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/progression/player_progress.h"
#include "game/shared/game_events.h"
#include "progression_fixture.h"
#include "support/test_support.h"

namespace lido {
namespace {

using Saved = testing::ProgressionTest;

TEST_F(Saved, FirstReadOnAnEmptyStoreStoresTheDefault) {
  SavedProgress& saved = Launch();
  const auto progress = saved.Record();
  // The second read returns the same object, which is why the store is read once. Changes made
  // through one pointer are therefore seen by every holder.
  EXPECT_EQ(saved.Record(), progress);
  EXPECT_EQ(store.ReadCount(PlayerProgress::PrefKey), 1u);
  EXPECT_EQ(Stored(), testing::kDefaultText);
  EXPECT_EQ(progress->Coins, 100.0);
}

TEST_F(Saved, LoadsTheStoredTextAndDropsUnknownMembersAtTheNextWrite) {
  store.SetString(PlayerProgress::PrefKey, R"({"Coins":12.5,"Gems":9,"Level":4,"Wave":3})");
  const auto progress = Launch().Record();
  EXPECT_EQ(progress->Coins, 12.5);
  EXPECT_EQ(progress->Gems, 9);
  EXPECT_EQ(progress->Level, 4);
  progress->Save();
  // The unknown member is lost at this write because the text is rebuilt from the record's own
  // members.
  EXPECT_EQ(Stored().find("Wave"), std::string::npos);
  EXPECT_NE(Stored().find(R"("Coins":12.5,"Gems":9)"), std::string::npos);
}

TEST_F(Saved, UnreadableTextIsKeptUnderTheBackupKeyBeforeTheDefaultReplacesIt) {
  lido::testing::CapturedConsole console;
  store.SetString(PlayerProgress::PrefKey, R"({"Coins":"a lot")");
  const auto progress = Launch().Record();
  EXPECT_EQ(progress->Gems, 5);
  EXPECT_EQ(Stored(), testing::kDefaultText);
  EXPECT_EQ(store.GetString(PlayerProgress::BackupKey), R"({"Coins":"a lot")");
  EXPECT_EQ(console.Count('E'), 1u);  // the parse error
  ASSERT_EQ(console.Count('W'), 1u);
  bool named = false;
  for (const auto& line : console.lines) named |= line.text.find("'PlayerProgress3.backup'") != std::string::npos;
  EXPECT_TRUE(named);

  // A second bad text on a later launch does not destroy the first backup.
  store.SetString(PlayerProgress::PrefKey, R"({"Gems":true})");
  // The first backup key is taken, so the new text goes to the next one, ending in ".1".
  Launch().Record();
  EXPECT_EQ(store.GetString(PlayerProgress::BackupKey), R"({"Coins":"a lot")");
  EXPECT_EQ(store.GetString(std::string(PlayerProgress::BackupKey) + ".1"), R"({"Gems":true})");
}

// A stored text nesting far too deep must reach the backup path, not overflow the stack.
TEST_F(Saved, StoredTextBeyondTheLimitsIsKeptAndReplacedByTheDefault) {
  lido::testing::CapturedConsole console;
  // The brackets balance and Coins comes before them, yet the record below has the default 100: a
  // text refused for its depth contributes nothing, not even the values ahead of the nesting.
  const std::string hostile = R"({"Coins":7.0,"Ignored":)" + std::string(70000, '[') + std::string(70000, ']') + "}";
  store.SetString(PlayerProgress::PrefKey, hostile);
  EXPECT_EQ(Launch().Record()->Coins, 100.0);
  EXPECT_EQ(Stored(), testing::kDefaultText);
  EXPECT_EQ(store.GetString(PlayerProgress::BackupKey), hostile);
  EXPECT_EQ(console.Count('W'), 1u);
}

// One unreadable date costs that date, not the whole progress.
TEST_F(Saved, AnUnreadableDateKeepsItsDefaultAndTheRestLoads) {
  lido::testing::CapturedConsole console;
  store.SetString(PlayerProgress::PrefKey,
                  R"({"Coins":4321.5,"Level":3,"Ships":{"0":{"CurrentCruiseProgression":{"DestinationName":"Reef",)"
                  R"("DueTime":"10000-01-01T00:00:00.000Z"}}},"LogOutTime":"someday"})");
  const auto progress = Launch().Record();
  EXPECT_EQ(progress->Coins, 4321.5);
  EXPECT_EQ(progress->Level, 3);
  const auto cruise = progress->GetShipProgress(0)->CurrentCruiseProgression;
  ASSERT_TRUE(cruise);
  EXPECT_EQ(cruise->DestinationName, "Reef");
  EXPECT_FALSE(store.HasKey(PlayerProgress::BackupKey));
  // One error for each bad date, DueTime and LogOutTime. Each message starts with the path of its
  // member, which rfind at position 0 checks as a prefix.
  ASSERT_EQ(console.Count('E'), 2u);
  EXPECT_EQ(console.lines[0].text.rfind("Ships.0.CurrentCruiseProgression.DueTime: '10000-01-01", 0), 0u)
      << console.lines[0].text;
  // A person's import is told instead.
  std::string error;
  // Parse yields no record for the same kind of bad date and hands the message back through
  // `error`.
  EXPECT_FALSE(PlayerProgress::Parse(R"({"LogOutTime":"someday"})", error));
  EXPECT_EQ(error.rfind("LogOutTime: 'someday' is not a date-time", 0), 0u) << error;
}

TEST_F(Saved, BackupOfATextAlreadyKeptReusesItsKey) {
  store.SetString(PlayerProgress::BackupKey, "x");
  store.SetString(std::string(PlayerProgress::BackupKey) + ".1", "y");
  // "y" is already under ".1", so that key is returned; "z" is new and gets the first free number,
  // 2.
  EXPECT_EQ(PlayerProgress::KeepBackup(store, "y"), "PlayerProgress3.backup.1");
  EXPECT_EQ(PlayerProgress::KeepBackup(store, "z"), "PlayerProgress3.backup.2");
  EXPECT_EQ(store.GetString("PlayerProgress3.backup"), "x");
}

TEST_F(Saved, ManyReadsSubscribePauseAndQuitOnceAndTheEndLeavesThem) {
  SavedProgress& saved = Launch();
  for (int i = 0; i < 3; ++i) saved.Record();
  EXPECT_EQ(events.ApplicationPause.SubscriberCount(), 1u);
  EXPECT_EQ(events.ApplicationQuit.SubscriberCount(), 1u);
  // The local reference hides the fixture's member, hence `this->`. It dangles after the reset and
  // must not be used again.
  this->saved.reset();
  EXPECT_EQ(events.ApplicationPause.SubscriberCount(), 0u);
  EXPECT_EQ(events.ApplicationQuit.SubscriberCount(), 0u);
}

TEST_F(Saved, PauseWritesResumeDoesNotQuitWritesOnce) {
  const auto progress = Launch().Record();
  // Loading has just stored the default, so the counter is cleared to leave only the writes under
  // test.
  store.ResetCounts();
  progress->ChangeCoins(50);
  EXPECT_EQ(store.WriteCount(PlayerProgress::PrefKey), 0u);

  // The argument is true on pausing and false on resuming; only pausing writes.
  events.ApplicationPause.Invoke(false);
  EXPECT_EQ(store.WriteCount(PlayerProgress::PrefKey), 0u);
  events.ApplicationPause.Invoke(true);
  EXPECT_EQ(store.WriteCount(PlayerProgress::PrefKey), 1u);
  EXPECT_NE(Stored().find(R"("Coins":150.0)"), std::string::npos);

  progress->ChangeScience(1);
  events.ApplicationQuit.Invoke();
  // The counter was not reset after the pause, so 2 means one write from each event.
  EXPECT_EQ(store.WriteCount(PlayerProgress::PrefKey), 2u);
  EXPECT_NE(Stored().find(R"("Science":301)"), std::string::npos);
}

TEST_F(Saved, RelaunchInTheSameProcessReadsWhatWasSaved) {
  Launch().Record()->ChangeGems(10);
  // The gems were written by ChangeGems itself, with no pause or quit before this second launch.
  SavedProgress& relaunched = Launch();
  EXPECT_FALSE(relaunched.IsLoaded());
  store.ResetCounts();
  events.ApplicationQuit.Invoke();  // nothing loaded: nothing written
  EXPECT_EQ(store.WriteCount(PlayerProgress::PrefKey), 0u);
  EXPECT_EQ(relaunched.Record()->Gems, 15);
}

TEST_F(Saved, TwoGamesOnTwoStoresWriteOnlyTheirOwn) {
  platform::MemoryPreferenceStore otherStore;
  // Both games share the clock and the events, and only the store differs, so a write reaching the
  // wrong one would show.
  SavedProgress other(otherStore, clock, events);
  const auto mine = Launch().Record();
  const auto theirs = other.Record();
  mine->ChangeGems(10);
  EXPECT_NE(Stored().find(R"("Gems":15)"), std::string::npos);
  EXPECT_NE(otherStore.GetString(PlayerProgress::PrefKey)->find(R"("Gems":5)"), std::string::npos);
  // A record read for display belongs to no store: saving it writes nothing.
  std::string error;
  const auto shown = PlayerProgress::Parse(*otherStore.GetString(PlayerProgress::PrefKey), error);
  store.ResetCounts();
  shown->ChangeGems(1);
  EXPECT_EQ(store.WriteCount(PlayerProgress::PrefKey), 0u);
  EXPECT_EQ(otherStore.GetString(PlayerProgress::PrefKey), other.Record()->ToJsonText());
}

}  // namespace
}  // namespace lido
