/*
 * Builds a complete game scene on a manual clock and in-memory services, fills in a mid-game ship
 * and sends it on a cruise. The scene, the frame loop and the driver share the device's one clock;
 * Play advances the game through the driver and reads the coins from the scene's progress. The
 * ship has to be written before the scene starts, and the cruise is announced only after it has
 * started.
 */
#include "mid_game_fixture.h"

#include <stdexcept>

#include "core/brindle/console.h"
#include "game/config/config_loader.h"
#include "game/data/meta_model.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/shared/game_events.h"

namespace lido::bench {

namespace {
using brindle::SilentConsole;
SilentConsole silent;

constexpr int CommercialFloors = 20;
constexpr const char* LongCruise = "Palm Key";  // three hours: it runs through the whole span
}  // namespace

MidGameDevice::MidGameDevice() {
  // Loaded once per process, so later devices skip the parsing and share one configuration.
  static const auto loaded = LoadConfiguration({});
  if (!loaded.Ok()) throw std::runtime_error(loaded.Error);
  brindle::Debug::SetConsole(&silent);

  frames_ = std::make_unique<brindle::FrameLoop>(&clock_);
  frames_->SetHeadless(true);
  driver_ = std::make_unique<FrameDriver>(*frames_, clock_);
  GameSceneSettings settings;
  settings.Meta = loaded.Model;
  // The settings carry plain pointers to this device's members, which therefore have to outlive
  // the scene.
  settings.Frames = frames_.get();
  settings.Clock = &clock_;
  settings.Store = &store_;
  settings.Notifications = &notifications_;
  settings.Seed = 7;
  scene_ = std::make_unique<GameScene>(settings);

  PlayerProgress& progress = scene_->Progress();
  auto& t = *progress.TutorialProgress;
  t.DidBasicLoop = t.DidElevatorUpgrade = t.DidBankUpgrade = t.DidSecondCommecialFloor = t.DidCruiseStart =
      t.DidHappiness = t.DidExperts = true;
  const MetaModel& meta = scene_->Meta();
  auto ship = progress.CreateNewShipProgress(0);
  const auto commercial = meta.RoomsMeta.CommercialRooms();
  int floor = 1;
  // Each call takes the next floor number, so the order of the calls is the order of the floors:
  // bank 1, commercial 2 to 21, the unnamed floor 22, happiness 23.
  auto add = [&](std::optional<std::string> name, std::string category, int level) {
    auto record = std::make_shared<FloorProgression>();
    record->RoomName = std::move(name);
    record->RoomCategory = std::move(category);
    record->Level = level;
    ship->Floors[floor++] = record;
  };
  add(meta.RoomsMeta.FirstRoomOf(RoomCategory::Bank)->Name, "Bank", 40);
  // Levels stay within 1 to 45 and wrap around: i = 6 gives 43, i = 7 gives 1 + 49 % 45 = 5.
  for (int i = 0; i < CommercialFloors; ++i)
    add(commercial[static_cast<std::size_t>(i) % commercial.size()]->Name, "Commercial", 1 + (i * 7) % 45);
  add(std::nullopt, "", 1);
  add(meta.RoomsMeta.FirstRoomOf(RoomCategory::Happiness)->Name, "Happiness", 1);
  ship->Elevator->Level = 40;

  scene_->Start();
  driver_->Step(0.0);
  driver_->Step(0.0);
  // Raises the panel's own event in place of a player's tap. The result of the lookup is
  // dereferenced, so the cruise name must exist in the configuration.
  scene_->Events().CruiseInfoPanel.CruiseStarted.Invoke(*meta.CruisesMeta.GetCruiseByName(LongCruise));
}

MidGameDevice::~MidGameDevice() {
  // The scene goes first because it points at the loop and the clock. Resetting by hand, not
  // leaving it to the members, keeps the silent console in place until all three are gone.
  scene_.reset();
  driver_.reset();
  frames_.reset();
  brindle::Debug::SetConsole(nullptr);
}

double MidGameDevice::Play(double seconds, bool fast) {
  driver_->Advance(seconds, fast);
  // This is the balance at the end of the span, not the amount earned during it.
  return scene_->Progress().Coins;
}

}  // namespace lido::bench
