/*
 * Shows one expert and carries out upgrades. Show sets expert_ and Close clears it. The level,
 * progress, boosts and price look up the owned record on each call, so they follow changes in
 * progress, and they fall back to default values when no expert is shown or it is not owned.
 * Upgrade works on the expert passed to it, which need not be the one shown.
 */
#include "game/ui/room_expert_profile.h"

#include "core/brindle/console.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_utils.h"
#include "game/progression/expert_progression.h"
#include "game/progression/player_inventory.h"
#include "game/progression/player_progress.h"

namespace lido {

ExpertProfile::ExpertProfile(const MetaModel& meta, const EconomyManager& economy, PlayerProgress& progress)
    : meta_(meta), economy_(economy), progress_(progress) {
  // Subscribes the close button, which is how TapClose reaches Close.
  PopupBase::Start();
}

void ExpertProfile::Show(const ExpertMeta& expert) {
  // Only the address is kept, so the expert must outlive the time it is shown.
  expert_ = &expert;
  PopupBase::Show();
  // The popup still opens without boost data; Boosts then returns its default lines.
  if (meta_.GetExpertBoostableMeta(expert.RoomCategory, expert.Parameter) == nullptr)
    brindle::Debug::Log("No parameter found for expert " + expert.Name);
}

void ExpertProfile::Close() {
  SetActive(false);
  expert_ = nullptr;
}

ExpertProgression* ExpertProfile::Owned() const {
  // The pointer is borrowed and lasts only as long as the inventory keeps the record, so callers
  // use it at once and do not store it.
  return expert_ != nullptr ? progress_.Inventory->GetExpertProgression(expert_->Name).get() : nullptr;
}

std::string ExpertProfile::NameText() const { return expert_ != nullptr ? expert_->Name : std::string(); }

std::string ExpertProfile::LevelText() const {
  const ExpertProgression* owned = Owned();
  return owned != nullptr ? "Lvl " + std::to_string(owned->Level) : std::string();
}

std::string ExpertProfile::ProgressText() const {
  const ExpertProgression* owned = Owned();
  return owned != nullptr ? expert_rules::ProgressText(*owned) : std::string();
}

bool ExpertProfile::Ready() const {
  const ExpertProgression* owned = Owned();
  return owned != nullptr && expert_rules::IsReady(*owned);
}

ExpertBoostLines ExpertProfile::Boosts() const {
  ExpertBoostLines lines;
  const ExpertProgression* owned = Owned();
  if (owned == nullptr || meta_.GetExpertBoostableMeta(expert_->RoomCategory, expert_->Parameter) == nullptr) return lines;
  const int level = owned->Level;
  // At the top level both columns describe the same level. Below it, level 3 is set against level
  // 4.
  const int next = level < expert_rules::MaxLevel ? level + 1 : level;
  lines.Current = expert_rules::BoostText(meta_, economy_, *expert_, level, false);
  lines.Next = expert_rules::BoostText(meta_, economy_, *expert_, next, false);
  lines.FavouriteShown = expert_->RoomCategory == RoomCategory::Commercial;
  if (lines.FavouriteShown) {
    lines.FavouriteCurrent = expert_rules::BoostText(meta_, economy_, *expert_, level, true);
    lines.FavouriteNext = expert_rules::BoostText(meta_, economy_, *expert_, next, true);
  }
  return lines;
}

expert_rules::UpgradeQuote ExpertProfile::UpgradeQuote() const {
  const ExpertProgression* owned = Owned();
  // An owned record implies that expert_ is set, so it can be dereferenced here.
  return owned != nullptr ? expert_rules::Quote(economy_, progress_, *expert_, *owned) : expert_rules::UpgradeQuote{};
}

std::string ExpertProfile::PriceText() const { return EconomyUtils::FormatNumber(UpgradeQuote().Price, 0); }

bool ExpertProfile::Upgrade(const ExpertMeta& expert) {
  const auto owned = progress_.Inventory->GetExpertProgression(expert.Name);
  if (owned == nullptr) return false;
  // Quoted again at the moment of the upgrade, so the decision does not rest on a price displayed
  // earlier.
  const expert_rules::UpgradeQuote quote = expert_rules::Quote(economy_, progress_, expert, *owned);
  if (!quote.Available()) return false;
  expert_rules::Upgrade(progress_, *owned, quote);
  // Raised only after the upgrade has been applied; an unowned expert or an unavailable quote
  // returns earlier without an event.
  ExpertUpgraded.Invoke(expert);
  return true;
}

void ExpertProfile::TapClose() {
  if (!IsShowing() || !CloseButtonOf().Shown || !CloseButtonOf().Interactable) return;
  PopupBase::TapClose(0);
  CloseTapped.Invoke();
}

}  // namespace lido
