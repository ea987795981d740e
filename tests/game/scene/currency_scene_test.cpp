/*
 * Checks the currency bar, the mute button and the game's sounds in a running scene. Actions go
 * through the device's command executor, and results are read from the scene, from its events and
 * from the device's store. The store belongs to the device and not to the scene, so a setting can
 * be followed across a kill and a new start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/progression/player_progress.h"
#include "game/ui/scene_currency.h"
#include "game/ui/scene_screens.h"
#include "scene_fixture.h"

namespace lido::testing {
namespace {

class CurrencySceneTest : public ::testing::Test {
 protected:
  // The reference is good until the device is killed or launched again, after which callers must
  // take the new one.
  GameScene& Start() {
    GameScene& scene = device.Launch();
    scene.Start();
    device.Advance(1.0);
    return scene;
  }
  CommandResult Do(const PlayerAction& action) { return device.commands->Execute(action); }

  SceneDevice device;
};

TEST_F(CurrencySceneTest, PlusButtonsLeadToTheStoreOnceTheTutorialIsPast) {
  GameScene& scene = Start();
  const ScreenStates before = scene.Screens().Screens.CurrentState();
  // Before the tutorial is past the action still succeeds, but the player stays on the screen they
  // were on.
  CommandResult r = Do(PlusAction{CurrencyTypes::Gems});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.message, "the store tab is not offered yet; the store shows its gems");
  EXPECT_EQ(scene.Screens().Screens.CurrentState(), before);

  ASSERT_TRUE(Do(SkipTutorialAction{}).ok);
  device.Advance(1.0);
  ASSERT_TRUE(Do(CollectCruiseRewardAction{}).ok);
  device.Advance(1.0);
  std::vector<CurrencyTypes> snapped;
  // Subscribed after the first plus tap, so only the two later ones are expected in the list.
  auto snaps = scene.Currency().Display.SnapTo.Subscribe([&](CurrencyTypes c) { snapped.push_back(c); });
  r = Do(PlusAction{CurrencyTypes::Science});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.message, "store screen; the store shows its experts' juice");
  EXPECT_EQ(scene.Screens().Screens.CurrentState(), ScreenStates::Store);
  EXPECT_EQ(scene.Screens().Tabs.CurrentTab(), MainTabTypes::Store);
  r = Do(PlusAction{CurrencyTypes::Coins});
  EXPECT_EQ(r.message, "the store shows its coins") << "on the store already, it only scrolls";
  EXPECT_EQ(snapped, (std::vector<CurrencyTypes>{CurrencyTypes::Science, CurrencyTypes::Coins}));
}

TEST_F(CurrencySceneTest, MuteOutlivesARelaunch) {
  GameScene* scene = &Start();
  EXPECT_TRUE(scene->Currency().SoundButton.SoundOn());
  // Despite its name the key holds 1 while the sound is on, as the last check of this test shows
  // again.
  EXPECT_EQ(device.store.GetInt(SoundsButton::MuteKey), 1) << "stored back at start";
  CommandResult r = Do(MuteAction{true});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.message, "sound off");
  EXPECT_EQ(scene->Currency().Sounds.GlobalVolume(), 0.0f);

  device.Kill();
  scene = &Start();
  EXPECT_FALSE(scene->Currency().SoundButton.SoundOn());
  EXPECT_EQ(scene->Currency().Sounds.GlobalVolume(), 0.0f);
  // Asking for the state already in force gets its own message, so the muted state was restored
  // and not merely displayed.
  EXPECT_EQ(Do(MuteAction{true}).message, "the sound is off already");
  EXPECT_EQ(Do(MuteAction{false}).message, "sound on");
  EXPECT_EQ(device.store.GetInt(SoundsButton::MuteKey), 1);
}

// A front-end sees each sound the game chose in the presentation queue, and the coin figure settles
// on the balance after a change.
TEST_F(CurrencySceneTest, ALevelUpPlaysItsSoundAndTheBarSettlesOnTheBalance) {
  GameScene& scene = Start();
  // Switched on before the cheat, so that the level-up sound is in the queue when it is drained.
  scene.Presentation().SetEnabled(true);
  const int level = scene.Progress().Level;
  ASSERT_TRUE(Do(CheatAction{"add_experience"}).ok);
  ASSERT_EQ(scene.Progress().Level, level + 1);
  const auto events = scene.Presentation().Drain();
  EXPECT_NE(std::find_if(events.begin(), events.end(),
                         [](const PresentationEvent& e) { return e.Kind == "sound" && e.Target == "UI:LevelUP"; }),
            events.end());
  ASSERT_TRUE(Do(CheatAction{"double_coins"}).ok);
  // Gives the shown figure time to run up to the doubled balance, after which counting must have
  // stopped.
  device.Advance(0.5);
  EXPECT_EQ(scene.Currency().Display.ShownCoins(), scene.Progress().Coins);
  EXPECT_FALSE(scene.Currency().Display.IsCounting());
}

}  // namespace
}  // namespace lido::testing
