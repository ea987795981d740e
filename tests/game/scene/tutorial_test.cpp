/*
 * Drives a launched game scene through the same commands a player gives and through simulated
 * time, checking the guided opening, the hints and the camera. TutorialTest launches and starts a
 * scene before each test, then waits for hints, taps them and reads the progress flags the taps
 * lead to. Hints change as time advances, so a test waits for a hint's text before it acts on it.
 * CameraTest skips the tutorial first and steps single frames, so that flights, zooms and glides
 * can be compared with exact heights and sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/commands/actions.h"
#include "game/commands/player_commands.h"
#include "game/progression/player_progress.h"
#include "game/progression/tutorial_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/camera_controller.h"
#include "game/ui/room_expert_screens.h"
#include "game/ui/room_profile.h"
#include "game/ui/scene_screens.h"
#include "scene_fixture.h"

namespace lido::testing {
namespace {

class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override { Relaunch(); }
  // Serves both the first launch and a relaunch in the middle of a test. The device stays the same
  // object, so a second launch continues from what the device holds, while the scene pointer is
  // taken anew each time. References obtained through the earlier scene must not be used after
  // this call.
  void Relaunch() {
    scene = &device.Launch();
    scene->Start();
  }
  // Execute carries the action out. Query, used beside it in some tests, asks for the answer to an
  // action first, so that a tap is sent only when it makes sense.
  CommandResult Do(const PlayerAction& action) { return device.commands->Execute(action); }
  std::string Hint() const { return scene->Tutorial().CurrentHint().Describe(); }
  // Waits a second at a time (at most limit) until the hint reads want.
  bool WaitForHint(const std::string& want, int limit = 60) {
    // The text is compared before each advance, so a hint that is already up costs no game time.
    // The comparison after the loop decides the result, so a hint that appears in the last
    // permitted second still counts.
    for (int i = 0; i < limit && Hint() != want; ++i) device.Advance(1.0);
    return Hint() == want;
  }
  // Follows every hint (buying the second floor the game waits for) until the stage is reached.
  void FollowUntil(TutorialStage stage, int limit = 600) {
    for (int i = 0; i < limit && scene->Tutorial().Stage() != stage; ++i) {
      // A refused tap is still sent when the refusal carries a notice. With neither an accepted
      // answer nor a notice, only time passes until the next round.
      const CommandResult hint = device.commands->Query(TapHintAction{});
      if (hint.ok || hint.Notice) Do(TapHintAction{});
      // The purchase is tried once per second while this stage lasts and its result is dropped, so
      // a refusal is simply followed by another try a second later.
      if (scene->Tutorial().Stage() == TutorialStage::SecondFloor) Do(BuyFloorAction{});
      device.Advance(1.0);
    }
    // A fatal assertion leaves only this helper, not the test that called it. After a stage that
    // was not reached, the caller's later lines still run and may report failures of their own.
    ASSERT_EQ(scene->Tutorial().Stage(), stage);
  }
  int EmptyFloors() const {
    int n = 0;
    for (const Room* r : scene->Ship().Rooms()) n += r->IsEmptyFloor() ? 1 : 0;
    return n;
  }

  SceneDevice device;
  GameScene* scene = nullptr;
};

TEST_F(TutorialTest, FollowingEveryHintFinishesAllFiveStagesWithTheFlagsInOrder) {
  std::vector<std::string> flags;
  // Each notification shows the whole progress record, so a flag once set is seen again in later
  // ones. Keeping only the first sighting turns the list into the order in which the flags were
  // set. Two flags first seen in one notification would be listed in table order. The returned
  // handle is kept in a local, so the listener lasts for the whole test.
  auto s = scene->Progress().TutorialProgressChanged.Subscribe([&](std::shared_ptr<TutorialProgress> t) {
    const std::vector<std::pair<const char*, bool>> all = {{"BasicLoop", t->DidBasicLoop},
                                                           {"SecondFloor", t->DidSecondCommecialFloor},
                                                           {"CruiseStart", t->DidCruiseStart},
                                                           {"Happiness", t->DidHappiness}};
    for (const auto& [name, set] : all)
      if (set && std::find(flags.begin(), flags.end(), name) == flags.end()) flags.push_back(name);
  });
  FollowUntil(TutorialStage::Experts);
  EXPECT_EQ(flags, (std::vector<std::string>{"BasicLoop", "SecondFloor", "CruiseStart", "Happiness"}));
  for (int t = 0; t < MainTabsController::TabCount; ++t)
    EXPECT_TRUE(scene->Screens().Tabs.Flag(static_cast<MainTabTypes>(t))) << "tab " << t;
  EXPECT_FALSE(scene->Tutorial().BackFade().Shown());
  EXPECT_FALSE(scene->Camera().IsScrollLocked());
  // No expert yet: the stage waits with every tab available.
  device.Advance(60.0);
  EXPECT_EQ(scene->Tutorial().Stage(), TutorialStage::Experts);
  EXPECT_FALSE(scene->Progress().TutorialProgress->DidExperts);

  // An expert won: the hints lead through the floor's expert button, an add button and the list,
  // with both screens' close buttons hidden until the expert is placed.
  const std::string chef = "Chloe the Chef";
  const ExpertMeta* meta = scene->Meta().GetExpertByName(chef);
  ASSERT_NE(meta, nullptr);
  scene->Progress().Inventory->AddExpert(chef, 0, static_cast<int>(meta->Parameter));
  ASSERT_TRUE(WaitForHint("back-fade", 30)) << Hint();
  EXPECT_FALSE(scene->Experts().Assignment.CloseButtonOf().Shown);
  std::vector<std::string> hints;
  // The hint's text is stored before the tap, because the tap may already move the tutorial on.
  // Seconds in which a tap would be refused are waited out, and the loop gives up after 30 rounds
  // if the flag never comes.
  for (int i = 0; i < 30 && !scene->Progress().TutorialProgress->DidExperts; ++i) {
    if (device.commands->Query(TapHintAction{}).ok) {
      hints.push_back(Hint());
      ASSERT_TRUE(Do(TapHintAction{}).ok) << Hint();
    }
    device.Advance(1.0);
  }
  ASSERT_GE(hints.size(), 4u);
  EXPECT_EQ(hints[0], "back-fade");
  EXPECT_TRUE(scene->Progress().TutorialProgress->DidExperts);
  EXPECT_EQ(scene->Tutorial().Stage(), TutorialStage::Done);
  EXPECT_TRUE(scene->Experts().Assignment.CloseButtonOf().Shown);
  EXPECT_TRUE(scene->Experts().Selection.CloseButtonOf().Shown);
  EXPECT_TRUE(scene->Progress().GetExpertStatus(chef).ExpertInCurrentShip);
  for (int t = 0; t < MainTabsController::TabCount; ++t)
    EXPECT_TRUE(scene->Screens().Tabs.Flag(static_cast<MainTabTypes>(t))) << "tab " << t;
}

// The relaunch happens after floor 2 is bought but before the room hint is followed, so the
// tutorial has to find its place from the ship's state instead of asking for the purchase again.
TEST_F(TutorialTest, ARelaunchAfterBuyingFloorTwoResumesAtTheRoomHint) {
  ASSERT_TRUE(WaitForHint("purchase button 2"));
  ASSERT_TRUE(Do(TapHintAction{}).ok);
  device.Advance(2.0);
  // Without a completed purchase the relaunched tutorial would rightly show the purchase hint, and
  // the check below would fail for the wrong reason.
  ASSERT_FALSE(scene->Ship().GetRoomInFloor(2)->IsEmptyFloor());
  Relaunch();
  std::vector<std::string> hints;
  for (int i = 0; i < 20; ++i) {
    // Looks every quarter second for 5 seconds and stores a text only when it differs from the
    // last one. Sampling this finely also catches an old purchase hint that shows for a moment
    // before the right one replaces it.
    if (hints.empty() || hints.back() != Hint()) hints.push_back(Hint());
    device.Advance(0.25);
  }
  EXPECT_EQ(std::find(hints.begin(), hints.end(), "purchase button 2"), hints.end());
  EXPECT_EQ(hints.back(), "floor overlay 2");
}

TEST_F(TutorialTest, OnlyACommercialFloorTapMovesTheRoomHintOn) {
  ASSERT_TRUE(WaitForHint("purchase button 2"));
  Do(TapHintAction{});
  ASSERT_TRUE(WaitForHint("floor overlay 2"));
  // Floors are numbered from 1 at the bank, so the number of rooms is also the roof's floor
  // number.
  const int roof = static_cast<int>(scene->Ship().Rooms().size());
  // The bank is covered (its tap is the blocker's) and the roof is the happiness deck.
  for (const int floor : {1, roof}) {
    Do(TapFloorAction{floor});
    // A profile opened by the tap is closed again, so that it cannot influence the next floor's
    // tap.
    if (scene->Profile().IsShown()) Do(ClosePanelAction{});
    device.Advance(1.0);
    EXPECT_EQ(Hint(), "floor overlay 2") << "floor " << floor;
  }
  ASSERT_TRUE(Do(TapFloorAction{2}).ok);
  EXPECT_TRUE(WaitForHint("upgrade button", 3));
}

TEST_F(TutorialTest, TheBasicLoopAddsOneEmptyFloorEvenWhenCoinsKeepComing) {
  FollowUntil(TutorialStage::SecondFloor);
  EXPECT_EQ(EmptyFloors(), 1);
  // Two more minutes pass without a purchase, so coins keep arriving while the stage stands still.
  // Counting empty floors again shows that the extra floor is added once and not with every
  // income.
  device.Advance(120.0);
  EXPECT_EQ(EmptyFloors(), 1);
  EXPECT_EQ(scene->Tutorial().Stage(), TutorialStage::SecondFloor);
}

TEST_F(TutorialTest, WhileTheIslandHintIsUpTheMapTakesOnlyThatIsland) {
  FollowUntil(TutorialStage::Cruise);
  ASSERT_TRUE(WaitForHint("port tab"));
  Do(TapHintAction{});
  ASSERT_TRUE(WaitForHint("port cruise button 0"));
  Do(TapHintAction{});
  ASSERT_TRUE(WaitForHint("island 0"));
  const struct {
    PlayerAction action;
    const char* why;
  } refused[] = {{IslandAction{1}, "only island 0 takes a tap now"},
                 {MapPageAction{true}, "the arena buttons are held"},
                 {CloseMapAction{}, "the map's close button is hidden"}};
  for (const auto& r : refused) {
    // The message is compared as well as the refusal, so an action turned down for some other
    // reason does not pass. The last lines then check that none of the refused actions closed the
    // map or moved the hint.
    const CommandResult answer = Do(r.action);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, r.why);
  }
  EXPECT_TRUE(scene->Screens().Map.IsShown());
  EXPECT_EQ(Hint(), "island 0");
}

TEST_F(TutorialTest, SkippingSetsEverythingAndLiftsTheRestrictions) {
  ASSERT_TRUE(WaitForHint("purchase button 2"));
  ASSERT_TRUE(Do(SkipTutorialAction{}).ok);
  const TutorialProgress& t = *scene->Progress().TutorialProgress;
  EXPECT_TRUE(t.AllDone());
  EXPECT_TRUE(t.DidElevatorUpgrade && t.DidBankUpgrade);
  EXPECT_EQ(scene->Tutorial().CurrentHint().Kind, HintKind::None);
  EXPECT_TRUE(scene->Tutorial().BasicInterfaceShown());
  // With no hint up there is nothing to tap, so the command itself must refuse.
  EXPECT_FALSE(Do(TapHintAction{}).ok);
}

TEST(CameraHeights, ADragStaysWithinTheShipsHeightRange) {
  SceneDevice device;
  GameScene& scene = device.Launch();
  scene.Start();
  device.Advance(3.0);
  CameraController& camera = scene.Camera();
  const float floorHeight = scene.Ship().FloorHeight();
  const float rooms = static_cast<float>(scene.Ship().Rooms().size());
  // The top of the range grows with the ship but never falls below the bottom at 1. With floors 3
  // units high, three rooms would give 9 - 5.5 = 3.5, while a single room would give -2.5 and so
  // be raised to 1.
  const float top = std::max(1.0f, floorHeight * rooms - 5.5f);
  const struct {
    float dy;
    float height;
  } drags[] = {{-100000.0f, top}, {100000.0f, 1.0f}};
  for (const auto& d : drags) {
    scene.Events().OnRoomDragged.Invoke({0.0f, d.dy});
    EXPECT_FLOAT_EQ(camera.Height(), d.height) << "dy " << d.dy;
  }
  camera.SetScrollLock(true);
  scene.Events().OnRoomDragged.Invoke({0.0f, -100000.0f});
  EXPECT_FLOAT_EQ(camera.Height(), 1.0f) << "locked";
  EXPECT_FALSE(device.commands->Execute(DragAction{-50.0f}).ok);
}

// The camera's own paths on a ship of eight floors, whose tutorial is skipped so nothing else moves it.
class CameraTest : public ::testing::Test {
 protected:
  static constexpr double Frame = 1.0 / 60.0;
  void SetUp() override {
    scene = &device.Launch();
    // The floors are given between launch and start, and the tutorial is skipped only once the
    // scene has started. A fatal failure of the skip in SetUp keeps the test body from running.
    device.GiveFloors({1, 1, 1, 1, 1, 1});
    scene->Start();
    ASSERT_TRUE(device.commands->Execute(SkipTutorialAction{}).ok);
    Play(3.0);  // the intro ends
  }
  void Play(double seconds) {
    // Time moves in whole frames, so the play never ends short of the asked length, apart from
    // rounding, and may run over by up to a frame. Checks close to a moment need that much room:
    // 0.1 s is six or seven frames, still well before 0.2 s.
    for (double t = 0; t < seconds; t += Frame) device.driver->Step(Frame);
  }
  CameraController& Camera() { return scene->Camera(); }
  Room* Floor(int floor) { return scene->Ship().GetRoomInFloor(floor); }

  SceneDevice device;
  GameScene* scene = nullptr;
};

TEST_F(CameraTest, ATappedFloorIsFlownToAndZoomedAndTheCloseFliesBack) {
  CameraController& camera = Camera();
  ASSERT_FALSE(camera.IsMoving());
  const float rest = camera.Height();
  const float floorHeight = scene->Ship().FloorHeight();
  camera.OnRoomClicked(Floor(6));
  Play(0.6);
  EXPECT_FLOAT_EQ(camera.Height(), floorHeight * 6.0f + floorHeight * camera.roomProfileHeightOffset);
  EXPECT_FLOAT_EQ(camera.Camera().OrthographicSize, camera.roomProfileZoom);
  // The height from before the tap is remembered, because the close has to fly back to it and not
  // to some default.
  EXPECT_FLOAT_EQ(camera.PreRoomClickHeight(), rest);

  scene->Events().ProfileClosed.Invoke();
  Play(0.1);
  EXPECT_FLOAT_EQ(camera.Camera().OrthographicSize, camera.roomProfileZoom) << "the zoom back waits 0.2 s";
  // This brings the time since the close to about 0.7 s, enough for both the wait and the zoom
  // back.
  Play(0.6);
  EXPECT_FLOAT_EQ(camera.Height(), rest);
  EXPECT_FLOAT_EQ(camera.Camera().OrthographicSize, camera.AdjustedZoom());
}

TEST_F(CameraTest, AFloorThatIsNotFlownTo) {
  CameraController& camera = Camera();
  Room* empty = nullptr;
  for (Room* room : scene->Ship().Rooms())
    if (room->IsEmptyFloor()) empty = room;
  ASSERT_NE(empty, nullptr);
  const float rest = camera.Height();
  const float size = camera.Camera().OrthographicSize;
  // The empty floor zooms in where the camera is; a locked camera ignores the tap.
  const struct {
    const char* name;
    bool locked;
    float size;
  } cases[] = {{"empty floor", false, camera.roomProfileZoom}, {"locked", true, size}};
  for (const auto& c : cases) {
    camera.SetScrollLock(c.locked);
    // The locked case taps an ordinary floor that would otherwise be flown to, so only the lock
    // can explain a camera that stays put.
    camera.OnRoomClicked(c.locked ? Floor(3) : empty);
    Play(0.6);
    EXPECT_FLOAT_EQ(camera.Height(), rest) << c.name;
    EXPECT_FLOAT_EQ(camera.Camera().OrthographicSize, c.size) << c.name;
    // No profile is closed here, so nothing zooms back. The size is restored by hand, or the
    // locked case would start from the zoomed size and miss its expected value.
    camera.Camera().OrthographicSize = size;
  }
  // The tutorial still flies a locked camera to the floor it shows.
  camera.ScrollToRoom(Floor(3));
  Play(0.6);
  EXPECT_FLOAT_EQ(camera.Height(), scene->Ship().FloorHeight() * (3.0f + camera.roomProfileHeightOffset));
}

TEST_F(CameraTest, TheReleaseGlidesOnWithADecayingStepAndStopsWithinTheRange) {
  CameraController& camera = Camera();
  // Even a drag of nothing brings the camera into the drag range, which gives the glide a known
  // starting height.
  scene->Events().OnRoomDragged.Invoke({0.0f, 0.0f});  // onto the drag range's bottom
  const float start = camera.Height();
  ASSERT_FLOAT_EQ(start, camera.MinHeight());
  const float dy = -40.0f;  // upwards: the camera rises
  scene->Events().OnRoomEndDrag.Invoke({0.0f, dy});
  // The release carries the camera on by the drag's pixels times the inertia, converted to world
  // units. With dy negative the subtraction raises the target above the start.
  const float target = start - dy * camera.inertia * camera.Camera().UnitsPerPixel();
  ASSERT_TRUE(camera.IsMoving());
  float remaining = target - camera.Height();
  for (int i = 0; i < 30; ++i) {
    device.driver->Step(Frame);
    const float now = target - camera.Height();
    // Each frame covers the part frame time x inertia of what is left, never overshooting.
    EXPECT_NEAR(now, remaining * (1.0f - static_cast<float>(Frame) * camera.inertia), 1e-4f) << "frame " << i;
    EXPECT_GT(now, 0.0f);
    remaining = now;
  }
  // |dy| x |dy x frame| / inertia seconds in all; a drag stops it sooner.
  Play(std::fabs(dy) * std::fabs(dy * Frame) / camera.inertia);
  EXPECT_FALSE(camera.IsMoving());
  EXPECT_NEAR(camera.Height(), target, 0.01f);

  // A fling past the top ends at the top of the range.
  scene->Events().OnRoomEndDrag.Invoke({0.0f, -100000.0f});
  Play(2.0);
  // By the time formula above, a fling this long would go on for a very long time, so the test
  // ends it with an empty drag instead of waiting.
  scene->Events().OnRoomDragged.Invoke({0.0f, 0.0f});
  EXPECT_FALSE(camera.IsMoving()) << "a new drag stops the glide";
  EXPECT_LE(camera.Height(), camera.MaxHeight());
  EXPECT_GT(camera.Height(), target);

  camera.SetScrollLock(true);
  const float locked = camera.Height();
  // The camera stands above the bottom and this release points downwards, so there is room for a
  // glide that the lock has to prevent.
  scene->Events().OnRoomEndDrag.Invoke({0.0f, 40.0f});
  Play(0.5);
  EXPECT_FLOAT_EQ(camera.Height(), locked) << "a locked camera does not glide";
}

}  // namespace
}  // namespace lido::testing
