/*
 * Flattens the game's state into an ordered list of name and value texts and hashes that list, so
 * two runs can be compared by one number or member by member. DeviceMembers is the top of the
 * walk: it adds the device's own values, then the frame loop's, then the scene's, with each part
 * appending to the same list. Order counts towards the hash, so moving, renaming or adding a
 * member changes the hash of an otherwise equal state. Parts that do not exist add no members, and
 * MemberTrack::Diff then reports their names as gone.
 */
#include "game/replay/state_hash.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "core/brindle/frame_loop.h"
#include "core/brindle/random.h"
#include "game/structures/work_cycle.h"
#include "game/structures/work_handler.h"
#include "game/rewards/crate_opening.h"
#include "game/cruises/cruise_controller.h"
#include "game/entities/coins_container.h"
#include "game/entities/human.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/progression/progress_serialization.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"

namespace lido {

// Passing an earlier result as hash continues it: hashing "ab" and then "c" gives the same as
// hashing "abc" in one go. Overflow in the product is intended, as unsigned arithmetic wraps
// modulo 2^64.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash) {
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xC3 would be sign-extended and flip the upper 56 bits
    // as well; the cast keeps the result the same on every platform.
    hash ^= static_cast<unsigned char>(c);
    hash *= Fnv1aPrime;
  }
  return hash;
}

std::uint64_t HashMembers(const StateMembers& members) {
  std::uint64_t hash = Fnv1aOffset;
  for (const StateMember& m : members) {
    hash = Fnv1a(m.Name, hash);
    // The separators keep boundaries in the hash, so name "ab" with value "c" differs from "a"
    // with "bc". The length is given explicitly because a view built from the literal alone would
    // stop at the NUL and be empty.
    hash = Fnv1a(std::string_view("\0", 1), hash);
    hash = Fnv1a(m.Value, hash);
    hash = Fnv1a("\n", hash);
  }
  return hash;
}

std::string HashText(std::uint64_t hash) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Fills from the right, four bits at a time, and keeps leading zeros: 0x2a becomes fourteen
  // zeros and then "2a". The fixed width lets hashes be compared as plain texts.
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = digits[hash & 0xF];
  return text;
}

std::string NumberText(double value) {
  // Every NaN gets the same text, whatever its sign or payload bits.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // The shortest text that reads back exactly is fixed by the value's bits alone.
  char buffer[64];
  // to_chars ignores the locale, so the decimal point is always a dot. The shortest form of a
  // double fits easily in 64 characters, so the error code is not examined. 1.0 gives "1", and
  // -0.0 gives "-0", which counts as different from "0".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void MemberWriter::Add(std::string_view name, std::string value) {
  out_.push_back(StateMember{std::string(name), std::move(value)});
}

// Walks the value recursively and joins the path with dots: {"a": {"b": [5, 7]}} under "record"
// gives record.a.b.0 and record.a.b.1. An empty object or array adds no member at all.
void MemberWriter::AddJson(std::string_view name, const nlohmann::ordered_json& value) {
  const std::string prefix(name);
  switch (value.type()) {
    case nlohmann::ordered_json::value_t::object:
      for (const auto& [key, member] : value.items()) AddJson(prefix + "." + key, member);
      return;
    case nlohmann::ordered_json::value_t::array:
      for (std::size_t i = 0; i < value.size(); ++i) AddJson(prefix + "." + std::to_string(i), value[i]);
      return;
    case nlohmann::ordered_json::value_t::string:
      Add(prefix, value.get<std::string>());
      return;
    case nlohmann::ordered_json::value_t::boolean:
      Add(prefix, value.get<bool>());
      return;
    // Signed, unsigned and floating values are each read in their own type; going through double
    // would round integers above 2^53.
    case nlohmann::ordered_json::value_t::number_integer:
      Add(prefix, value.get<std::int64_t>());
      return;
    case nlohmann::ordered_json::value_t::number_unsigned:
      Add(prefix, value.get<std::uint64_t>());
      return;
    case nlohmann::ordered_json::value_t::number_float:
      Add(prefix, value.get<double>());
      return;
    default:
      Add(prefix, "null");
      return;
  }
}

void AppendFrameMembers(const brindle::FrameLoop& frames, StateMembers& out) {
  MemberWriter w(out);
  w.Add("frames.count", frames.FrameCount());
  w.Add("frames.time", frames.Time());
  w.Add("frames.realtime", frames.RealtimeSinceStartup());
  w.Add("frames.time_scale", frames.TimeScale());
}

void AppendRandomMembers(const brindle::Random& random, StateMembers& out) {
  MemberWriter w(out);
  const auto& words = random.State();
  // The generator's whole state is listed, so a single extra or missing draw shows up here even
  // before it affects anything else.
  for (std::size_t i = 0; i < words.size(); ++i) w.Add("random." + std::to_string(i), words[i]);
}

