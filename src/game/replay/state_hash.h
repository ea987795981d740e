// The game's state as a flat list of named members, and its 64-bit hash.
//
// Each member is a name ("ships.0.floors.3.level") and a canonical value text: integers in decimal,
// floating values in their shortest text that reads back to the same bits ("nan", "inf", "-inf"
// aside), booleans as true/false, texts as they are. The hash is 64-bit FNV-1a over, for every
// member in list order, the name's bytes, a 0 byte, the value's bytes and a newline byte. Nothing in
// it depends on the compiler, the build type, pointers or unordered containers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace brindle {
class FrameLoop;
class Random;
}  // namespace brindle

namespace lido {

class GameScene;

struct StateMember {
  std::string Name;
  std::string Value;
};
using StateMembers = std::vector<StateMember>;

inline constexpr std::uint64_t Fnv1aOffset = 14695981039346656037ull;
inline constexpr std::uint64_t Fnv1aPrime = 1099511628211ull;

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = Fnv1aOffset);
std::uint64_t HashMembers(const StateMembers& members);
// Sixteen lower-case hex digits.
std::string HashText(std::uint64_t hash);

std::string NumberText(double value);

// Adds members under a prefix ("a.b"), so names stay consistent.
class MemberWriter {
 public:
  explicit MemberWriter(StateMembers& out) : out_(out) {}
  void Add(std::string_view name, std::string value);
  void Add(std::string_view name, double value) { Add(name, NumberText(value)); }
  void Add(std::string_view name, float value) { Add(name, NumberText(static_cast<double>(value))); }
  void Add(std::string_view name, std::int64_t value) { Add(name, std::to_string(value)); }
  void Add(std::string_view name, std::uint64_t value) { Add(name, std::to_string(value)); }
  void Add(std::string_view name, int value) { Add(name, std::to_string(value)); }
  void Add(std::string_view name, bool value) { Add(name, std::string(value ? "true" : "false")); }
  void Add(std::string_view name, const char* value) { Add(name, std::string(value)); }
  // Every leaf of a JSON value, arrays by index and objects in their member order.
  void AddJson(std::string_view name, const nlohmann::ordered_json& value);

 private:
  StateMembers& out_;
};

// The frame loop's times and frame count.
void AppendFrameMembers(const brindle::FrameLoop& frames, StateMembers& out);
// The random source's four state words.
void AppendRandomMembers(const brindle::Random& random, StateMembers& out);
// A game scene: the saved record (under "record."), the shown ship's live state (containers,
// workers and their cycles, the elevator), the cruise, the crate being opened and the offline popup.
void AppendSceneMembers(const GameScene& scene, StateMembers& out);

// One device running one process at most, as a front-end sees it.
struct DeviceView {
  std::int64_t Frames = 0;          // stepped over the device's life
  std::int64_t ClockMs = 0;         // the device clock, ms since the epoch
  int Launches = 0;
  int CruisesCompleted = 0;
  double SimulatedSeconds = 0.0;    // the frames' lengths added up
  bool Running = false;
  bool InGame = false;
  bool Paused = false;
  bool PrivacyPopup = false;
  const brindle::FrameLoop* Loop = nullptr;  // the running process's
  const GameScene* Scene = nullptr;          // once in game
};
// The device's members ("device.frames", ...), the scene, then the loop's and the game scene's.
StateMembers DeviceMembers(const DeviceView& device);

}  // namespace lido
