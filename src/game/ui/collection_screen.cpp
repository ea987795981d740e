/*
 * Builds the collection over time: one container per arena, one card per expert. Show counts the
 * totals straight from the metadata, empties the containers and starts AddArenas, which adds a
 * container every ArenaInterval. A container creates all its cards at once in Set, then its own
 * routine reveals them. Cards keep references to the inventory and to the screen's ExpertClicked
 * event, so both must outlive them.
 */
#include "game/ui/collection_screen.h"

#include "core/brindle/frame_loop.h"
#include "game/data/meta_model.h"
#include "game/progression/player_progress.h"

namespace lido {

ArenaCollectionContainer::ArenaCollectionContainer(brindle::FrameLoop& frames, const StylingMeta& styling,
                                                   const PlayerInventory& inventory, const IFavouriteRooms& rooms,
                                                   brindle::Event<const ExpertMeta&>& clicked)
    : styling_(styling), inventory_(inventory), rooms_(rooms), clicked_(clicked), host_(frames) {}

void ArenaCollectionContainer::Set(const std::string& arenaName, const std::vector<ExpertMeta>& experts,
                                   int minimumShipId) {
  // ShowCards iterates over cards_ and is suspended between steps, so it has to stop before the
  // vector is cleared; otherwise it would resume on destroyed cards.
  host_.StopAll();
  name_ = arenaName;
  minimumShipId_ = minimumShipId;
  cards_.clear();
  collected_ = 0;
  for (const ExpertMeta& expert : experts) {
    auto card = std::make_unique<CollectionExpertUI>(styling_, inventory_, rooms_, clicked_);
    card->Set(expert);
    if (card->Owned()) ++collected_;
    cards_.push_back(std::move(card));
  }
  // With 3 owned of 8 cards this reads "3/8"; an arena without experts reads "0/0".
  collectedText_ = std::to_string(collected_) + "/" + std::to_string(cards_.size());
  host_.Start(ShowCards());
}

brindle::Routine ArenaCollectionContainer::ShowCards() {
  for (auto& card : cards_) {
    card->Shown = true;
    co_await brindle::WaitForSecondsRealtime(CardInterval);
  }
}

CollectionScreen::CollectionScreen(brindle::FrameLoop& frames, const MetaModel& meta, const PlayerProgress& progress,
                                   const IFavouriteRooms& rooms)
    : frames_(frames), meta_(meta), progress_(progress), rooms_(rooms), host_(frames) {}

void CollectionScreen::Show() {
  shown_ = true;
  // An AddArenas still under way would go on pushing containers into the rebuilt list and show
  // arenas twice.
  host_.StopAll();
  const auto& inventory = *progress_.Inventory;
  int owned = 0;
  int all = 0;
  for (const ArenaExperts& arena : meta_.RewardsMeta.ArenaExperts)
    for (const ExpertMeta& expert : arena.Experts) {
      ++all;
      if (inventory.GetExpertProgression(expert.Name) != nullptr) ++owned;
    }
  totalText_ = std::to_string(owned) + "/" + std::to_string(all);
  // Ends every card's life, so pointers from an earlier FindCard are invalid from here on.
  containers_.clear();
  host_.Start(AddArenas());
}

// Stops adding arenas but keeps the containers already built, so FindCard still finds their cards.
void CollectionScreen::Hide() {
  shown_ = false;
  host_.StopAll();
}

brindle::Routine CollectionScreen::AddArenas() {
  const auto& arenas = meta_.RewardsMeta.ArenaExperts;
  for (std::size_t i = 0; i < arenas.size(); ++i) {
    // Arenas are paired by index; experts beyond the last known arena get an empty name and ship
    // id 0.
    const ArenaData* data = i < meta_.CruisesMeta.Arenas.size() ? &meta_.CruisesMeta.Arenas[i] : nullptr;
    auto container = std::make_unique<ArenaCollectionContainer>(frames_, meta_.StylingMeta, *progress_.Inventory,
                                                                rooms_, ExpertClicked);
    container->Set(data != nullptr ? data->ArenaName : std::string(), arenas[i].Experts,
                   data != nullptr ? data->MinimumShipId : 0);
    containers_.push_back(std::move(container));
    co_await brindle::WaitForSecondsRealtime(ArenaInterval);
  }
}

// The first match in arena order wins. The card stays owned by its container.
CollectionExpertUI* CollectionScreen::FindCard(const std::string& expertName) const {
  for (const auto& container : containers_)
    for (const auto& card : container->Cards())
      if (card->Expert() != nullptr && card->Expert()->Name == expertName) return card.get();
  return nullptr;
}

void CollectionScreen::RefreshExpert(const std::string& expertName) {
  if (CollectionExpertUI* card = FindCard(expertName)) card->Refresh();
}

}  // namespace lido
