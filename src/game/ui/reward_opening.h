// The crate-opening screen: the box, its cards revealed one tap at a time, the summary, the next box.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/data/color.h"
#include "game/data/enums.h"
#include "game/rewards/crate_opening.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

class PlayerProgress;
struct MetaModel;

// A card's picture and its quantity text ("+" and the amount, empty for none).
struct CardView {
  AssetId Image;
  std::string QuantityText;

  void Set(const AssetId& image, double quantity);
};

// One card of the summary, and what it was.
struct SummaryCard {
  CardView Card;
  std::string Name;
};

// Lifecycle: hidden until Show; Tap moves it box -> cards -> summary -> next box or hidden.
class RewardOpening {
 public:
  enum class Stages { Hidden, Box, Card, Summary };
  // What a tap did.
  enum class TapResults { None, Revealed, Summary, NextBox, Closed };

  static constexpr double FillDelay = 0.5;     // game seconds before the bar runs
  static constexpr double FillDuration = 1.0;  // game seconds it runs

  RewardOpening(brindle::FrameLoop& frames, const MetaModel& meta, PlayerProgress& progress, CrateOpening& crates);
  RewardOpening(const RewardOpening&) = delete;
  RewardOpening& operator=(const RewardOpening&) = delete;

  // Shows the screen with the newest crate; false (and hidden) when there is none that opens.
  bool Show();
  // A crate left with cards still hidden is granted in full and consumed first.
  void Hide();
  TapResults Tap();

  bool IsShowing() const { return stage_ != Stages::Hidden; }
  Stages Stage() const { return stage_; }

  // The box.
  const AssetId& BoxImage() const { return boxImage_; }
  const std::string& ArenaNameText() const { return arenaName_; }
  Rarity BoxRarity() const { return boxRarity_; }
  const std::string& CardsInBoxText() const { return cardsInBox_; }
  int CardsLeft() const;
  int CardsTotal() const { return static_cast<int>(crates_.Content().size()); }

  // The card shown (after the first reveal).
  const PrizeResult* ShownPrize() const;
  const std::string& CardNameText() const { return cardName_; }
  const std::string& CardTypeText() const { return cardType_; }
  Color CardTypeColor() const { return cardTypeColor_; }
  const CardView& Card() const { return card_; }
  std::optional<Rarity> CardEffect() const { return cardEffect_; }

  // The progress bar under the card.
  const std::string& BarTitleText() const { return barTitle_; }
  Color BarTitleColor() const { return barTitleColor_; }
  const std::string& BarInfoText() const { return barInfo_; }
  const AssetId& BarIcon() const { return barIcon_; }
  // The fill now: from where it starts, after the delay, to its target.
  float Fill() const;
  float FillAt(double gameTime) const;
  float FillTarget() const { return fillTo_; }

  const std::vector<SummaryCard>& Summary() const { return summary_; }
  // The last animation asked of the screen ("Enter", "Common" .. "Legendary", "Summary").
  const std::string& Animation() const { return animation_; }

 private:
  void RevealCurrency(const PrizeResult& prize);
  void RevealExpert(const PrizeResult& prize);
  void BuildSummary();
  Color ColorOf(Rarity rarity, bool sub) const;

  brindle::FrameLoop& frames_;
  const MetaModel& meta_;
  PlayerProgress& progress_;
  CrateOpening& crates_;

  Stages stage_ = Stages::Hidden;
  AssetId boxImage_;
  std::string arenaName_;
  Rarity boxRarity_ = Rarity::Common;
  std::string cardsInBox_;
  std::string cardName_;
  std::string cardType_;
  Color cardTypeColor_;
  CardView card_;
  std::optional<Rarity> cardEffect_;
  std::string barTitle_;
  Color barTitleColor_;
  std::string barInfo_;
  AssetId barIcon_;
  float fillFrom_ = 0.0f;
  float fillTo_ = 0.0f;
  double fillStart_ = 0.0;
  std::vector<SummaryCard> summary_;
  // Each revealed card's amount and its quantity text, in reveal order: the summary shows the same
  // amounts again.
  std::vector<std::pair<double, std::string>> revealedQuantities_;
  std::string animation_;
};

}  // namespace lido
