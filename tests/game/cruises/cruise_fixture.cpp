/*
 * Builds, starts and tears down the scene the cruise tests run in. The frame loop, clock, store
 * and notifications belong to the fixture and survive a teardown, so a quit followed by a launch
 * behaves like a game closed and opened again. Launch connects new parts to them and copies out
 * plain pointers, which Destroy clears before the parts go. The constructor only launches; a test
 * calls Start itself, after preparing the progress.
 */
#include "cruise_fixture.h"

#include <stdexcept>

#include "game/config/config_loader.h"
#include "game/progression/floor_progression.h"
#include "game/structures/rooms_manager.h"

namespace lido::testing {

std::shared_ptr<MetaModel> DefaultMeta() {
  // Loaded once per process. Each caller gets a MetaModel object of its own, so a test can change
  // it without touching the loaded one.
  static const auto loaded = LoadConfiguration({});
  if (!loaded.Ok()) throw std::runtime_error("embedded configuration: " + loaded.Error);
  return std::make_shared<MetaModel>(*loaded.Model);
}

CruiseScene::CruiseScene(std::shared_ptr<MetaModel> m) : meta(std::move(m)) { Launch(); }

CruiseScene::~CruiseScene() { Destroy(); }

void CruiseScene::Launch() {
  // The next scene reads the configuration as the test left it.
  GameSceneSettings settings;
  settings.SavesAtFrameEnd = false;
  settings.Meta = meta;
  settings.Frames = &frames;
  settings.Clock = &clock;
  settings.Store = &store;
  settings.Notifications = &notifications;
  // A fixed seed keeps the random draws repeatable from run to run.
  settings.Seed = 20240501;
  // The old parts go first, so two scenes never share the frame loop and the store.
  Destroy();
  parts = std::make_unique<SceneParts>(settings);
  meta = parts->Meta;
  events = &parts->Events;
  progress = parts->Progress;
  economy = parts->Economy.get();
  prompter = parts->Prompter.get();
  rewards = parts->Rewards.get();
  cruises = parts->Cruises.get();
  purchases = parts->Purchases.get();
  offline = parts->Offline.get();
  crates = parts->Crates.get();
  // Connected before Start, so a cruise that ends as soon as the scene runs is passed on too.
  relay_ = events->CruiseFinished.Subscribe([this](std::shared_ptr<CruiseProgression> cruise) {
    AnyCruiseFinished.Invoke(cruise);
  });
}

void CruiseScene::Start() {
  // As the game scene starts them; the ship stands before its cruise resumes.
  parts->Rooms->Start();
  purchases->Start();
  parts->Ship.Start();
  cruises->Start();
  offline->Start();
  rewards->Start();
}

void CruiseScene::Quit() {
  progress->Save();
  frames.NotifyApplicationQuit();
  Destroy();
}

// The progress pointer is left alone: it shares ownership, so it stays valid after the parts are
// gone, until the next launch replaces it.
void CruiseScene::Destroy() {
  relay_ = {};
  events = nullptr;
  economy = nullptr;
  prompter = nullptr;
  rewards = nullptr;
  cruises = nullptr;
  purchases = nullptr;
  offline = nullptr;
  crates = nullptr;
  parts.reset();
}

void CruiseScene::Advance(double seconds, double frame) {
  // Repeated subtraction can leave a tiny remainder, which the margin keeps from becoming an extra
  // frame.
  while (seconds > 1e-9) {
    const double step = std::min(seconds, frame);
    // The clock moves first, so whatever runs in the frame already sees the new time.
    clock.AdvanceSeconds(step);
    frames.Step(step);
    seconds -= step;
  }
}

void CruiseScene::Frames(int count) {
  // A step of zero runs a frame's work without letting time pass.
  for (int i = 0; i < count; ++i) frames.Step(0.0);
}

void CruiseScene::SaveShip(int id, const std::vector<int>& commercialLevels) {
  auto ship = progress->CreateNewShipProgress(id);
  const auto commercial = meta->RoomsMeta.CommercialRooms();
  // Floors are numbered from 1. Levels {3, 2} give the bank on 1, commercial rooms on 2 and 3, the
  // empty floor on 4 and the Sun Deck on 5.
  int floor = 1;
  auto add = [&](std::optional<std::string> name, std::string category, int level) {
    auto record = std::make_shared<FloorProgression>();
    record->RoomName = std::move(name);
    record->RoomCategory = std::move(category);
    record->Level = level;
    ship->Floors[floor++] = record;
  };
  add("Bank", "Bank", 1);
  // Room names start over when more levels are given than there are commercial rooms.
  for (std::size_t i = 0; i < commercialLevels.size(); ++i)
    add(commercial[i % commercial.size()]->Name, "Commercial", commercialLevels[i]);
  add(std::nullopt, "", 1);
  add("Sun Deck", "Happiness", 1);
  progress->Save();
}

const CruiseData& CruiseScene::Cruise(const std::string& name) const {
  const CruiseData* cruise = meta->CruisesMeta.GetCruiseByName(name);
  // Throwing names the missing cruise, where a null reference would only crash the test.
  if (cruise == nullptr) throw std::runtime_error("no cruise " + name);
  return *cruise;
}

void CruiseScene::FinishCruiseTutorial() {
  progress->TutorialProgress->DidBasicLoop = true;
  progress->TutorialProgress->DidSecondCommecialFloor = true;
  progress->TutorialProgress->DidCruiseStart = true;
}

}  // namespace lido::testing
