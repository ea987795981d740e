// An expert's card: level, cards towards the next level, its boosts now and at the next level, and
// the upgrade button priced in science.
#pragma once

#include <string>

#include "core/brindle/event.h"
#include "game/ui/popup_base.h"
#include "game/ui/room_expert_rules.h"

namespace lido {

class EconomyManager;
class ExpertProgression;
class PlayerProgress;
struct ExpertMeta;
struct MetaModel;

struct ExpertBoostLines {
  std::string Current, Next;                  // in a normal room
  std::string FavouriteCurrent, FavouriteNext;  // in the favourite room
  bool FavouriteShown = false;                // commercial experts only
};

class ExpertProfile : public PopupBase {
 public:
  ExpertProfile(const MetaModel& meta, const EconomyManager& economy, PlayerProgress& progress);

  void Show(const ExpertMeta& expert);
  void Close() override;
  bool IsShowing() const { return IsActive() && expert_ != nullptr; }
  const ExpertMeta* Expert() const { return IsActive() ? expert_ : nullptr; }
  // The open expert's record; none for an expert not owned.
  ExpertProgression* Owned() const;

  std::string NameText() const;
  std::string LevelText() const;     // "Lvl 3"
  std::string ProgressText() const;  // "Upgrade" when ready, else "1 / 4"
  bool Ready() const;
  ExpertBoostLines Boosts() const;
  // The button shows below the highest level; its price is in science.
  expert_rules::UpgradeQuote UpgradeQuote() const;
  std::string PriceText() const;

  // Levels the expert up when the quote is available (nothing otherwise), refreshes the card and
  // raises ExpertUpgraded. Used by the button and by the upgrade shortcut, open or not.
  bool Upgrade(const ExpertMeta& expert);
  void TapClose();
  AvailabilityButton& CloseButtonOf() { return CloseButton(0); }

  brindle::Event<const ExpertMeta&> ExpertUpgraded;
  brindle::Event<> CloseTapped;

 private:
  // Shown only for its floor or expert; the plain base Show stays out of reach.
  using PopupBase::Show;
  const MetaModel& meta_;
  const EconomyManager& economy_;
  PlayerProgress& progress_;
  const ExpertMeta* expert_ = nullptr;
};

}  // namespace lido