namespace {

void AddCycle(MemberWriter& w, const std::string& prefix, const WorkCycle* cycle) {
  // A missing cycle adds nothing, which lets callers pass the pointer on unchecked.
  if (cycle == nullptr) return;
  w.Add(prefix + ".working", cycle->IsWorking());
  w.Add(prefix + ".duration", cycle->CycleDuration());
  w.Add(prefix + ".due", cycle->DueTime());
}

void AddRoom(MemberWriter& w, const std::string& prefix, const Room& room) {
  w.Add(prefix + ".room", room.IsEmptyFloor() ? std::string("(empty)") : room.Name());
  if (const auto record = room.RoomProgression()) w.Add(prefix + ".level", record->Level);
  if (const CoinsContainer* container = room.CoinsContainer()) w.Add(prefix + ".container", container->CurrentAmount());
  w.Add(prefix + ".happiness_event", room.IsInHappinessEvent());
  const auto& handlers = room.WorkHandlers();
  for (std::size_t i = 0; i < handlers.size(); ++i) {
    const WorkHandler& handler = *handlers[i];
    // Workers are named by their position in the room's list, so a reordered list shows up as
    // changed values under the same names.
    const std::string worker = prefix + ".workers." + std::to_string(i);
    w.Add(worker + ".state", static_cast<int>(handler.State()));
    if (const Human* human = handler.Worker()) {
      w.Add(worker + ".coins_held", human->CoinsHeld());
      w.Add(worker + ".walking", human->IsWalking());
      w.Add(worker + ".arrival", human->ArrivalTime());
      w.Add(worker + ".speed", human->Speed());
    }
    AddCycle(w, worker + ".cycle", handler.WorkCycle());
  }
}

}  // namespace

void AppendSceneMembers(const GameScene& scene, StateMembers& out) {
  MemberWriter w(out);
  AppendRandomMembers(scene.Random(), out);

  // The saved progress is taken in its serialized form, so a field added to that serialization
  // joins the hash without a change here.
  nlohmann::ordered_json record;
  to_json(record, scene.Progress());
  w.AddJson("record", record);

  const CruiseShip& ship = scene.Ship();
  // The ship's number is part of each name. After a switch to another ship, the old ship's members
  // are all reported as gone and the new ship's are set afresh.
  const std::string shipPrefix = "ships." + std::to_string(ship.CurrentShip());
  w.Add(shipPrefix + ".built", ship.IsBuilt());
  for (const Room* room : ship.Rooms())
    if (room != nullptr) AddRoom(w, shipPrefix + ".floors." + std::to_string(room->Floor()), *room);
  if (const Elevator* elevator = ship.Elevator()) {
    const std::string e = shipPrefix + ".elevator";
    w.Add(e + ".level", elevator->Level());
    w.Add(e + ".state", static_cast<int>(elevator->ElevatorState()));
    w.Add(e + ".floor", elevator->InFloor());
    w.Add(e + ".destination", elevator->DestinationFloor());
    w.Add(e + ".gathered", elevator->GatheredCoins());
    w.Add(e + ".active", elevator->IsActive());
    w.Add(e + ".moving", elevator->IsMoving());
    AddCycle(w, e + ".cycle", elevator->WorkCycle());
  }

  const CruiseController& cruises = scene.Cruises();
  w.Add("cruise.active", cruises.IsActive());
  w.Add("cruise.in_cruise", cruises.IsInCruise());
  w.Add("cruise.seconds_left", cruises.SecondsLeft());

  const CrateOpening& crates = scene.Crates();
  w.Add("crate_opening.loaded", crates.IsLoaded());
  w.Add("crate_opening.revealed", crates.RevealedCount());
  w.Add("crate_opening.prizes", static_cast<int>(crates.Content().size()));

  const OfflineManager& offline = scene.Offline();
  w.Add("offline.popup", offline.IsPopupShown());
  w.Add("offline.gain", offline.FinalGain());
}

StateMembers DeviceMembers(const DeviceView& device) {
  StateMembers members;
  MemberWriter w(members);
  w.Add("device.frames", device.Frames);
  w.Add("device.clock_ms", device.ClockMs);
  w.Add("device.launches", device.Launches);
  w.Add("device.cruises_completed", device.CruisesCompleted);
  w.Add("device.simulated_seconds", device.SimulatedSeconds);
  w.Add("scene", !device.Running ? "quit" : device.InGame ? "game" : "lobby");
  // Without a running game there is no loop or scene to read, so the list ends with the device's
  // values and the scene name.
  if (!device.Running) return members;
  w.Add("paused", device.Paused);
  w.Add("privacy_popup", device.PrivacyPopup);
  if (device.Loop != nullptr) AppendFrameMembers(*device.Loop, members);
  // Both conditions are needed: InGame says which scene is showing, and the pointer may still be
  // null.
  if (device.InGame && device.Scene != nullptr) AppendSceneMembers(*device.Scene, members);
  return members;
}

}  // namespace lido
