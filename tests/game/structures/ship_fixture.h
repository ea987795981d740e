// A small game scene for the ship tests: frame loop, seeded random, manual clock, in-memory store,
// a hand-made configuration, the real progress, economy and cruise controller.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/brindle/frame_loop.h"
#include "core/brindle/random.h"
#include "game/cruises/cruise_controller.h"
#include "game/shared/game_events.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/player_progress.h"
#include "game/scene/scene_parts.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/rooms_manager.h"
#include "game/ui/message_prompter.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_preference_store.h"
#include "support/test_support.h"

namespace lido::testing {

// Tunables of the hand-made configuration.
struct TinyConfig {
  int maxFloors = 3;
  int uniqueFloors = 2;
  int maxCapacity = 40;
  float commercialProduction = 100.0f;  // coins per cycle at level 1
  float commercialSpeed = 20.0f;        // coins per second of service
  float bankProduction = 200.0f;        // a bank worker's load
  float bankSpeed = 100.0f;
  float elevatorCapacity = 1000.0f;
  float elevatorServiceSpeed = 500.0f;
  float elevatorFloorsPerSecond = 1.0f;
  float elevatorFloorsPerSecondPerLevel = 0.0f;
};

// Whether a captured line contains text.
inline bool Logged(const CapturedConsole& console, std::string_view text) {
  for (const auto& line : console.lines)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

std::shared_ptr<MetaModel> MakeTinyMeta(const TinyConfig& config = {});

class ShipFixture {
 public:
  explicit ShipFixture(const TinyConfig& config = {});
  ~ShipFixture();

  // Builds the ship and starts the cruise controller (no cruise runs: the tutorial's cruise step is done).
  void Start();
  // Steps frames straight to each due time until `seconds` of game time have passed.
  void RunFor(double seconds);
  // Steps frames of zero length (for waits of one frame).
  void Frames(int count);
  void StartCruise();
  void EndCruise();
  void DestroyShip() {
    parts->DestroyShip();
    ship = nullptr;
  }

  // Saved floors for a ship built from records: floor 1 bank, the given commercial floors, empty, roof.
  void SaveShip(const std::vector<std::string>& commercialRooms, bool withEmptyFloor = true);
  std::shared_ptr<FloorProgression> Floor(int floor) const;
  Room& RoomAt(int floor) const;

  TinyConfig config;
  CapturedConsole quiet;  // the economy's notes about the tiny tables stay out of the test output
  brindle::FrameLoop frames;
  platform::ManualClock clock;
  platform::MemoryPreferenceStore store;
  std::unique_ptr<SceneParts> parts;
  // The parts the tests reach.
  std::shared_ptr<MetaModel> meta;
  std::shared_ptr<PlayerProgress> progress;
  GameEvents& events;
  brindle::Random& random;
  EconomyManager& economy;
  PresentationQueue& presentation;
  RoomsManager& roomsManager;
  MessagePrompter* prompter;
  CruiseController* cruises;
  CruiseShip* ship;
};

}  // namespace lido::testing
