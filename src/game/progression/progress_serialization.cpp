#include "game/progression/progress_serialization.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/brindle/date_time_text.h"

namespace lido {

namespace {

using Json = ProgressJsonValue;

// A number that could not be read back would make the whole record unreadable: refuse to write it.
double Finite(double value, const char* member) {
  if (!std::isfinite(value)) throw std::domain_error(std::string(member) + ": not a finite number");
  return value;
}

double FloatMember(float value, const char* member) {
  return Finite(ProgressJson::FloatAsStoredDouble(value), member);
}

template <class T>
Json OrNull(const std::shared_ptr<T>& value) {
  if (!value) return Json(nullptr);
  Json j;
  to_json(j, *value);
  return j;
}

template <class Map>
Json IntKeyed(const Map& map) {
  Json j = Json::object();
  for (const auto& [key, value] : map) j[std::to_string(key)] = OrNull(value);
  return j;
}

void WriteFloorMembers(Json& j, const FloorProgression& value) {
  j = Json::object();
  j["RoomName"] = value.RoomName ? Json(*value.RoomName) : Json(nullptr);
  // No category (the empty floor, the elevator) is none; the text of older saves held "" for it.
  j["RoomCategory"] = value.RoomCategory.empty() ? Json(nullptr) : Json(value.RoomCategory);
  j["CoinsInContainer"] = Finite(value.CoinsInContainer, "CoinsInContainer");
  j["Level"] = value.Level;
  j["ExpertsInRoom"] = value.ExpertsInRoom;
  j["WorkProgressions"] = IntKeyed(value.WorkProgressions);
}

// --- Reading ---

void ReadPoint(const Json& j, StoredPoint& out, const std::string& path) {
  ProgressReader in(j, path);
  in.Read("x", out.x);
  in.Read("y", out.y);
  in.Read("z", out.z);
}

void ReadWork(const Json& j, WorkProgression& out, const std::string& path) {
  ProgressReader in(j, path);
  if (const auto* p = in.Find("WorkerPosition")) ReadPoint(*p, out.WorkerPosition, in.PathOf("WorkerPosition"));
  in.Read("CycleProgression", out.CycleProgression);
  in.Read("CoinsHeld", out.CoinsHeld);
}

// Every entry of an int-keyed map must be a record.
template <class T, class ReadFn>
void ReadIntMap(const ProgressReader& in, std::string_view member, std::map<int, std::shared_ptr<T>>& out,
                ReadFn read) {
  const auto* j = in.Find(member);
  if (!j) return;
  const std::string path = in.PathOf(member);
  ProgressReader map(*j, path);  // checks that it is an object
  out.clear();
  for (const auto& [key, item] : j->items()) {
    const std::string itemPath = path + "." + key;
    const int id = ProgressReader::KeyToInt(key, itemPath);
    auto record = std::make_shared<T>();
    read(item, *record, itemPath);
    out[id] = std::move(record);
  }
}

void ReadFloorMembers(const ProgressReader& in, FloorProgression& out) {
  in.Read("RoomName", out.RoomName);
  std::optional<std::string> category = out.RoomCategory.empty() ? std::nullopt : std::optional(out.RoomCategory);
  in.Read("RoomCategory", category);
  out.RoomCategory = category.value_or("");
  in.Read("CoinsInContainer", out.CoinsInContainer);
  in.Read("Level", out.Level);
  if (const auto* list = in.Find("ExpertsInRoom")) {
    const std::string path = in.PathOf("ExpertsInRoom");
    if (!list->is_array()) ProgressReader::Fail(path, "expected an array, found " + ProgressReader::Describe(*list));
    out.ExpertsInRoom.clear();
    for (std::size_t i = 0; i < list->size(); ++i)
      out.ExpertsInRoom.push_back(ProgressReader::ToString((*list)[i], path + "." + std::to_string(i)));
  }
  ReadIntMap(in, "WorkProgressions", out.WorkProgressions, ReadWork);
}

void ReadFloor(const Json& j, FloorProgression& out, const std::string& path) {
  ReadFloorMembers(ProgressReader(j, path), out);
}

void ReadElevator(const Json& j, ElevatorProgression& out, const std::string& path) {
  ProgressReader in(j, path);
  ReadFloorMembers(in, out);
  in.Read("InFloor", out.InFloor);
}

void ReadCruise(const Json& j, CruiseProgression& out, const std::string& path) {
  ProgressReader in(j, path);
  in.Read("CruiseID", out.CruiseID);
  in.Read("DestinationName", out.DestinationName);
  in.Read("ShipID", out.ShipID);
  in.Read("ArenaIndex", out.ArenaIndex);
  in.Read("DueTime", out.DueTime);
  in.Read("HappinessGathered", out.HappinessGathered);
  in.Read("HappinessRequirement", out.HappinessRequirement);
  in.Read("HappinessCoinPentalyThreshold", out.HappinessCoinPentalyThreshold);
  if (const auto* list = in.Find("EventCosts")) {
    const std::string listPath = in.PathOf("EventCosts");
    if (!list->is_array())
      ProgressReader::Fail(listPath, "expected an array, found " + ProgressReader::Describe(*list));
    out.EventCosts.clear();
    for (std::size_t i = 0; i < list->size(); ++i)
      out.EventCosts.push_back(ProgressReader::ToDouble((*list)[i], listPath + "." + std::to_string(i)));
  }
  in.Read("ExpectedFloorAtCruiseEnd", out.ExpectedFloorAtCruiseEnd);
  in.Read("EventsMade", out.EventsMade);
}

void ReadShip(const Json& j, ShipProgress& out, const std::string& path) {
  ProgressReader in(j, path);
  ReadIntMap(in, "Floors", out.Floors, ReadFloor);
  if (const auto* e = in.Find("Elevator")) {
    auto elevator = std::make_shared<ElevatorProgression>();
    ReadElevator(*e, *elevator, in.PathOf("Elevator"));
    out.Elevator = std::move(elevator);
  }
  // null is a ship between cruises.
  if (auto it = j.find("CurrentCruiseProgression"); it != j.end()) {
    if (it->is_null()) {
      out.CurrentCruiseProgression.reset();
    } else {
      auto cruise = std::make_shared<CruiseProgression>();
      ReadCruise(*it, *cruise, in.PathOf("CurrentCruiseProgression"));
      out.CurrentCruiseProgression = std::move(cruise);
    }
  }
  in.Read("GuestsOnBoard", out.GuestsOnBoard);
  in.Read("GuestsCapacity", out.GuestsCapacity);
  in.Read("ElevatorOnFloor", out.ElevatorOnFloor);
  in.Read("ShipID", out.ShipID);
}

void ReadCrate(const Json& j, CrateProgression& out, const std::string& path) {
  ProgressReader in(j, path);
  in.Read("ArenaIndex", out.ArenaIndex);
  in.Read("Rarity", out.Rarity);
}

void ReadExpert(const Json& j, ExpertProgression& out, const std::string& path) {
  ProgressReader in(j, path);
  in.Read("Name", out.Name);
  in.Read("Amount", out.Amount);
  in.Read("Level", out.Level);
  in.Read("AmountToNextLevel", out.AmountToNextLevel);
  in.Read("BoostID", out.BoostID);
}

void ReadInventory(const Json& j, PlayerInventory& out, const std::string& path) {
  ProgressReader in(j, path);
  if (const auto* list = in.Find("Crates")) {
    const std::string listPath = in.PathOf("Crates");
    if (!list->is_array())
      ProgressReader::Fail(listPath, "expected an array, found " + ProgressReader::Describe(*list));
    out.Crates.clear();
    for (std::size_t i = 0; i < list->size(); ++i) {
      auto crate = std::make_shared<CrateProgression>();
      ReadCrate((*list)[i], *crate, listPath + "." + std::to_string(i));
      out.Crates.push_back(std::move(crate));
    }
  }
  if (const auto* map = in.Find("Experts")) {
    const std::string mapPath = in.PathOf("Experts");
    ProgressReader check(*map, mapPath);
    out.Experts.clear();
    for (const auto& [name, item] : map->items()) {
      auto expert = std::make_shared<ExpertProgression>();
      ReadExpert(item, *expert, mapPath + "." + name);
      out.Experts[name] = std::move(expert);
    }
  }
}

void ReadTutorial(const Json& j, TutorialProgress& out, const std::string& path) {
  ProgressReader in(j, path);
  in.Read("DidBasicLoop", out.DidBasicLoop);
  in.Read("DidElevatorUpgrade", out.DidElevatorUpgrade);
  in.Read("DidBankUpgrade", out.DidBankUpgrade);
  in.Read("DidSecondCommecialFloor", out.DidSecondCommecialFloor);
  in.Read("DidCruiseStart", out.DidCruiseStart);
  in.Read("DidHappiness", out.DidHappiness);
  in.Read("DidExperts", out.DidExperts);
}

}  // namespace

void to_json(Json& j, const StoredPoint& value) {
  j = Json::object();
  j["x"] = FloatMember(value.x, "x");
  j["y"] = FloatMember(value.y, "y");
  j["z"] = FloatMember(value.z, "z");
}

void to_json(Json& j, const WorkProgression& value) {
  j = Json::object();
  to_json(j["WorkerPosition"], value.WorkerPosition);
  j["CycleProgression"] = FloatMember(value.CycleProgression, "CycleProgression");
  j["CoinsHeld"] = Finite(value.CoinsHeld, "CoinsHeld");
}

void to_json(Json& j, const FloorProgression& value) { WriteFloorMembers(j, value); }

void to_json(Json& j, const ElevatorProgression& value) {
  WriteFloorMembers(j, value);
  j["InFloor"] = value.InFloor;
}

void to_json(Json& j, const CruiseProgression& value) {
  j = Json::object();
  j["CruiseID"] = value.CruiseID;
  j["DestinationName"] = value.DestinationName;
  j["ShipID"] = value.ShipID;
  j["ArenaIndex"] = value.ArenaIndex;
  j["DueTime"] = brindle::DateTimeText::Format(value.DueTime);
  j["HappinessGathered"] = FloatMember(value.HappinessGathered, "HappinessGathered");
  j["HappinessRequirement"] = FloatMember(value.HappinessRequirement, "HappinessRequirement");
  j["HappinessCoinPentalyThreshold"] =
      FloatMember(value.HappinessCoinPentalyThreshold, "HappinessCoinPentalyThreshold");
  Json costs = Json::array();
  for (double cost : value.EventCosts) costs.push_back(Finite(cost, "EventCosts"));
  j["EventCosts"] = std::move(costs);
  j["ExpectedFloorAtCruiseEnd"] = value.ExpectedFloorAtCruiseEnd;
  j["EventsMade"] = value.EventsMade;
}

void to_json(Json& j, const ShipProgress& value) {
  j = Json::object();
  j["Floors"] = IntKeyed(value.Floors);
  j["Elevator"] = OrNull(value.Elevator);
  j["CurrentCruiseProgression"] = OrNull(value.CurrentCruiseProgression);
  j["GuestsOnBoard"] = value.GuestsOnBoard;
  j["GuestsCapacity"] = value.GuestsCapacity;
  j["ElevatorOnFloor"] = value.ElevatorOnFloor;
  j["ShipID"] = value.ShipID;
}

void to_json(Json& j, const CrateProgression& value) {
  j = Json::object();
  j["ArenaIndex"] = value.ArenaIndex;
  j["Rarity"] = value.Rarity;
}

void to_json(Json& j, const ExpertProgression& value) {
  j = Json::object();
  j["Name"] = value.Name;
  j["Amount"] = value.Amount;
  j["Level"] = value.Level;
  j["AmountToNextLevel"] = value.AmountToNextLevel;
  j["BoostID"] = value.BoostID;
}

void to_json(Json& j, const PlayerInventory& value) {
  j = Json::object();
  Json crates = Json::array();
  for (const auto& crate : value.Crates) crates.push_back(OrNull(crate));
  j["Crates"] = std::move(crates);
  Json experts = Json::object();
  for (const auto& [name, expert] : value.Experts) experts[name] = OrNull(expert);
  j["Experts"] = std::move(experts);
}

void to_json(Json& j, const TutorialProgress& value) {
  j = Json::object();
  j["DidBasicLoop"] = value.DidBasicLoop;
  j["DidElevatorUpgrade"] = value.DidElevatorUpgrade;
  j["DidBankUpgrade"] = value.DidBankUpgrade;
  j["DidSecondCommecialFloor"] = value.DidSecondCommecialFloor;
  j["DidCruiseStart"] = value.DidCruiseStart;
  j["DidHappiness"] = value.DidHappiness;
  j["DidExperts"] = value.DidExperts;
}

void to_json(Json& j, const PlayerProgress& value) {
  j = Json::object();
  j["Coins"] = Finite(value.Coins, "Coins");
  j["Gems"] = value.Gems;
  j["Science"] = value.Science;
  j["Ships"] = IntKeyed(value.Ships);
  j["Inventory"] = OrNull(value.Inventory);
  j["TutorialProgress"] = OrNull(value.TutorialProgress);
  j["SelectedShip"] = value.SelectedShip;
  j["Level"] = value.Level;
  j["XP"] = value.XP;
  j["HighestFloor"] = value.HighestFloor;
  j["HighestArena"] = value.HighestArena;
  j["LogOutTime"] = brindle::DateTimeText::Format(value.LogOutTime);
}

void from_json(const Json& j, PlayerProgress& value) {
  ProgressReader in(j, "");
  in.Read("Coins", value.Coins);
  in.Read("Gems", value.Gems);
  in.Read("Science", value.Science);
  ReadIntMap(in, "Ships", value.Ships, ReadShip);
  if (const auto* inv = in.Find("Inventory")) {
    auto inventory = std::make_shared<PlayerInventory>();
    ReadInventory(*inv, *inventory, "Inventory");
    value.Inventory = std::move(inventory);
  }
  if (const auto* tut = in.Find("TutorialProgress")) {
    auto tutorial = std::make_shared<TutorialProgress>();
    ReadTutorial(*tut, *tutorial, "TutorialProgress");
    value.TutorialProgress = std::move(tutorial);
  }
  in.Read("SelectedShip", value.SelectedShip);
  in.Read("Level", value.Level);
  in.Read("XP", value.XP);
  in.Read("HighestFloor", value.HighestFloor);
  in.Read("HighestArena", value.HighestArena);
  in.Read("LogOutTime", value.LogOutTime);
}

}  // namespace lido
