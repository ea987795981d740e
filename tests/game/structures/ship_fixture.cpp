/*
 * Builds a complete small game scene in memory for the ship tests and moves it through time. The
 * numbers of a TinyConfig go through MakeTinyMeta into a MetaModel, and SceneParts creates the
 * scene from that model and the fixture's own frame loop, clock and store. A test that wants saved
 * floors calls SaveShip before Start, and then StartCruise and RunFor. Time moves only when the
 * test asks for it, and the random seed is fixed, so a run can be repeated.
 */
#include "structures/ship_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "game/progression/floor_progression.h"
#include "game/structures/room.h"

namespace lido::testing {

namespace {

// The speed, production and price curves are the same for each category, so categories differ only
// in the numbers passed in. Only the elevator passes a movement speed; the others keep 1.0.
RoomCategoryEconomy Category(RoomCategory category, float production, float speed, float movement = 1.0f) {
  RoomCategoryEconomy e;
  e.Category = category;
  e.BaseProduction = production;
  e.BaseSpeed = speed;
  e.BasePrice = 10.0f;
  e.Speed = {{0, 1.1f, 0.0f, 1.0f}};
  e.Production = {{0, 1.1f, 0.0f, 1.0f}};
  e.Price = {{0, 1.2f, 0.0f, 1.0f}};
  e.WorkersAmountMilestones = {{1, {1.0f}}, {10, {3.0f}}};
  e.MovementSpeedMilestones = {{0, {movement, 0.0f, 1.0f}}};
  e.UpgradeVelloranOverrides = {{1000, {1.1f, 0.0f}}};
  return e;
}

// The name is derived from the type, so the two cannot disagree. Both increments get the same
// value, so with this configuration a favorite gains no more per level than any other.
BoostableParameter Boost(BoostableUpgradeTypes type, float base, float increment = 0.0f) {
  BoostableParameter b;
  b.Name = ToString(type);
  b.ParameterType = type;
  b.BaseValue = base;
  b.IncrementPerLevel = increment;
  b.FavoriteIncrementPerLevel = increment;
  return b;
}

}  // namespace

std::shared_ptr<MetaModel> MakeTinyMeta(const TinyConfig& config) {
  auto meta = std::make_shared<MetaModel>();
  // Rooms are known by these names elsewhere in the tests: SaveShip writes "Bank" and "Deck", and
  // tests pass "Cafe" and "Shop". Renaming an entry means changing those strings too.
  meta->RoomsMeta.Rooms = {
      {"Bank", RoomCategory::Bank, HumanBehaviors::Deposit, HumanBehaviors::Stroll, "bank_interior"},
      {"Cafe", RoomCategory::Commercial, HumanBehaviors::Produce, HumanBehaviors::Stroll, "cafe_interior"},
      {"Shop", RoomCategory::Commercial, HumanBehaviors::Produce, HumanBehaviors::Stroll, "shop_interior"},
      {"Spa", RoomCategory::Commercial, HumanBehaviors::Produce, HumanBehaviors::Stroll, "spa_interior"},
      {"Deck", RoomCategory::Happiness, HumanBehaviors::Stroll, HumanBehaviors::Stroll, "deck_interior"},
      {"Elevator", RoomCategory::Elevator, HumanBehaviors::Collect, HumanBehaviors::Stroll, ""},
  };
  ShipProduct first;
  first.Name = "First";
  first.ShipID = 0;
  first.MaxFloors = config.maxFloors;
  first.UniqueFloors = config.uniqueFloors;
  first.MaxCapacity = config.maxCapacity;
  first.ShipParts = {"top0", "mid0", "bottom0"};
  // Copied after the shared limits are set, so both ships have the same floor limits. Only the
  // name, id, parts and capacity differ: with the default of 40 the second ship gets 80.
  ShipProduct second = first;
  second.Name = "Second";
  second.ShipID = 1;
  second.MaxCapacity = config.maxCapacity * 2;
  second.ShipParts = {"top1", "mid1", "bottom1"};
  meta->ShipsMeta.Ships = {first, second};

  auto& eco = meta->EconomyMeta;
  eco.RoomCategoryEconomy = {
      Category(RoomCategory::Bank, config.bankProduction, config.bankSpeed),
      Category(RoomCategory::Commercial, config.commercialProduction, config.commercialSpeed),
      Category(RoomCategory::Happiness, 1.0f, 1.0f),
      Category(RoomCategory::Residential, 1.0f, 1.0f),
      Category(RoomCategory::Elevator, config.elevatorCapacity, config.elevatorServiceSpeed,
               config.elevatorFloorsPerSecond),
  };
  // Relies on the elevator being the last entry of the list above. Category left this parameter at
  // 0, and an entry added after the elevator would receive the value instead.
  eco.RoomCategoryEconomy.back().MovementSpeedMilestones[0].Params[1] = config.elevatorFloorsPerSecondPerLevel;
  eco.FloorEconomy.assign(5, FloorEconomy{"step", 1.0f, 1.0f, 1.0f});
  eco.happinessEventGemCosts = {1, 2, 3};
  eco.ExpertUpgradeCosts = {{2, 10, 20, 30, 40}};

  meta->UpgradesMeta.GeneralBoosts = {
      Boost(BoostableUpgradeTypes::DeckIncome, 1.0f, 0.5f),
      Boost(BoostableUpgradeTypes::CoinPenaltyReduction, 0.0f, 0.1f),
      Boost(BoostableUpgradeTypes::ElevatorSpeed, 1.0f, 0.0f),
      Boost(BoostableUpgradeTypes::TotalShipIncome, 1.0f, 1.0f),
      Boost(BoostableUpgradeTypes::BankLoadingSpeed, 1.0f, 0.0f),
      Boost(BoostableUpgradeTypes::HappinessAtStartOfCruise, 0.0f, 5.0f),
      Boost(BoostableUpgradeTypes::HappinessDecreaseFromDecks, 0.0f, 0.0f),
  };

  // Each expert's parameter is one of the boosts listed above. Keep the two lists in step when
  // adding an expert.
  ExpertMeta chef;
  chef.Name = "Chef";
  chef.RoomCategory = RoomCategory::Commercial;
  chef.Parameter = BoostableUpgradeTypes::DeckIncome;
  ExpertMeta banker;
  banker.Name = "Banker";
  banker.RoomCategory = RoomCategory::Bank;
  banker.Parameter = BoostableUpgradeTypes::TotalShipIncome;
  ExpertMeta host;
  host.Name = "Host";
  host.RoomCategory = RoomCategory::Happiness;
  host.Parameter = BoostableUpgradeTypes::HappinessAtStartOfCruise;
  meta->RewardsMeta.ArenaExperts = {ArenaExperts{{chef, banker, host}}};

  CruiseData cruise;
  cruise.CruiseName = "Isle";
  // Ten hours, so the few minutes that a test runs stay well inside one cruise.
  cruise.MinutesDuration = 600;
  ArenaData arena;
  arena.ArenaName = "Sea";
  // The vectors hold copies, so the cruise and the arena must be filled in before they are put
  // into their lists; later changes to the locals would not reach the model.
  arena.Cruises = {cruise};
  meta->CruisesMeta.Arenas = {arena};
  return meta;
}

namespace {
// The settings carry plain pointers to the frame loop, clock and store, so those three must
// outlive the scene built from them.
GameSceneSettings TinyScene(const TinyConfig& config, brindle::FrameLoop& frames, platform::ManualClock& clock,
                            platform::MemoryPreferenceStore& store) {
  GameSceneSettings settings;
  settings.SavesAtFrameEnd = false;
  settings.Meta = MakeTinyMeta(config);
  settings.Frames = &frames;
  settings.Clock = &clock;
  settings.Store = &store;
  settings.Seed = 1234;
  return settings;
}
}  // namespace

// Members are initialised in the order the class declares them. The frame loop, clock and store
// therefore exist before the scene takes their addresses, and the scene exists before the
// references into it are bound. Destruction runs the other way, so the scene goes before the
// objects it points to. Moving the declaration of parts would break both.
ShipFixture::ShipFixture(const TinyConfig& cfg)
    : config(cfg),
      parts(std::make_unique<SceneParts>(TinyScene(cfg, frames, clock, store))),
      meta(parts->Meta),
      progress(parts->Progress),
      events(parts->Events),
      random(parts->Random),
      economy(*parts->Economy),
      presentation(parts->Presentation),
      roomsManager(*parts->Rooms),
      prompter(parts->Prompter.get()),
      cruises(parts->Cruises.get()),
      ship(&parts->Ship) {
  // RunFor jumps from one due time to the next, as a headless run does: an interface tween (the coin
  // counter's) then waits for its end instead of for every frame.
  frames.SetHeadless(true);
  // The tutorial's cruise step is behind us: no opening cruise is registered by itself.
  progress->TutorialProgress->DidCruiseStart = true;
  roomsManager.Start();
}

ShipFixture::~ShipFixture() = default;

// The floors must be saved by now, because the ship is built from the records. The three
// zero-length frames let short chains of one-frame waits finish without moving time.
void ShipFixture::Start() {
  ship->Start();
  cruises->Start();
  Frames(3);
}

void ShipFixture::Frames(int count) {
  for (int i = 0; i < count; ++i) frames.Step(0.0);
}

// Reads the next due time before each step and stops after the step that reaches the end. From 0
// with work due at 1.0 and 2.5, RunFor(2) steps to 1.0 and then to 2.0, leaving the later work
// waiting. At least one frame is stepped, even for 0 seconds.
void ShipFixture::RunFor(double seconds) {
  const double end = frames.RealtimeSinceStartup() + seconds;
  // Work that keeps falling due at the present moment gives steps of zero and would loop forever;
  // the limit turns that into a failed test.
  for (int guard = 0; guard < 10'000'000; ++guard) {
    const double now = frames.RealtimeSinceStartup();
    auto next = frames.NextDueTime();
    const double to = next && *next < end ? *next : end;
    // A due time already in the past would give a negative step, so it is handled in a frame of
    // zero length.
    const double step = std::max(0.0, to - now);
    // The clock moves first, so code that runs inside the frame already sees the new time.
    clock.AdvanceSeconds(step);
    frames.Step(step);
    if (!next || *next >= end) return;
  }
  throw std::runtime_error("RunFor: the frame loop never reached the end time");
}

void ShipFixture::StartCruise() { cruises->StartCruise(meta->CruisesMeta.Arenas[0].Cruises[0]); }

void ShipFixture::EndCruise() { cruises->EndCruise(); }

// Floors are numbered from 1 in the order of the add calls. {"Cafe", "Shop"} gives bank 1, cafe 2,
// shop 3, empty 4 and deck 5; without the empty floor the deck is 4.
void ShipFixture::SaveShip(const std::vector<std::string>& commercialRooms, bool withEmptyFloor) {
  auto shipProgress = progress->CreateNewShipProgress(0);
  int floor = 1;
  auto add = [&](std::optional<std::string> name, std::string category) {
    auto record = std::make_shared<FloorProgression>();
    record->RoomName = std::move(name);
    record->RoomCategory = std::move(category);
    shipProgress->Floors[floor++] = record;
  };
  add("Bank", "Bank");
  for (const auto& room : commercialRooms) add(room, "Commercial");
  if (withEmptyFloor) add(std::nullopt, "");
  add("Deck", "Happiness");
}

// Looks in the ship selected at the time of the call, so the same number can give another record
// after a switch. Uses find because indexing the map would insert an empty record.
std::shared_ptr<FloorProgression> ShipFixture::Floor(int floor) const {
  auto shipProgress = progress->GetSelectedShipProgress();
  if (!shipProgress) return nullptr;
  auto it = shipProgress->Floors.find(floor);
  return it == shipProgress->Floors.end() ? nullptr : it->second;
}

// Throws with the floor number, so a wrong floor fails the test clearly. Needs a living ship:
// DestroyShip sets the pointer to null.
Room& ShipFixture::RoomAt(int floor) const {
  Room* room = ship->GetRoomInFloor(floor);
  if (!room) throw std::runtime_error("no room on floor " + std::to_string(floor));
  return *room;
}

}  // namespace lido::testing
