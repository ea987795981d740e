/*
 * Takes the player through a crate: the box, a card for each tap, a summary, then the next crate
 * or nothing. stage_ decides what a tap does, while the crate's revealed count serves as the index
 * of the next card, so no second index has to be kept in step. Each reveal fills the card and bar
 * fields that the getters read. The bar's fill is worked out from the time of the reveal, so
 * nothing has to advance it each frame.
 */
#include "game/ui/reward_opening.h"

#include <algorithm>
#include <cmath>

#include "core/brindle/frame_loop.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_utils.h"
#include "game/progression/player_progress.h"
#include "game/ui/collection_expert_ui.h"

namespace lido {

namespace {

std::string N0(double value) { return EconomyUtils::FormatNumber(value, 0); }

const char* CurrencyName(PrizeTypes type) {
  switch (type) {
    case PrizeTypes::Coins: return "Coins";
    case PrizeTypes::Gems: return "Gems";
    case PrizeTypes::Science: return "Science";
    // Experts go by their own name, which PrizeName supplies.
    case PrizeTypes::Expert: break;
  }
  return "";
}

std::string PrizeName(const PrizeResult& prize) {
  if (prize.PrizeType == PrizeTypes::Expert) return prize.Expert != nullptr ? prize.Expert->Name : std::string();
  return CurrencyName(prize.PrizeType);
}

}  // namespace

void CardView::Set(const AssetId& image, double quantity) {
  Image = image;
  QuantityText = quantity == 0.0 ? std::string() : "+" + N0(quantity);
}

RewardOpening::RewardOpening(brindle::FrameLoop& frames, const MetaModel& meta, PlayerProgress& progress,
                             CrateOpening& crates)
    : frames_(frames), meta_(meta), progress_(progress), crates_(crates) {}

bool RewardOpening::Show() {
  // Cleared before the load, so even a failed one leaves no old card or summary behind.
  summary_.clear();
  revealedQuantities_.clear();
  cardEffect_.reset();
  cardName_.clear();
  cardType_.clear();
  card_ = {};
  barTitle_.clear();
  barInfo_.clear();
  barIcon_.clear();
  fillFrom_ = fillTo_ = 0.0f;
  if (!crates_.Load()) {
    stage_ = Stages::Hidden;
    return false;
  }
  stage_ = Stages::Box;
  animation_ = "Enter";
  const RewardChest* chest = crates_.LoadedChest();
  boxImage_ = chest != nullptr ? chest->Thumbnail : AssetId();
  const auto& arenas = meta_.CruisesMeta.Arenas;
  const int arena = crates_.LoadedArena();
  // An arena number outside the list gives an empty name.
  arenaName_ = arena >= 0 && arena < static_cast<int>(arenas.size()) ? arenas[static_cast<std::size_t>(arena)].ArenaName
                                                                     : std::string();
  boxRarity_ = chest != nullptr ? chest->Type : Rarity::Common;
  // Counts the loaded content, so it has to follow Load.
  cardsInBox_ = "x" + std::to_string(CardsTotal());
  return true;
}

void RewardOpening::Hide() {
  // A crate whose cards were partly granted is finished first: shown again, it would draw them anew.
  // One untouched stays in the inventory.
  if ((stage_ == Stages::Box || stage_ == Stages::Card) && crates_.RevealedCount() > 0) {
    // The call in the condition does the work: each pass reveals one more card until none is left.
    while (crates_.RevealNext()) {
    }
    crates_.Finish();
  }
  stage_ = Stages::Hidden;
}

int RewardOpening::CardsLeft() const {
  // By the summary the crate has been finished, so its counts are no longer consulted.
  if (!IsShowing() || stage_ == Stages::Summary) return 0;
  return CardsTotal() - crates_.RevealedCount();
}

const PrizeResult* RewardOpening::ShownPrize() const {
  if (stage_ != Stages::Card) return nullptr;
  // The count is one past the card on screen: with 3 revealed, the shown card is at index 2.
  const int shown = crates_.RevealedCount() - 1;
  if (shown < 0 || shown >= CardsTotal()) return nullptr;
  return &crates_.Content()[static_cast<std::size_t>(shown)];
}

RewardOpening::TapResults RewardOpening::Tap() {
  switch (stage_) {
    case Stages::Hidden: return TapResults::None;
    case Stages::Box:
    case Stages::Card: {
      // The tap after the last card leads to the summary. A crate without cards goes there
      // straight from the box.
      if (CardsLeft() <= 0) {
        BuildSummary();
        return TapResults::Summary;
      }
      // Read before the reveal moves the count on: with 3 revealed, the next card is at index 3.
      const PrizeResult prize = crates_.Content()[static_cast<std::size_t>(crates_.RevealedCount())];
      if (prize.PrizeType == PrizeTypes::Expert)
        RevealExpert(prize);
      else
        RevealCurrency(prize);
      // Added once per reveal, so an entry's index matches the card's index in the content, which
      // BuildSummary relies on. The text is the one the reveal has just put in card_.
      revealedQuantities_.emplace_back(prize.Amount, card_.QuantityText);
      stage_ = Stages::Card;
      // The reveal has already been counted, so the first tap on a crate of 5 gives "x4".
      cardsInBox_ = "x" + std::to_string(CardsLeft());
      cardEffect_ = prize.Rarity;
      animation_ = ToString(prize.Rarity);
      return TapResults::Revealed;
    }
    case Stages::Summary:
      // When no crate opens, Show has already set the stage to Hidden, so the Hide below finds
      // nothing to finish.
      if (Show()) return TapResults::NextBox;
      Hide();
      return TapResults::Closed;
  }
  return TapResults::None;
}

void RewardOpening::RevealCurrency(const PrizeResult& prize) {
  const StylingMeta& styling = meta_.StylingMeta;
  cardName_ = CurrencyName(prize.PrizeType);
  cardType_ = "Currency Card";
  cardTypeColor_ = ColorOf(Rarity::Common, false);
  barTitleColor_ = ColorOf(Rarity::Common, true);
  double balance = 0.0;
  AssetId image;
  switch (prize.PrizeType) {
    case PrizeTypes::Coins:
      barTitle_ = "Your coins";
      balance = progress_.Coins;
      barIcon_ = styling.CoinIcon;
      image = styling.CoinCard;
      break;
    case PrizeTypes::Gems:
      barTitle_ = "Your gems";
      balance = progress_.Gems;
      barIcon_ = styling.GemIcon;
      image = styling.GemCard;
      break;
    // Science lands here; Tap sends experts to RevealExpert instead.
    default:
      barTitle_ = "Your science";
      balance = progress_.Science;
      barIcon_ = styling.ScienceIcon;
      image = styling.ScienceCard;
      break;
  }
  // The balance before this prize, as the card lands.
  barInfo_ = N0(balance);
  // A currency has no level to fill towards, so the bar stays at zero.
  fillFrom_ = fillTo_ = 0.0f;
  fillStart_ = frames_.Time();
  card_.Set(image, prize.Amount);
  crates_.RevealNext();
}

void RewardOpening::RevealExpert(const PrizeResult& prize) {
  const std::string name = prize.Expert != nullptr ? prize.Expert->Name : std::string();
  cardName_ = name;
  cardType_ = ToString(prize.Rarity) + " Card";
  cardTypeColor_ = ColorOf(prize.Rarity, false);
  barTitleColor_ = ColorOf(prize.Rarity, true);
  const auto before = progress_.Inventory->GetExpertProgression(name);
  // Taken as a number before the reveal, because the record behind the pointer may be the one that
  // the reveal changes. An expert not owned yet starts from 0.
  const float shown = before != nullptr ? std::clamp(CardRatio(before->Amount, before->AmountToNextLevel), 0.0f, 1.0f) : 0.0f;
  crates_.RevealNext();
  const auto after = progress_.Inventory->GetExpertProgression(name);
  const float target = after != nullptr ? std::clamp(CardRatio(after->Amount, after->AmountToNextLevel), 0.0f, 1.0f) : 0.0f;
  // A ratio that drops, say from 0.8 to 0.2, would run the bar backwards, so it starts from 0 and
  // fills to 0.2. A rise from 0.2 to 0.6 starts at 0.2.
  fillFrom_ = shown > target ? 0.0f : shown;
  fillTo_ = target;
  fillStart_ = frames_.Time();
  barTitle_ = "Level " + std::to_string(after != nullptr ? after->Level : 1);
  barInfo_ = after != nullptr ? N0(after->Amount) + "/" + N0(after->AmountToNextLevel) : std::string();
  barIcon_ = meta_.StylingMeta.UpgradeIcon;
  card_.Set(prize.Expert != nullptr ? prize.Expert->CardSprite : prize.Image, prize.Amount);
}

void RewardOpening::BuildSummary() {
  summary_.clear();
  const StylingMeta& styling = meta_.StylingMeta;
  const std::vector<PrizeResult>& content = crates_.Content();
  summary_.reserve(content.size());
  for (std::size_t index = 0; index < content.size(); ++index) {
    const PrizeResult& prize = content[index];
    SummaryCard card;
    // Experts keep the prize's own image; the three currencies take their card from the styling
    // below.
    AssetId image = prize.Image;
    if (prize.PrizeType == PrizeTypes::Coins) image = styling.CoinCard;
    if (prize.PrizeType == PrizeTypes::Gems) image = styling.GemCard;
    if (prize.PrizeType == PrizeTypes::Science) image = styling.ScienceCard;
    // A card revealed shows its amount as its reveal did; the text is not formatted twice.
    if (index < revealedQuantities_.size() && revealedQuantities_[index].first == prize.Amount) {
      card.Card.Image = image;
      // Each entry is used once here and Show clears the list, so its text can be moved out.
      card.Card.QuantityText = std::move(revealedQuantities_[index].second);
    } else {
      card.Card.Set(image, prize.Amount);
    }
    card.Name = PrizeName(prize);
    summary_.push_back(std::move(card));
  }
  stage_ = Stages::Summary;
  animation_ = "Summary";
  cardEffect_.reset();
  // The loop reads the content by reference from the crate, so finishing waits until the summary
  // has its own copies.
  crates_.Finish();
}

float RewardOpening::Fill() const { return FillAt(frames_.Time()); }

float RewardOpening::FillAt(double gameTime) const {
  // For a reveal at 10.0, the bar starts at 10.5 and ends at 11.5. At 11.0 t is 0.5, so a fill
  // from 0.2 to 0.6 stands at 0.4.
  const double t = (gameTime - fillStart_ - FillDelay) / FillDuration;
  // The negated test also catches a t that is not a number and returns the start.
  if (!(t > 0.0)) return fillFrom_;
  if (t >= 1.0) return fillTo_;
  return fillFrom_ + (fillTo_ - fillFrom_) * static_cast<float>(t);
}

Color RewardOpening::ColorOf(Rarity rarity, bool sub) const {
  const RarityColors* colors = meta_.StylingMeta.ColorsOf(rarity);
  // A rarity without styling colours is drawn in opaque white.
  if (colors == nullptr) return Color{255, 255, 255, 255};
  return sub ? colors->SubColor : colors->Color;
}

}  // namespace lido
