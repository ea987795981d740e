// One expert's card in the collection: owned or not, its level, its cards towards the next level.
#pragma once

#include <optional>
#include <string>

#include "core/brindle/event.h"
#include "game/data/color.h"
#include "game/data/enums.h"

namespace lido {

class IFavouriteRooms;
class PlayerInventory;
struct ExpertMeta;
struct StylingMeta;

// An owned expert's share of the cards its next level needs; a level that needs none is complete.
float CardRatio(int amount, int amountToNextLevel);

class CollectionExpertUI {
 public:
  static constexpr Color CollectingFillColor{90, 170, 255, 255};
  static constexpr Color CompleteFillColor{80, 220, 110, 255};

  CollectionExpertUI(const StylingMeta& styling, const PlayerInventory& inventory, const IFavouriteRooms& rooms,
                     brindle::Event<const ExpertMeta&>& clicked);

  void Set(const ExpertMeta& expert);
  // Reads the expert's record again (after an upgrade).
  void Refresh() { if (expert_ != nullptr) Set(*expert_); }
  // Where the card stands for an expert placed in that room: its favourite reads in the good colour.
  void ShowInRoom(const std::string& roomName);
  // A tap: an owned card raises ExpertClicked; false for a card not owned.
  bool Tap();

  const ExpertMeta* Expert() const { return expert_; }
  bool Owned() const { return owned_; }
  // Shown once the collection's gradual build reached it.
  bool Shown = false;

  const AssetId& CardImage() const { return cardImage_; }
  bool InfoPanelShown() const { return owned_; }
  bool CategoryIconShown() const { return owned_; }
  const std::string& LevelText() const { return levelText_; }
  const AssetId& CategoryIcon() const { return categoryIcon_; }
  const std::string& CategoryText() const { return categoryText_; }
  bool FavouriteRoomShown() const { return favouriteShown_; }
  const std::string& FavouriteRoomText() const { return favouriteText_; }
  Color FavouriteRoomColor() const { return favouriteColor_; }
  const std::string& RarityText() const { return rarityText_; }
  Color RarityColor() const { return rarityColor_; }
  const AssetId& ProgressIcon() const { return progressIcon_; }
  const std::string& ProgressText() const { return progressText_; }
  float Fill() const { return fill_; }
  Color FillColor() const { return fillColor_; }
  bool IsReadyForUpgrade() const { return ready_; }

 private:
  const StylingMeta& styling_;
  const PlayerInventory& inventory_;
  const IFavouriteRooms& rooms_;
  brindle::Event<const ExpertMeta&>& clicked_;
  const ExpertMeta* expert_ = nullptr;
  bool owned_ = false;
  AssetId cardImage_;
  std::string levelText_;
  AssetId categoryIcon_;
  std::string categoryText_;
  bool favouriteShown_ = false;
  std::string favouriteText_;
  Color favouriteColor_;
  std::string rarityText_;
  Color rarityColor_;
  AssetId progressIcon_;
  std::string progressText_;
  float fill_ = 0.0f;
  Color fillColor_ = CollectingFillColor;
  bool ready_ = false;
};

}  // namespace lido
