// The collection screen: every expert of every arena as a card, owned or not, built gradually.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/ui/collection_expert_ui.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

class PlayerProgress;
struct ArenaData;
struct ArenaExperts;
struct MetaModel;

// One arena's cards, shown one by one.
class ArenaCollectionContainer {
 public:
  static constexpr double CardInterval = 0.032;  // real seconds between two cards appearing

  ArenaCollectionContainer(brindle::FrameLoop& frames, const StylingMeta& styling, const PlayerInventory& inventory,
                           const IFavouriteRooms& rooms, brindle::Event<const ExpertMeta&>& clicked);
  ArenaCollectionContainer(const ArenaCollectionContainer&) = delete;
  ArenaCollectionContainer& operator=(const ArenaCollectionContainer&) = delete;

  void Set(const std::string& arenaName, const std::vector<ExpertMeta>& experts, int minimumShipId);

  const std::string& NameText() const { return name_; }
  const std::string& CollectedText() const { return collectedText_; }
  int Collected() const { return collected_; }
  // Always hidden: every arena's experts can be collected from the start.
  bool LockShown() const { return false; }
  int MinimumShipId() const { return minimumShipId_; }
  std::vector<std::unique_ptr<CollectionExpertUI>>& Cards() { return cards_; }
  const std::vector<std::unique_ptr<CollectionExpertUI>>& Cards() const { return cards_; }

 private:
  brindle::Routine ShowCards();

  const StylingMeta& styling_;
  const PlayerInventory& inventory_;
  const IFavouriteRooms& rooms_;
  brindle::Event<const ExpertMeta&>& clicked_;
  std::string name_;
  std::string collectedText_;
  int collected_ = 0;
  int minimumShipId_ = 0;
  std::vector<std::unique_ptr<CollectionExpertUI>> cards_;
  brindle::RoutineHost host_;  // last: its routines go first
};

// Lifecycle: hidden until Show (the collection tab); every Show rebuilds all containers and cards.
class CollectionScreen {
 public:
  static constexpr double ArenaInterval = 0.35;  // real seconds between two arenas appearing

  CollectionScreen(brindle::FrameLoop& frames, const MetaModel& meta, const PlayerProgress& progress,
                   const IFavouriteRooms& rooms);
  CollectionScreen(const CollectionScreen&) = delete;
  CollectionScreen& operator=(const CollectionScreen&) = delete;

  // Raised by a tap on an owned card; the expert's profile opens on it.
  brindle::Event<const ExpertMeta&> ExpertClicked;

  void Show();
  void Hide();
  bool IsShown() const { return shown_; }

  const std::string& TotalText() const { return totalText_; }
  const std::vector<std::unique_ptr<ArenaCollectionContainer>>& Containers() const { return containers_; }
  // The card of that expert once its arena was added, or none.
  CollectionExpertUI* FindCard(const std::string& expertName) const;
  // An expert's record changed (an upgrade): its card reads it again.
  void RefreshExpert(const std::string& expertName);

 private:
  brindle::Routine AddArenas();

  brindle::FrameLoop& frames_;
  const MetaModel& meta_;
  const PlayerProgress& progress_;
  const IFavouriteRooms& rooms_;
  bool shown_ = false;
  std::string totalText_;
  std::vector<std::unique_ptr<ArenaCollectionContainer>> containers_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
