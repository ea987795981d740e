/*
 * Shows one arena of destinations at a time and pages between them. Show, Next and Previous all go
 * through LoadArena, which rebuilds the islands, then starts a delayed routine for each placed pin
 * and a slide. Paging is off from the load until the slide ends, when Slide works out which
 * neighbours exist. Pins and slide have separate hosts, so hiding stops the pins alone.
 */
#include "game/ui/map_controller.h"

#include <algorithm>
#include <chrono>

#include "core/brindle/console.h"
#include "core/brindle/fast_tween.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_utils.h"
#include "game/progression/player_progress.h"
#include "game/ui/cruise_info_panel.h"
#include "game/ui/message_prompter.h"

namespace lido {

MapController::MapController(brindle::FrameLoop& frames, const MetaModel& meta, const PlayerProgress& progress,
                             MessagePrompter& prompter, CruiseInfoPanel& panel)
    : meta_(meta), progress_(progress), prompter_(prompter), panel_(panel), pins_(frames), slide_(frames) {}

const ArenaData* MapController::Arena() const {
  const auto& arenas = meta_.CruisesMeta.Arenas;
  if (arena_ < 0 || arena_ >= static_cast<int>(arenas.size())) return nullptr;
  return &arenas[static_cast<std::size_t>(arena_)];
}

void MapController::Show() {
  if (shown_) return;
  shown_ = true;
  panel_.Reset();
  LoadArena(Direction::Left);
}

void MapController::Hide() {
  shown_ = false;
  pins_.StopAll();
}

void MapController::Close() {
  if (!shown_ || !CloseShown) return;
  // The notice goes out while the map still counts as shown; a listener may call Hide itself, as
  // hiding twice has the same result as once.
  MapClosed.Invoke();
  Hide();
}

void MapController::Next() {
  if (!shown_ || !nextEnabled_ || PagingHeld) return;
  ++arena_;
  LoadArena(Direction::Right);
}

void MapController::Previous() {
  if (!shown_ || !previousEnabled_ || PagingHeld) return;
  --arena_;
  LoadArena(Direction::Left);
}

void MapController::LoadArena(Direction direction) {
  const auto& arenas = meta_.CruisesMeta.Arenas;
  // A configuration that lost arenas since the last visit starts again from the first.
  if (arena_ >= static_cast<int>(arenas.size()) || arena_ < 0) arena_ = 0;
  nextEnabled_ = false;
  previousEnabled_ = false;
  // Waiting pins know their island only by index, so one left running would mark an island of the
  // new arena.
  pins_.StopAll();
  islands_.clear();
  cruises_.clear();
  if (arenas.empty()) {
    arenaName_.clear();
    return;
  }
  const ArenaData& arena = arenas[static_cast<std::size_t>(arena_)];
  arenaName_ = arena.ArenaName;

  // These point into the metadata, so its cruise lists must stay in place while the islands are in
  // use.
  for (const CruiseData& c : arena.Cruises) cruises_.push_back(&c);
  // With the heights sorted too, the shortest cruise lands on the lowest island; equal durations
  // keep their configured order.
  std::stable_sort(cruises_.begin(), cruises_.end(),
                   [](const CruiseData* a, const CruiseData* b) { return a->MinutesDuration < b->MinutesDuration; });

  std::vector<float> heights;
  // An arena without a height list gets 0, 1, 2 for three cruises, so its counts match; a
  // configured list may differ in length.
  if (static_cast<std::size_t>(arena_) < ClusterHeights.size()) heights = ClusterHeights[static_cast<std::size_t>(arena_)];
  else
    for (std::size_t i = 0; i < cruises_.size(); ++i) heights.push_back(static_cast<float>(i));
  std::stable_sort(heights.begin(), heights.end());
  for (std::size_t i = 0; i < heights.size(); ++i) {
    DestinationIsland island;
    island.Index = static_cast<int>(i);
    island.Height = heights[i];
    islands_.push_back(island);
  }

  canCruise_ = progress_.SelectedShip >= arena.MinimumShipId;
  const auto& ships = meta_.ShipsMeta.Ships;
  const std::string shipName = arena.MinimumShipId >= 0 && arena.MinimumShipId < static_cast<int>(ships.size())
                                   ? ships[static_cast<std::size_t>(arena.MinimumShipId)].Name
                                   : "ship " + std::to_string(arena.MinimumShipId);
  requirementText_ = "You need \"" + shipName + "\" to sail here";

  // On a mismatch the islands stay uninitialised with a null Cruise, and TapIsland turns such taps
  // away before it reads the cruise.
  if (islands_.size() != cruises_.size()) {
    brindle::Debug::Log("Missmatching cluster islands " + std::to_string(islands_.size()) +
                        " with cruiseProgression amount " + std::to_string(cruises_.size()));
  } else {
    for (std::size_t i = 0; i < islands_.size(); ++i) {
      DestinationIsland& island = islands_[i];
      island.Initialised = true;
      island.CanCruise = canCruise_;
      island.Cruise = cruises_[i];
      if (!canCruise_) continue;
      island.PinPlaced = true;
      island.DestinationTime = EconomyUtils::TimeSpanToString(
          std::chrono::milliseconds(static_cast<std::int64_t>(island.Cruise->MinutesDuration) * 60000));
      island.DestinationName = island.Cruise->CruiseName;
      // With the ship large enough, the third pin (i = 2) waits 0.5 + 0.11 * 2 = 0.72 seconds.
      pins_.Start(ShowPin(island.Index, PinDelay + PinStagger * static_cast<double>(i)));
    }
  }
  // An earlier slide left running would move the cluster too and switch paging back on early.
  slide_.StopAll();
  slide_.Start(Slide(direction == Direction::Right ? EntryOffset : -EntryOffset));
}

brindle::Routine MapController::Slide(float from) {
  sliding_ = true;
  co_await brindle::FastTween::Tween(from, 0.0f, static_cast<float>(SlideDuration), true,
                                     [this](float x) { clusterOffset_ = x; }, brindle::FastTween::Ease::easeInOutCubic);
  sliding_ = false;
  // With three arenas last is 2: at index 2 only going back is enabled, at index 0 only going on.
  const int last = static_cast<int>(meta_.CruisesMeta.Arenas.size()) - 1;
  nextEnabled_ = arena_ < last;
  previousEnabled_ = arena_ > 0;
}

brindle::Routine MapController::ShowPin(int index, double delay) {
  co_await brindle::WaitForSecondsRealtime(delay);
  if (index < static_cast<int>(islands_.size())) islands_[static_cast<std::size_t>(index)].PinShown = true;
}

void MapController::TapIsland(int index) {
  if (index < 0 || index >= static_cast<int>(islands_.size())) return;
  const DestinationIsland& island = islands_[static_cast<std::size_t>(index)];
  // While one island is singled out, taps on the others are dropped without a message.
  if (OnlyIsland >= 0 && index != OnlyIsland) return;
  if (!island.Initialised || !island.CanCruise) {
    prompter_.ShowMessage(PrompterType::LargerShip, MessagePrompter::DefaultDuration);
    return;
  }
  DestinationPressed.Invoke(index);
  panel_.Show(index, *island.Cruise, arena_);
}

}  // namespace lido
