// The lookups of the configuration records.
#include "game/data/meta_model.h"

#include <nlohmann/json.hpp>

#include "core/brindle/console.h"

namespace lido {

// --- rooms, economy, upgrades, ships, styling, rewards ---

std::vector<const RoomData*> RoomsMeta::CommercialRooms() const {
  // The pointers refer to elements of Rooms, so adding or removing rooms afterwards would leave
  // them dangling.
  std::vector<const RoomData*> result;
  for (const RoomData& room : Rooms)
    if (room.RoomCategory == lido::RoomCategory::Commercial) result.push_back(&room);
  return result;
}

const RoomData* RoomsMeta::FindRoom(std::string_view name) const {
  for (const RoomData& room : Rooms)
    if (room.Name == name) return &room;
  return nullptr;
}

// List order decides which room stands for its category when several share it.
const RoomData* RoomsMeta::FirstRoomOf(lido::RoomCategory category) const {
  for (const RoomData& room : Rooms)
    if (room.RoomCategory == category) return &room;
  return nullptr;
}

const lido::RoomCategoryEconomy* EconomyMeta::FindCategory(RoomCategory category) const {
  for (const auto& entry : RoomCategoryEconomy)
    if (entry.Category == category) return &entry;
  return nullptr;
}

// The switch has no default, which lets a compiler with that warning enabled point out a category
// added without a list. Integers outside the enumeration fall through to the empty list.
const std::vector<UpgradeParameter>& UpgradesMeta::ParametersOf(RoomCategory category) const {
  switch (category) {
    case RoomCategory::Bank: return BankParameters;
    case RoomCategory::Residential: return ResidentialParameters;
    case RoomCategory::Commercial: return CommercialParameters;
    case RoomCategory::Happiness: return HappinessParameters;
    case RoomCategory::Elevator: return ElevatorParameters;
  }
  // Static, because the function returns a reference: an ordinary local list would be gone by the
  // time the caller reads it.
  static const std::vector<UpgradeParameter> kNone;
  return kNone;
}

const BoostableParameter* UpgradesMeta::FindBoost(BoostableUpgradeTypes type) const {
  for (const BoostableParameter& boost : GeneralBoosts)
    if (boost.ParameterType == type) return &boost;
  return nullptr;
}

const ShipProduct* ShipsMeta::FindShip(int id) const {
  // The position in the list decides, and the record's own ShipID is not compared. With three
  // ships, ids 0 to 2 give a record and 3 or -1 gives none.
  if (id < 0 || static_cast<std::size_t>(id) >= Ships.size()) return nullptr;
  return &Ships[static_cast<std::size_t>(id)];
}

const lido::RarityColors* StylingMeta::ColorsOf(lido::Rarity rarity) const {
  for (const auto& entry : RarityColors)
    if (entry.Rarity == rarity) return &entry;
  return nullptr;
}

const AssetId& StylingMeta::TitleIconOf(RoomCategory category) const {
  switch (category) {
    case RoomCategory::Bank: return BankTitleIcon;
    case RoomCategory::Residential: return ResidentialTitleIcon;
    case RoomCategory::Commercial: return CommercialTitleIcon;
    case RoomCategory::Happiness: return HappinessTitleIcon;
    case RoomCategory::Elevator: return ElevatorTitleIcon;
  }
  // Reached only by a value outside the five categories; a reference has to be returned, so the
  // commercial icon stands in.
  return CommercialTitleIcon;
}

// Callers that stop at the first match depend on this order, as the economy does when it looks for
// the expert behind a boost.
std::vector<const ExpertMeta*> RewardsMeta::GetAllExperts() const {
  std::vector<const ExpertMeta*> result;
  for (const auto& arena : ArenaExperts)
    for (const ExpertMeta& expert : arena.Experts) result.push_back(&expert);
  return result;
}

const RewardChest* RewardsMeta::FindChest(int arenaIndex, lido::Rarity rarity) const {
  if (arenaIndex < 0 || static_cast<std::size_t>(arenaIndex) >= ArenaChests.size()) return nullptr;
  const auto& chests = ArenaChests[static_cast<std::size_t>(arenaIndex)].Chests;
  // The rarity's integer is the index, and the crate's own Type is not compared. Epic is 2, so an
  // arena with only two crates gives none for it.
  const int r = static_cast<int>(rarity);
  if (r < 0 || static_cast<std::size_t>(r) >= chests.size()) return nullptr;
  return &chests[static_cast<std::size_t>(r)];
}

// --- cruises ---

std::string CruiseReward::ToString() const {
  // The ordered variant keeps the keys as they are inserted; the plain json type would sort them
  // and put Amount first.
  nlohmann::ordered_json j;
  // The qualification is needed: inside this method a bare ToString finds the member, which takes
  // no argument, and hides the free template.
  j["Kind"] = lido::ToString(Kind);
  // One key serves both kinds, so a coin reward in gems prints "Rarity": "Gems".
  j["Rarity"] = IsCrates() ? lido::ToString(Rarity) : lido::ToString(Currency);
  j["Amount"] = Amount;
  return j.dump(4);
}

std::vector<const CruiseData*> CruisesMeta::GetAllCruiseData() const {
  std::vector<const CruiseData*> result;
  for (const ArenaData& arena : Arenas)
    for (const CruiseData& cruise : arena.Cruises) result.push_back(&cruise);
  return result;
}

const CruiseData* CruisesMeta::GetCruiseByName(std::string_view cruiseName) const {
  for (const ArenaData& arena : Arenas)
    for (const CruiseData& cruise : arena.Cruises)
      if (cruise.CruiseName == cruiseName) return &cruise;
  return nullptr;
}

namespace {
void LogNoArena(std::string_view cruiseName) {
  brindle::Debug::Log("Didn't find arena index of cruiseProgression '" + std::string(cruiseName) + "'");
}
}  // namespace

// Records are compared by address, not by content. A copy of a cruise gives -1 even with every
// field equal, so pass a reference obtained from this same model.
int CruisesMeta::GetArenaIndexOfCruise(const CruiseData& cruiseData) const {
  for (std::size_t a = 0; a < Arenas.size(); ++a)
    for (const CruiseData& cruise : Arenas[a].Cruises)
      if (&cruise == &cruiseData) return static_cast<int>(a);
  LogNoArena(cruiseData.CruiseName);
  return -1;
}

int CruisesMeta::GetArenaIndexOfCruise(std::string_view cruiseName) const {
  // The record found lies in Arenas, so the overload by address is sure to find its arena. A
  // missing name is therefore logged once, below, and not twice.
  if (const CruiseData* cruise = GetCruiseByName(cruiseName)) return GetArenaIndexOfCruise(*cruise);
  LogNoArena(cruiseName);
  return -1;
}

// --- the model ---

const ExpertMeta* MetaModel::GetExpertByName(std::string_view name) const {
  for (const auto& arena : RewardsMeta.ArenaExperts)
    for (const ExpertMeta& expert : arena.Experts)
      if (expert.Name == name) return &expert;
  brindle::Debug::Log("didn't find expert named " + std::string(name));
  return nullptr;
}

const BoostableParameter* MetaModel::GetExpertBoostableMeta(RoomCategory /*roomCategory*/,
                                                            BoostableUpgradeTypes boostParameterType) const {
  return UpgradesMeta.FindBoost(boostParameterType);
}

std::optional<AssetId> MetaModel::GetExpertIcon(RoomCategory roomCategory) const {
  // Residential, Elevator and values outside the enumeration share the default and have no icon.
  switch (roomCategory) {
    case RoomCategory::Bank: return StylingMeta.GenericExpertIcon;
    case RoomCategory::Commercial: return StylingMeta.CoinIcon;
    case RoomCategory::Happiness: return StylingMeta.HappinessIcon;
    default: return std::nullopt;
  }
}

std::vector<const ExpertMeta*> MetaModel::GetAvailableExpertsForRoom(
    RoomCategory category, const std::vector<std::string>& ownedExpertNames) const {
  std::vector<const ExpertMeta*> result;
  // The result follows the list of names, so a name given twice yields its expert twice. Each name
  // without configuration also leaves the debug line of GetExpertByName.
  for (const std::string& name : ownedExpertNames) {
    const ExpertMeta* expert = GetExpertByName(name);
    if (expert != nullptr && expert->RoomCategory == category) result.push_back(expert);
  }
  return result;
}

}  // namespace lido
