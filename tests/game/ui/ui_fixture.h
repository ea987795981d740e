// A small scene for the interface tests: frame loop, in-memory store, hand-made configuration with simple
// prices, the real progress, economy, cruise controller and prompter, and real rooms without a ship.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/brindle/frame_loop.h"
#include "core/brindle/preference_store.h"
#include "game/cruises/cruise_controller.h"
#include "game/shared/game_events.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/progression/player_progress.h"
#include "game/scene/scene_parts.h"
#include "game/ui/elevator_ui.h"
#include "game/ui/room_profile.h"
#include "game/ui/room_ui.h"
#include "game/structures/room.h"
#include "game/ui/message_prompter.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_preference_store.h"
#include "support/test_support.h"

namespace lido::testing {

// Whether a captured line contains text.
inline bool Logged(const CapturedConsole& console, std::string_view text) {
  for (const auto& line : console.lines)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

// Prices: every commercial level and a new floor cost 100, every residential level 10, a bank level
// doubles (level n costs 10 * 2^(n-1)). Milestones at levels 10 and 15. The expert "Haggler" takes 20 % off
// the upgrades of the room it is in.
std::shared_ptr<MetaModel> MakeUiMeta();

class UiFixture {
 public:
  UiFixture();
  ~UiFixture();

  const RoomData* Data(const std::string& name) const { return meta->RoomsMeta.FindRoom(name); }
  std::shared_ptr<FloorProgression> Record(int floor) const;
  // A real room on that floor, bound to the saved record of the floor (none: the empty floor).
  std::unique_ptr<Room> MakeRoom(int floor, const std::string& roomName);
  // Steps frames of 50 ms until `seconds` of real time have passed.
  void Advance(double seconds);
  void SetCoins(double coins);
  bool NoticeShown(PrompterType type) const { return prompter->IsShown() && prompter->ShownType() == type; }

  CapturedConsole quiet;
  brindle::FrameLoop frames;
  platform::ManualClock clock;
  platform::MemoryPreferenceStore store;
  std::unique_ptr<SceneParts> parts;  // the ship stays unbuilt: the tests make the rooms they need
  // The parts the tests reach.
  std::shared_ptr<MetaModel> meta;
  std::shared_ptr<PlayerProgress> progress;
  GameEvents& events;
  EconomyManager& economy;
  PresentationQueue& presentation;
  MessagePrompter* prompter;
  CruiseController* cruises;

  // The interface pieces as the scene makes them, on this fixture's parts.
  std::unique_ptr<RoomUI> MakeOverlay() const;
  std::unique_ptr<ElevatorUI> MakeElevatorOverlay() const;
  std::unique_ptr<RoomProfile> MakeProfile() const;
};

}  // namespace lido::testing
