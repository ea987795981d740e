/*
 * Checks the life of a game process on a simulated device: the hand-over from the start scene, the
 * order of deferred starts, saving and resuming, independence of two scenes, teardown and the
 * frame driver. Tests launch a scene, start it, let time or single frames pass and then read the
 * scene, the store or the frame loop. Ending the process and launching again on the same device
 * keeps store and clock, which is how absences are played. Several tests rely on frames that take
 * no time, so that order can be checked apart from delays.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ostream>

#include "core/brindle/date_time_text.h"
#include "shell/start_lobby.h"
#include "game/production/in_game_purchase_handler.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/meta_model.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/ui/message_prompter.h"
#include "game/ui/pp_popup.h"
#include "game/ui/room_ui.h"
#include "scene_fixture.h"
#include "support/test_support.h"

namespace lido::testing {
namespace {

// --- Start scene ---

struct LobbyRun {
  int loads = 0;
  int unloads = 0;
  bool loaded = false;
  // Real time of the hand-over in seconds; negative as long as nothing was loaded.
  double loadedAt = -1.0;
};

struct LobbyCase {
  const char* name;
  bool consentedBefore;
  bool gameAlreadyLoaded;
  double closePopupAt;  // real seconds; < 0: never touched
  double expectLoadedAt;  // earliest second at which the hand-over has happened
};
// Named in test listings and failures instead of dumped as bytes.
void PrintTo(const LobbyCase& c, std::ostream* os) { *os << c.name; }

class LobbyTest : public ::testing::TestWithParam<LobbyCase> {};

TEST_P(LobbyTest, HandsOverAfterDelayAndConsent) {
  const LobbyCase& c = GetParam();
  SceneDevice device;
  // A stored key stands for consent given in an earlier launch, so the popup must stay closed.
  if (c.consentedBefore) device.store.SetInt(PPPopup::FirstInitKey, 1);
  brindle::FrameLoop frames;
  FrameDriver driver(frames, device.clock);
  PPPopup popup(device.store);
  popup.Start();
  popup.Awake();
  EXPECT_EQ(popup.IsActive(), !c.consentedBefore);

  LobbyRun run;
  run.loaded = c.gameAlreadyLoaded;
  // Declared before it is built because the unload callback refers to the variable itself.
  std::unique_ptr<orbis::StartLobby> lobby;
  lobby = std::make_unique<orbis::StartLobby>(
      frames, [&popup] { return popup.IsActive(); },
      orbis::SceneOperations{[&run] { return run.loaded; },
                             [&] {
                               ++run.loads;
                               run.loaded = true;
                               run.loadedAt = frames.RealtimeSinceStartup();
                             },
                             [&] {
                               ++run.unloads;
                               // Destroys the lobby from inside its own callback, so this stays
                               // the last statement. The empty pointer also ends the loop below.
                               lobby.reset();
                             }});
  lobby->Start();

  double t = 0.0;
  while (t < 10.0 && lobby) {
    // Taps once the time is reached and the popup is still open; a negative time never taps.
    if (c.closePopupAt >= 0.0 && popup.IsActive() && t >= c.closePopupAt) popup.TapClose(0);
    driver.Advance(0.05, false);
    t += 0.05;
  }
  EXPECT_EQ(run.unloads, 1);
  EXPECT_EQ(run.loads, c.gameAlreadyLoaded ? 0 : 1);
  if (!c.gameAlreadyLoaded) {
    // The load may come up to 0.2 s late, which leaves room for the steps of 0.05 s. The small
    // tolerance below absorbs rounding in the summed frame times.
    EXPECT_GE(run.loadedAt, c.expectLoadedAt - 1e-9);
    EXPECT_LT(run.loadedAt, c.expectLoadedAt + 0.2);
  }
  // The key must exist if consent was stored before or the popup was closed in this run, and must
  // be absent otherwise.
  EXPECT_EQ(device.store.GetInt(PPPopup::FirstInitKey), c.closePopupAt >= 0.0 || c.consentedBefore
                                                            ? std::optional<int>(1)
                                                            : std::nullopt);
}

// The expected time is the later of the two seconds' delay and the tap: a tap at 4.0 s gives 4.0,
// a tap at 0.5 s gives 2.0.
INSTANTIATE_TEST_SUITE_P(
    StartScene, LobbyTest,
    ::testing::Values(LobbyCase{"FirstLaunchWaitsForConsent", false, false, 4.0, 4.0},
                      LobbyCase{"ConsentBeforeDelayStillWaitsTwoSeconds", false, false, 0.5, 2.0},
                      LobbyCase{"LaterLaunchWaitsForDelayOnly", true, false, -1.0, 2.0},
                      LobbyCase{"LoadedGameIsNotLoadedAgain", true, true, -1.0, 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartScene, FirstLaunchNeverHandsOverWithoutConsent) {
  SceneDevice device;
  brindle::FrameLoop frames;
  FrameDriver driver(frames, device.clock);
  PPPopup popup(device.store);
  popup.Start();
  popup.Awake();
  int loads = 0;
  orbis::StartLobby lobby(frames, [&popup] { return popup.IsActive(); },
                          orbis::SceneOperations{[] { return false; }, [&loads] { ++loads; }, [] {}});
  lobby.Start();
  // An hour is far beyond the delay, so only the missing consent can still hold the lobby back.
  driver.Advance(3600.0, true);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(lobby.CurrentStage(), orbis::StartLobby::Stage::WaitingForConsent);
}

// --- Game scene: start order and deferred starts ---

TEST(GameSceneStart, DeferredStartsRunInOrder) {
  SceneDevice device;
  GameScene& scene = device.Launch();
  device.GiveFloors({5, 5});
  // Gone ten minutes: the offline earnings are due 0.3 s of real time after the start.
  device.store.SetString(OfflineManager::LastDatetimeKey,
                         brindle::DateTimeText::Format(device.clock.Now() - std::chrono::minutes(10)));
  scene.Start();

  EXPECT_TRUE(scene.Ship().IsBuilt());
  // Bank, two commercial floors, empty floor and happiness deck.
  EXPECT_EQ(scene.Ship().Rooms().size(), 5u);
  EXPECT_FALSE(scene.Cruises().HasResumed()) << "the cruise controller waits one frame after the build";
  // The frame takes no time, so the resume depends on the frame alone and the delays below still
  // count from zero.
  device.Frames(1);
  EXPECT_TRUE(scene.Cruises().HasResumed());

  // Brackets each delay closely. The activity is still off at 0.09 s and on at 0.11 s; the
  // earnings popup is hidden at 0.28 s and shown at 0.31 s, around its 0.3 s.
  device.Advance(0.09, false);
  EXPECT_FALSE(scene.ActivityStarted());
  device.Advance(0.02, false);
  EXPECT_TRUE(scene.ActivityStarted());

  device.Advance(0.17, false);
  EXPECT_FALSE(scene.Offline().IsPopupShown());
  device.Advance(0.03, false);
  EXPECT_TRUE(scene.Offline().IsPopupShown());
  EXPECT_GT(scene.Offline().Gain(), 0.0);
}

TEST(GameSceneStart, NewShipIsBankEmptyFloorAndRoof) {
  SceneDevice device;
  GameScene& scene = device.Launch();
  // No floors were given, so the start itself has to create the first ship.
  scene.Start();
  device.Frames(2);
  const auto& rooms = scene.Ship();
  ASSERT_NE(rooms.GetRoomInFloor(1), nullptr);
  EXPECT_EQ(rooms.GetRoomInFloor(1)->Category(), RoomCategory::Bank);
  EXPECT_TRUE(rooms.GetRoomInFloor(2)->IsEmptyFloor());
  EXPECT_EQ(rooms.GetRoomInFloor(3)->Category(), RoomCategory::Happiness);
  EXPECT_EQ(scene.Progress().HighestFloor, 3);
  EXPECT_EQ(scene.Progress().GetSelectedShipProgress()->GuestsCapacity, scene.Meta().ShipsMeta.Ships[0].MaxCapacity);
  // Every floor has its overlay, and the empty one offers the purchase.
  for (Room* room : rooms.Rooms()) ASSERT_NE(scene.RoomUIOf(room), nullptr) << room->Name();
  EXPECT_EQ(scene.RoomUIOf(rooms.GetRoomInFloor(2))->State(), RoomUIStates::AvailableForPurchase);
}

// --- Pause, resume and quit ---

TEST(GameSceneSaving, PauseAndQuitWriteTheProgressResumeDoesNot) {
  SceneDevice device;
  GameScene& scene = device.Launch();
  scene.Start();
  device.Advance(1.0);
  // Counts writes under the progress key alone, so other keys written on a pause do not disturb
  // the numbers.
  const auto writes = [&] { return device.store.WriteCount(PlayerProgress::PrefKey); };

  scene.Progress().ChangeCoins(123.0);  // coins alone are not written
  auto before = writes();
  scene.ApplicationPause(true);
  EXPECT_EQ(writes(), before + 1);
  scene.ApplicationPause(false);
  EXPECT_EQ(writes(), before + 1) << "a resume writes nothing";

  before = writes();
  scene.ApplicationQuit();
  EXPECT_EQ(writes(), before + 1) << "a quit without a pause writes once";
  std::string error;
  // Parses the stored text instead of trusting the write count, which shows that the coins changed
  // earlier really reached the store.
  auto stored = PlayerProgress::Parse(*device.store.GetString(PlayerProgress::PrefKey), error);
  ASSERT_NE(stored, nullptr) << error;
  EXPECT_DOUBLE_EQ(stored->Coins, scene.Progress().Coins);
}

TEST(GameSceneSaving, RelaunchReadsWhatThePauseWrote) {
  SceneDevice device;
  device.Launch().Start();
  device.Advance(1.0);
  device.scene->Progress().ChangeCoins(5000.0);
  // Read back before the pause, because the player may already own coins besides the 5000. No time
  // passes until the relaunch, so no earnings can shift the amount.
  const double coins = device.scene->Progress().Coins;
  device.scene->ApplicationPause(true);
  device.scene->Progress().ChangeCoins(1.0);  // after the pause: lost with the killed process
  device.Kill();

  GameScene& again = device.Launch();
  again.Start();
  EXPECT_DOUBLE_EQ(again.Progress().Coins, coins);
}

TEST(GameSceneSaving, CruiseDueDuringAbsenceEndsOnceAfterRelaunch) {
  SceneDevice device;
  GameScene& scene = device.Launch();
  scene.Start();
  device.Advance(1.0);
  ASSERT_TRUE(device.commands->Execute(SkipTutorialAction{}).ok);
  const CruiseData* cruise = scene.Meta().CruisesMeta.GetAllCruiseData().front();
  ASSERT_TRUE(device.commands->Execute(StartCruiseAction{cruise->CruiseName}).ok);
  const double duration = cruise->MinutesDuration * 60.0;  // the scene's configuration goes with it
  device.Advance(60.0);
  scene.ApplicationQuit();
  device.Kill();
  // Moves only the clock, since there is no loop while the process is dead. One minute of the
  // cruise was already played, so the due time now lies a minute in the past.
  device.clock.AdvanceSeconds(duration);

  int finished = 0;
  GameScene& again = device.Launch();
  // Subscribes before the start, so an end reported too early would be counted as well.
  auto counting = again.Events().CruiseFinished.Subscribe([&finished](auto) { ++finished; });
  again.Start();
  device.Frames(1);  // the stored cruise is resumed
  EXPECT_EQ(finished, 0);
  device.Frames(1);  // and ends on the next frame
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(again.Cruises().IsInCruise());
  // Further frames must not report the same cruise again.
  device.Advance(30.0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(again.Progress().GetSelectedShipProgress()->CurrentCruiseProgression, nullptr);
}

// --- Two scenes in one process ---

// A scene that has work to do for an hour without a player: coins waiting in every container.
GameScene& LaunchBusy(SceneDevice& device, const std::vector<int>& levels) {
  GameScene& scene = device.Launch();
  device.GiveFloors(levels);
  // The coins go into the records before the start. The amount grows with the floor, for example
  // 2000 on floor 2 and 3000 on floor 3, so the containers differ from each other.
  for (auto& [floor, record] : scene.Progress().GetSelectedShipProgress()->Floors)
    if (record->RoomCategory == "Commercial") record->CoinsInContainer = 1000.0 * floor;
  scene.Start();
  return scene;
}

// The saved text and the whole store after a quit.
std::string EndState(SceneDevice& device) {
  // The quit comes first so that whatever it writes belongs to the compared state. A missing key
  // appears as a dash.
  device.scene->ApplicationQuit();
  std::string state = device.scene->Progress().ToJsonText();
  for (const char* key : {OfflineManager::LastDatetimeKey, PPPopup::FirstInitKey})
    state += std::string("|") + key + "=" + device.store.GetString(key).value_or("-");
  return state;
}

// Each ship first runs alone for an hour, in a device that is gone before the next begins. Then
// both run in turns of one minute, 60 times 60 s, and must end with the same text. State shared
// between scenes, or a result that depends on how the hour is divided, would show as a difference.
TEST(TwoScenes, InterleavedOnOneThreadEndAsTheyDoOneAfterTheOther) {
  CapturedConsole quiet;
  const std::vector<int> floorsA{3, 4, 5}, floorsB{7, 2};
  std::string aloneA, aloneB;
  {
    SceneDevice a;
    LaunchBusy(a, floorsA);
    a.Advance(3600.0);
    aloneA = EndState(a);
  }
  {
    SceneDevice b;
    LaunchBusy(b, floorsB);
    b.Advance(3600.0);
    aloneB = EndState(b);
  }
  // If both ships ended alike, a mix-up between the scenes would go unnoticed.
  ASSERT_NE(aloneA, aloneB);

  SceneDevice a, b;
  LaunchBusy(a, floorsA);
  LaunchBusy(b, floorsB);
  for (int minute = 0; minute < 60; ++minute) {
    a.Advance(60.0);
    b.Advance(60.0);
  }
  EXPECT_EQ(EndState(a), aloneA);
  EXPECT_EQ(EndState(b), aloneB);
}

// --- Teardown ---

TEST(GameSceneTeardown, NothingOutlivesTheScene) {
  SceneDevice device;
  GameScene& scene = device.Launch();
  device.GiveFloors({3, 4, 5});
  scene.Start();
  device.Advance(1.0);
  ASSERT_TRUE(device.commands->Execute(SkipTutorialAction{}).ok);
  ASSERT_TRUE(device.commands->Execute(StartCruiseAction{scene.Meta().CruisesMeta.GetAllCruiseData().front()->CruiseName}).ok);
  // The result is ignored on purpose: the teardown must work whether or not the purchase went
  // through.
  device.commands->Execute(BuyFloorAction{CurrencyTypes::Gems});  // a purchase sequence may still run at the end
  device.Advance(5.0);

  // Does by hand the first part of Kill(), leaving the loop and its driver alive so that they can
  // be examined and run without the scene.
  device.commands.reset();
  device.scene.reset();
  EXPECT_FALSE(device.frames->NextDueTime().has_value()) << "a routine or timed update survived the scene";
  device.driver->Advance(10.0, false);  // frames after the scene touch nothing of it
  // These instances are looked up by frame loop, so the query needs the loop that the scene used.
  EXPECT_FALSE(MessagePrompter::HasInstance(*device.frames));
  EXPECT_FALSE(OfflineManager::HasInstance(*device.frames));
}

// --- Frame driver ---

TEST(FrameDriver, ClockAndRealTimeAdvanceTogether) {
  platform::ManualClock clock;
  const auto start = clock.Now();
  brindle::FrameLoop frames;
  FrameDriver driver(frames, clock);
  driver.Advance(3600.0, false);  // 1/60 s frames: the clock must not lose the fractions of a millisecond
  // At 60 frames a second an hour has 216000 frames of 16.67 ms. Cutting each to 16 ms would lose
  // 144 s and rounding each to 17 ms would gain 72 s, so the clock has to follow the summed time.
  EXPECT_EQ(clock.Now() - start, std::chrono::hours(1));
  EXPECT_EQ(driver.FramesStepped(), 216000);
  EXPECT_DOUBLE_EQ(frames.RealtimeSinceStartup(), 3600.0);

  driver.Advance(600.0, true);  // nothing due: one frame to the end
  EXPECT_EQ(driver.FramesStepped(), 216001);
  driver.MoveClock(-30.0);
  // 3600 s and 600 s less the 30 s moved by hand make 4170 s. The next second shows that the shift
  // stays in place when frames run on.
  EXPECT_EQ(clock.Now() - start, std::chrono::seconds(4170));
  driver.Advance(1.0, true);
  EXPECT_EQ(clock.Now() - start, std::chrono::seconds(4171));
}

// The clock reads the loop's real time to the nearest millisecond, halves away from zero, and a
// move of the clock by hand rounds the same way.
TEST(FrameDriver, ClockRoundsRealTimeToTheNearestMillisecond) {
  struct Case {
    double frame;
    double moved;
    std::int64_t ms;
  };
  const Case cases[] = {
      {0.0005, 0.0, 1},        {0.0004999, 0.0, 0},   {0.0015, 0.0, 2},      {0.0025, 0.0, 3},
      {1.0 / 60.0, 0.0, 17},   {1e-9, 0.0, 0},        {0.0, -0.0005, -1},    {0.0, -0.0004, 0},
      {0.0, -2.5015, -2502},   {7200.0004, 0.0, 7200000},
  };
  // Every case has its own clock and loop, so rounding starts from zero and no remainder carries
  // over.
  for (const Case& c : cases) {
    platform::ManualClock clock;
    const auto start = clock.Now();
    brindle::FrameLoop frames;
    FrameDriver driver(frames, clock);
    if (c.frame > 0.0) driver.Step(c.frame);
    if (c.moved != 0.0) driver.MoveClock(c.moved);
    EXPECT_EQ((clock.Now() - start).count(), c.ms) << c.frame << " " << c.moved;
    // Repeats the table with std::round, which also takes halves away from zero: -2.5015 s is
    // -2501.5 ms and becomes -2502. Each case sets only one of the two values, so their sum is the
    // one in use.
    EXPECT_EQ((clock.Now() - start).count(), static_cast<std::int64_t>(std::round((c.frame + c.moved) * 1000.0)));
  }
}

}  // namespace
}  // namespace lido::testing
