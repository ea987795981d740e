/*
 * Builds the simulated device on which the scene tests run. Each launch wires a new frame loop,
 * driver, scene and command layer to the store, clock and notifications, which outlive it and so
 * carry saved state from one process start to the next.
 */
#include "scene_fixture.h"

#include <stdexcept>

#include "game/config/config_loader.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"

namespace lido::testing {

std::shared_ptr<const MetaModel> BuiltInMeta() {
  // Loaded once and shared by all callers, so tests must copy it before changing anything.
  static const auto loaded = LoadConfiguration({});
  if (!loaded.Ok()) throw std::runtime_error("built-in configuration: " + loaded.Error);
  return loaded.Model;
}

SceneDevice::SceneDevice() = default;

SceneDevice::~SceneDevice() { Kill(); }

GameScene& SceneDevice::Launch() {
  Kill();
  frames = std::make_unique<brindle::FrameLoop>(&clock);
  frames->SetHeadless(true);
  driver = std::make_unique<FrameDriver>(*frames, clock);
  GameSceneSettings settings;
  settings.Meta = meta != nullptr ? meta : BuiltInMeta();
  settings.Videos = videos;
  settings.LocalVideos = localVideos;
  settings.Frames = frames.get();
  settings.Clock = &clock;
  settings.Store = &store;
  settings.Notifications = &notifications;
  settings.Seed = 42;
  scene = std::make_unique<GameScene>(settings);
  commands = std::make_unique<PlayerCommands>(*scene);
  return *scene;
}

// Releases in reverse order of construction, because the commands refer to the scene and the scene
// and driver to the loop.
void SceneDevice::Kill() {
  commands.reset();
  scene.reset();
  driver.reset();
  frames.reset();
}

// Call it between Launch and Start. Levels {5, 5} give bank 1, commercial 2 and 3, empty floor 4
// and happiness deck 5; commercial rooms repeat when the levels outnumber them.
void SceneDevice::GiveFloors(const std::vector<int>& levels) {
  PlayerProgress& progress = scene->Progress();
  auto ship = progress.CreateNewShipProgress(progress.SelectedShip);
  const auto commercial = scene->Meta().RoomsMeta.CommercialRooms();
  int floor = 1;
  auto add = [&](std::optional<std::string> name, std::string category, int level) {
    auto record = std::make_shared<FloorProgression>();
    record->RoomName = std::move(name);
    record->RoomCategory = std::move(category);
    record->Level = level;
    ship->Floors[floor++] = record;
  };
  add(scene->Meta().RoomsMeta.FirstRoomOf(RoomCategory::Bank)->Name, "Bank", 1);
  for (std::size_t i = 0; i < levels.size(); ++i)
    add(commercial[i % commercial.size()]->Name, "Commercial", levels[i]);
  add(std::nullopt, "", 1);
  add(scene->Meta().RoomsMeta.FirstRoomOf(RoomCategory::Happiness)->Name, "Happiness", 1);
}

}  // namespace lido::testing
