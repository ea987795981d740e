#include "cruise_fixture.h"

#include <stdexcept>

#include "game/data/config_loader.h"
#include "game/progression/floor_progression.h"

namespace lido::testing {

std::shared_ptr<MetaModel> DefaultMeta() {
  static const auto loaded = LoadConfiguration({});
  if (!loaded.Ok()) throw std::runtime_error("embedded configuration: " + loaded.Error);
  return std::make_shared<MetaModel>(*loaded.Model);
}

CruiseScene::CruiseScene(std::shared_ptr<MetaModel> m) : meta(std::move(m)) { Launch(); }

CruiseScene::~CruiseScene() { Destroy(); }

void CruiseScene::Launch() {
  Destroy();
  saved.reset();
  saved = std::make_unique<SavedProgress>(store, clock, events);
  progress = saved->Record();
  economy = std::make_unique<EconomyManager>();
  economy->Init(meta);
  economy->SetServices({progress, meta, {}});

  services = {};
  services.Frames = &frames;
  services.Events = &events;
  services.Random = &random;
  services.Clock = &clock;
  services.Store = &store;
  services.Notifications = &notifications;
  services.Meta = meta.get();
  services.Economy = economy.get();
  services.Progress = progress.get();
  services.Presentation = &presentation;

  prompter = std::make_unique<MessagePrompter>(services);
  services.Prompter = prompter.get();
  rewards = std::make_unique<RewardManager>(services);
  services.Rewards = rewards.get();
  cruises = std::make_unique<CruiseController>(services);
  services.Cruises = cruises.get();
  purchases = std::make_unique<InGamePurchaseHandler>(services);
  services.Purchases = purchases.get();
  offline = std::make_unique<OfflineManager>(services);
  services.Offline = offline.get();
  crates = std::make_unique<CrateOpening>(services);

  prompter->Awake();
  offline->Awake();
}

void CruiseScene::Start() {
  rewards->Start();
  cruises->Start();
  purchases->Start();
  offline->Start();
}

void CruiseScene::Quit() {
  progress->Save();
  frames.NotifyApplicationQuit();
  Destroy();
}

void CruiseScene::Destroy() {
  if (offline) offline->Destroy();
  if (prompter) prompter->Destroy();
  crates.reset();
  offline.reset();
  purchases.reset();
  cruises.reset();
  rewards.reset();
  prompter.reset();
  economy.reset();
}

void CruiseScene::Advance(double seconds, double frame) {
  while (seconds > 1e-9) {
    const double step = std::min(seconds, frame);
    clock.AdvanceSeconds(step);
    frames.Step(step);
    seconds -= step;
  }
}

void CruiseScene::Frames(int count) {
  for (int i = 0; i < count; ++i) frames.Step(0.0);
}

void CruiseScene::SaveShip(int id, const std::vector<int>& commercialLevels) {
  auto ship = progress->CreateNewShipProgress(id);
  const auto commercial = meta->RoomsMeta.CommercialRooms();
  int floor = 1;
  auto add = [&](std::optional<std::string> name, std::string category, int level) {
    auto record = std::make_shared<FloorProgression>();
    record->RoomName = std::move(name);
    record->RoomCategory = std::move(category);
    record->Level = level;
    ship->Floors[floor++] = record;
  };
  add("Bank", "Bank", 1);
  for (std::size_t i = 0; i < commercialLevels.size(); ++i)
    add(commercial[i % commercial.size()]->Name, "Commercial", commercialLevels[i]);
  add(std::nullopt, "", 1);
  add("Sun Deck", "Happiness", 1);
  progress->Save();
}

const CruiseData& CruiseScene::Cruise(const std::string& name) const {
  const CruiseData* cruise = meta->CruisesMeta.GetCruiseByName(name);
  if (cruise == nullptr) throw std::runtime_error("no cruise " + name);
  return *cruise;
}

void CruiseScene::FinishCruiseTutorial() {
  progress->TutorialProgress->DidBasicLoop = true;
  progress->TutorialProgress->DidSecondCommecialFloor = true;
  progress->TutorialProgress->DidCruiseStart = true;
}

}  // namespace lido::testing
