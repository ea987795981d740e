// The destination map: one arena at a time as islands, paging between arenas, the ship an arena needs.
#pragma once

#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/data/cruises_meta.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

class CruiseInfoPanel;
class MessagePrompter;
class PlayerProgress;
struct MetaModel;

// One island of the shown arena, in height order from the lowest.
struct DestinationIsland {
  int Index = -1;
  float Height = 0.0f;  // vertical place in the cluster
  bool Initialised = false;
  bool CanCruise = false;
  const CruiseData* Cruise = nullptr;
  bool PinPlaced = false;
  bool PinShown = false;  // the pins pop up one after another
  std::string DestinationTime;
  std::string DestinationName;
};

// Lifecycle: hidden until opened; the shown arena is kept while hidden. Slides and pin delays count
// real time.
class MapController {
 public:
  enum class Direction { Left, Right };
  static constexpr float EntryOffset = 1100.0f;
  static constexpr double PinDelay = 0.5;
  static constexpr double PinStagger = 0.11;

  MapController(brindle::FrameLoop& frames, const MetaModel& meta, const PlayerProgress& progress,
                MessagePrompter& prompter, CruiseInfoPanel& panel);
  MapController(const MapController&) = delete;
  MapController& operator=(const MapController&) = delete;

  // The close button was pressed (the screen controller then shows the port).
  brindle::Event<> MapClosed;
  brindle::Event<int> DestinationPressed;

  // Activates the map, loading the shown arena from the left; an open map stays as it is.
  void Show();
  // Deactivates it without the close notice (another screen took over).
  void Hide();
  // The close button: the notice, then hidden.
  void Close();
  void Next();
  void Previous();
  // A tap on an island of the shown arena.
  void TapIsland(int index);

  bool IsShown() const { return shown_; }
  bool IsSliding() const { return sliding_; }
  bool NextEnabled() const { return nextEnabled_; }
  bool PreviousEnabled() const { return previousEnabled_; }
  int ArenaIndex() const { return arena_; }
  const ArenaData* Arena() const;
  const std::vector<DestinationIsland>& Islands() const { return islands_; }
  bool CanCruise() const { return canCruise_; }
  // "You need "Ship" to sail here" while the selected ship is too small; the invitation otherwise.
  bool RequirementShown() const { return !canCruise_; }
  const std::string& RequirementText() const { return requirementText_; }
  const std::string& ArenaNameText() const { return arenaName_; }
  float ClusterOffset() const { return clusterOffset_; }
  CruiseInfoPanel& Panel() const { return panel_; }

  // Scene settings: the slide's length, and each arena's island heights in cluster order (an arena
  // without a list gets one island per destination, from the lowest up).
  double SlideDuration = 0.5;
  std::vector<std::vector<float>> ClusterHeights;

  // Control state the tutorial narrows: the one island that takes a tap (-1: all), the arena
  // buttons held, the close button hidden.
  int OnlyIsland = -1;
  bool PagingHeld = false;
  bool CloseShown = true;

 private:
  void LoadArena(Direction direction);
  brindle::Routine Slide(float from);
  brindle::Routine ShowPin(int index, double delay);

  const MetaModel& meta_;
  const PlayerProgress& progress_;
  MessagePrompter& prompter_;
  CruiseInfoPanel& panel_;
  bool shown_ = false;
  bool sliding_ = false;
  bool nextEnabled_ = true;
  bool previousEnabled_ = false;
  int arena_ = 0;
  bool canCruise_ = true;
  float clusterOffset_ = 0.0f;
  std::string arenaName_;
  std::string requirementText_;
  std::vector<const CruiseData*> cruises_;
  std::vector<DestinationIsland> islands_;
  brindle::RoutineHost pins_;
  brindle::RoutineHost slide_;  // last: its routines go first
};

}  // namespace lido
