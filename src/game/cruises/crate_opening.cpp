/*
 * Opens a stored crate in steps: Load takes the newest one and rolls its whole content, RevealNext
 * grants one prize at a time, and Finish removes the crate and announces it. The three share the
 * crate, the content and the count of revealed prizes, so Load has to come first and the content
 * stays the same between reveals. OpenNewestCrate runs the whole sequence in one call.
 */
#include "game/data/game_events.h"
#include "game/cruises/crate_opening.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/brindle/console.h"
#include "core/brindle/random.h"
#include "game/controllers/reward_manager.h"
#include "game/controllers/weighted_chance_generator.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/number_conversion.h"
#include "game/progression/player_progress.h"

namespace lido {

CrateOpening::CrateOpening(const Services& services) : services_(services) {
  if (services_.Meta == nullptr || services_.Progress == nullptr || services_.Random == nullptr ||
      services_.Rewards == nullptr)
    throw std::invalid_argument("CrateOpening: Services.Meta, Progress, Random and Rewards are required");
}

// Builds the list without granting anything. Each configured currency gets an entry first, then
// TotalCards draws add experts, where Amount counts the cards of that expert.
std::vector<PrizeResult> CrateOpening::GenerateContent(const RewardChest& chest, int arenaIndex) {
  brindle::Random& random = *services_.Random;
  const auto& images = services_.Meta->RewardsMeta.OtherRewards;
  std::vector<PrizeResult> prizes;

  for (const CurrencyPrize& currency : chest.CurrencyPrizes) {
    PrizeResult prize;
    prize.PrizeType = currency.CurrencyType;
    prize.Rarity = Rarity::Common;
    switch (currency.CurrencyType) {
      case PrizeTypes::Coins:
        // MinAmount is a multiplier of the revenue here, not a count of coins: revenue 200 and
        // MinAmount 3 give 600. MaxAmount is not used.
        prize.Amount = services_.Economy != nullptr
                           ? services_.Economy->GetAllShipsRevenue() * static_cast<double>(currency.MinAmount)
                           : 0.0;
        break;
      case PrizeTypes::Gems:
        // The range reaches past MaxAmount because GrantPrize drops the fraction: with 2 and 5, a
        // roll of 5.7 is granted as 5, so the top amount gets as wide a share as the others.
        prize.Amount = random.Range(currency.MinAmount, currency.MaxAmount + 1.0f);
        break;
      case PrizeTypes::Science:
        // Scales with the chest's card count and varies by a fifth either way: MinAmount 2 with 50
        // cards is 100, so the roll lies between 80 and 120.
        prize.Amount = random.Range(0.8f, 1.2f) * (currency.MinAmount * static_cast<float>(chest.TotalCards));
        break;
      case PrizeTypes::Expert:
        break;
    }
    if (auto it = images.find(static_cast<CurrencyTypes>(currency.CurrencyType)); it != images.end())
      prize.Image = it->second;
    prizes.push_back(std::move(prize));
  }

  if (chest.ExpertsPrizes.empty()) {
    if (chest.TotalCards > 0) brindle::Debug::LogError("Chest '" + chest.Name + "' has no expert prizes to draw");
  } else {
    WeightedChanceGenerator<Rarity> rarities(random, chest.ExpertsPrizes.size());
    for (const ExpertPrize& p : chest.ExpertsPrizes) rarities.AddChance(WeightedChance<Rarity>(p.Chance, p.ExpertRarity));

    auto addCard = [](PrizeResult& prize) { prize.Amount += 1.0; };
    for (int card = 0; card < chest.TotalCards; ++card) {
      const Rarity rarity = rarities.GenerateWeightedResult();

      // Once the list is full, a card raises an expert already listed instead of adding one. The
      // size includes the currency entries: with MaxUniqueExperts 4 the limit is 6 entries, so two
      // currencies leave room for four experts and three leave room for three.
      if (static_cast<int>(prizes.size()) >= chest.MaxUniqueExperts + 2) {
        // Pointers into prizes hold only until an entry is added, so they are gathered anew for
        // each card and used before any push_back.
        std::vector<PrizeResult*> same;
        std::vector<PrizeResult*> any;
        for (auto& p : prizes) {
          if (p.PrizeType != PrizeTypes::Expert) continue;
          any.push_back(&p);
          if (p.Rarity == rarity) same.push_back(&p);
        }
        // An expert of the drawn rarity is preferred; failing that, any listed expert gets the
        // card. With no expert listed at all, the normal draw below runs despite the limit.
        auto& pool = same.empty() ? any : same;
        if (!pool.empty()) {
          PrizeResult& target = *pool[static_cast<std::size_t>(random.Range(0, static_cast<int>(pool.size())))];
          addCard(target);
          brindle::Debug::Log("Increasing " + target.Expert->Name);
          continue;
        }
      }

      const auto eligible = services_.Rewards->GetEligableExperts(rarity, arenaIndex);
      const ExpertMeta* expert = nullptr;
      bool alwaysNew = false;
      if (!eligible.empty()) {
        expert = eligible[static_cast<std::size_t>(random.Range(0, static_cast<int>(eligible.size())))];
      } else {
        // With nobody eligible, the reward manager's pick by rarity is used instead. It skips the
        // merge below and gets an entry of its own.
        expert = services_.Rewards->GetExpertByRarity(rarity, arenaIndex);
        brindle::Debug::Log("Expert is null for " + ToString(rarity) + " At arena " + std::to_string(arenaIndex));
        alwaysNew = true;
      }
      if (expert == nullptr) {
        brindle::Debug::LogError("No expert of rarity " + ToString(rarity) + " in arena " +
                                 std::to_string(arenaIndex) + "; the card is left out");
        continue;
      }
      if (!alwaysNew) {
        // Experts are matched by name, so three eligible draws of one expert become a single entry
        // with Amount 3.
        auto existing = std::find_if(prizes.begin(), prizes.end(), [&](const PrizeResult& p) {
          return p.PrizeType == PrizeTypes::Expert && p.Expert != nullptr && p.Expert->Name == expert->Name;
        });
        if (existing != prizes.end()) {
          addCard(*existing);
          continue;
        }
      }
      PrizeResult prize;
      prize.PrizeType = PrizeTypes::Expert;
      prize.Rarity = rarity;
      prize.Amount = 1.0;
      prize.Image = expert->CardSprite;
      prize.Expert = expert;
      prizes.push_back(std::move(prize));
    }
  }

  // This order is also the order of reveal. Currency entries carry the Common rarity, so they sort
  // among the common experts by PrizeType, and equal entries keep the order in which they were
  // added.
  std::stable_sort(prizes.begin(), prizes.end(), [](const PrizeResult& a, const PrizeResult& b) {
    if (a.Rarity != b.Rarity) return a.Rarity < b.Rarity;
    return a.PrizeType < b.PrizeType;
  });
  return prizes;
}

void CrateOpening::GrantPrize(const PrizeResult& prize) {
  PlayerProgress& player = *services_.Progress;
  switch (prize.PrizeType) {
    case PrizeTypes::Coins:
      player.ChangeCoins(prize.Amount);
      break;
    case PrizeTypes::Gems:
      player.ChangeGems(TruncateToInt(prize.Amount));
      break;
    case PrizeTypes::Science:
      player.ChangeScience(TruncateToInt(prize.Amount));
      break;
    case PrizeTypes::Expert:
      if (prize.Expert != nullptr)
        player.Inventory->AddExpert(prize.Expert->Name, TruncateToInt(prize.Amount),
                                    static_cast<int>(prize.Expert->Parameter));
      break;
  }
}

// arenaIndex is an output: it becomes 0 when the fallback is used, and Load passes it on so that
// the experts are drawn for the same arena as the chest. Null means the rarity is undefined or the
// first arena has no chest for it either.
const RewardChest* CrateOpening::ChestFor(const CrateProgression& crate, int& arenaIndex) const {
  const auto& rewards = services_.Meta->RewardsMeta;
  arenaIndex = crate.ArenaIndex;
  if (!IsDefined<Rarity>(crate.Rarity)) return nullptr;
  const auto rarity = static_cast<Rarity>(crate.Rarity);
  if (const RewardChest* chest = rewards.FindChest(arenaIndex, rarity)) return chest;
  // A crate of an arena the configuration no longer has still opens, with the first arena's chest.
  brindle::Debug::LogWarning("No chest for arena " + std::to_string(crate.ArenaIndex) + " and rarity " +
                             ToString(rarity) + "; opening it as arena 0");
  arenaIndex = 0;
  return rewards.FindChest(0, rarity);
}

bool CrateOpening::Load() {
  // Cleared before the early returns, so after a failed Load neither RevealNext nor Finish has a
  // crate to act on.
  crate_.reset();
  content_.clear();
  revealed_ = 0;
  auto crate = services_.Progress->Inventory->GetLastCrate();
  if (crate == nullptr) return false;
  int arena = 0;
  const RewardChest* chest = ChestFor(*crate, arena);
  if (chest == nullptr) {
    // Kept in the inventory: a later configuration may open it.
    brindle::Debug::LogError("No chest for a crate of rarity " + std::to_string(crate->Rarity) + "; it stays unopened");
    return false;
  }
  crate_ = std::move(crate);
  content_ = GenerateContent(*chest, arena);
  return true;
}

bool CrateOpening::RevealNext() {
  if (crate_ == nullptr || revealed_ >= static_cast<int>(content_.size())) return false;
  GrantPrize(content_[static_cast<std::size_t>(revealed_)]);
  ++revealed_;
  return true;
}

// Prizes not yet revealed are dropped, not granted, so RevealNext should first be called until it
// returns false. Resetting crate_ at the end makes a second call do nothing.
void CrateOpening::Finish() {
  if (crate_ == nullptr) return;
  // The crate shown is the inventory's last one unless something added a crate meanwhile.
  auto& crates = services_.Progress->Inventory->Crates;
  if (!crates.empty() && crates.back() == crate_) {
    services_.Progress->Inventory->ConsumeLastCrate();
  } else if (auto it = std::find(crates.begin(), crates.end(), crate_); it != crates.end()) {
    crates.erase(it);
    services_.Progress->Inventory->BoxesChanged.Invoke();
  }
  crate_.reset();
  services_.Events->BoxOpened.Invoke();
}

// No value means that no crate could be loaded, while an empty list means that one was opened and
// held no prizes.
std::optional<std::vector<PrizeResult>> CrateOpening::OpenNewestCrate() {
  if (!Load()) return std::nullopt;
  while (RevealNext()) {
  }
  auto prizes = content_;
  Finish();
  return prizes;
}

}  // namespace lido
