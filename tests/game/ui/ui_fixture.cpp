/*
 * Builds the scene that the interface tests share. A hand-made configuration goes into the scene
 * settings, the scene parts are created from them, and the constructor then fills five floor
 * records: four furnished and one empty. Rooms, overlays and panels are made on request from those
 * same parts, so a change to a record or to the coins is seen by whatever a test has made.
 */
#include "ui_fixture.h"

#include "game/progression/floor_progression.h"
#include "game/progression/ship_progress.h"

namespace lido::testing {

namespace {

// The categories differ in base price and price growth alone. A growth of 1 keeps each level at
// the base price; a growth of 2 doubles it, so the bank goes 10, 20, 40.
RoomCategoryEconomy Category(RoomCategory category, float basePrice, float priceGrowth) {
  RoomCategoryEconomy e;
  e.Category = category;
  e.BaseProduction = 10.0f;
  e.BaseSpeed = 1.0f;
  e.BasePrice = basePrice;
  e.Speed = {{0, 1.1f, 0.0f, 1.0f}};
  e.Production = {{0, 1.1f, 0.0f, 1.0f}};
  e.Price = {{0, priceGrowth, 0.0f, 1.0f}};
  e.WorkersAmountMilestones = {{1, {1.0f}}};
  e.MovementSpeedMilestones = {{0, {1.0f, 0.0f, 1.0f}}};
  // The keys 10 and 15 are the milestones the level bar is tested against.
  e.UpgradeVelloranOverrides = {{10, {1.1f, 0.0f}}, {15, {1.1f, 0.0f}}};
  return e;
}

}  // namespace

std::shared_ptr<MetaModel> MakeUiMeta() {
  auto meta = std::make_shared<MetaModel>();
  meta->RoomsMeta.Rooms = {
      {"Bank", RoomCategory::Bank, HumanBehaviors::Deposit, HumanBehaviors::Stroll, ""},
      {"Shop", RoomCategory::Commercial, HumanBehaviors::Produce, HumanBehaviors::Stroll, ""},
      {"Flat", RoomCategory::Residential, HumanBehaviors::Produce, HumanBehaviors::Stroll, ""},
      {"Roof", RoomCategory::Happiness, HumanBehaviors::DJ, HumanBehaviors::Dance, ""},
      {"Lift", RoomCategory::Elevator, HumanBehaviors::Carter, HumanBehaviors::Stroll, ""},
  };
  meta->EconomyMeta.RoomCategoryEconomy = {
      Category(RoomCategory::Bank, 10.0f, 2.0f),       Category(RoomCategory::Residential, 10.0f, 1.0f),
      Category(RoomCategory::Commercial, 100.0f, 1.0f), Category(RoomCategory::Happiness, 10.0f, 1.0f),
      Category(RoomCategory::Elevator, 10.0f, 1.0f),
  };
  // One entry for each of the ship's five floors, with all factors at 1 so that a floor's position
  // does not alter the prices.
  for (int i = 0; i < 5; ++i) meta->EconomyMeta.FloorEconomy.push_back({"step", 1.0f, 1.0f, 1.0f});
  meta->EconomyMeta.happinessEventGemCosts = {5};
  meta->UpgradesMeta.CommercialParameters = {
      {"Coins per cycle", UpgradeTypes::CoinsPerCycle, "coin", true},
      {"Workers", UpgradeTypes::Workers, "worker", false},
  };
  meta->UpgradesMeta.ResidentialParameters = {{"Guests", UpgradeTypes::TotalGuests, "guest", false}};
  // An expert whose boost takes 20 % off a room's upgrades.
  ExpertMeta haggler;
  haggler.Name = "Haggler";
  haggler.Parameter = BoostableUpgradeTypes::UpgradeDiscount;
  meta->RewardsMeta.ArenaExperts = {ArenaExperts{{haggler}}};
  BoostableParameter discount;
  discount.Name = "Discount";
  discount.ParameterType = BoostableUpgradeTypes::UpgradeDiscount;
  // Twenty percent: a commercial level of 100 costs 80. The boost is tied to the expert by their
  // common upgrade type.
  discount.BaseValue = 20.0f;
  meta->UpgradesMeta.GeneralBoosts = {discount};
  ShipProduct ship;
  ship.Name = "Skiff";
  ship.ShipID = 0;
  ship.MaxFloors = 5;
  ship.MaxCapacity = 100;
  meta->ShipsMeta.Ships = {ship};
  return meta;
}

namespace {
// The settings hold plain pointers to the frame loop, clock and store, so these must outlive the
// scene made from them.
GameSceneSettings UiScene(brindle::FrameLoop& frames, platform::ManualClock& clock, platform::MemoryPreferenceStore& store) {
  GameSceneSettings settings;
  settings.SavesAtFrameEnd = false;
  settings.Meta = MakeUiMeta();
  settings.Frames = &frames;
  settings.Clock = &clock;
  settings.Store = &store;
  return settings;
}
}  // namespace

// The loop, clock and store are declared before parts and so exist when the scene is built. The
// members after parts refer into it and must stay declared behind it.
UiFixture::UiFixture()
    : parts(std::make_unique<SceneParts>(UiScene(frames, clock, store))),
      meta(parts->Meta),
      progress(parts->Progress),
      events(parts->Events),
      economy(*parts->Economy),
      presentation(parts->Presentation),
      prompter(parts->Prompter.get()),
      cruises(parts->Cruises.get()) {
  auto ship = progress->CreateNewShipProgress(0);
  const auto floor = [&](int n, const char* name, const char* category) {
    auto record = std::make_shared<FloorProgression>();
    // Floor 3 passes null and keeps its record unnamed, which makes it the empty floor.
    if (name != nullptr) record->RoomName = name;
    record->RoomCategory = category;
    ship->Floors[n] = record;
  };
  floor(1, "Bank", "Bank");
  floor(2, "Shop", "Commercial");
  floor(3, nullptr, "");
  floor(4, "Roof", "Happiness");
  floor(5, "Flat", "Residential");

}

UiFixture::~UiFixture() = default;

std::shared_ptr<FloorProgression> UiFixture::Record(int floor) const {
  // Throws for a floor without a record; the constructor makes floors 1 to 5.
  return progress->GetSelectedShipProgress()->Floors.at(floor);
}

std::unique_ptr<RoomUI> UiFixture::MakeOverlay() const {
  return std::make_unique<RoomUI>(parts->Frames, *meta, economy, *progress, *cruises, presentation, events);
}

std::unique_ptr<ElevatorUI> UiFixture::MakeElevatorOverlay() const {
  return std::make_unique<ElevatorUI>(parts->Frames, economy, *progress, presentation, events);
}

std::unique_ptr<RoomProfile> UiFixture::MakeProfile() const {
  return std::make_unique<RoomProfile>(parts->Frames, *meta, economy, *progress, parts->Ship, *cruises, presentation, events);
}

std::unique_ptr<Room> UiFixture::MakeRoom(int floor, const std::string& roomName) {
  auto room = std::make_unique<Room>(parts->ShipParts, parts->Ship);
  // An empty name gives the room no data. The record is shared, so a level set through Record()
  // also reaches the room.
  room->Init({10.0f, 3.0f, 10.0f}, floor, roomName.empty() ? nullptr : Data(roomName), Record(floor));
  return room;
}

void UiFixture::Advance(double seconds) {
  // The small margin absorbs rounding. Ten additions of 0.05 end just below 0.5, and without it
  // Advance(0.5) would step an eleventh frame.
  for (double t = 0.0; t < seconds - 1e-9; t += 0.05) frames.Step(0.05);
}

// Goes through ChangeCoins with the difference instead of writing the balance: from 250 to 99 it
// passes -151.
void UiFixture::SetCoins(double coins) { progress->ChangeCoins(coins - progress->Coins); }

}  // namespace lido::testing
