/*
 * Turns the last crate in the player's inventory into a list of prizes and pays them out one at a
 * time. Load picks the chest for the crate and rolls the whole content at once, so RevealNext
 * draws nothing and only grants the entry at revealed_. Finish then removes the crate from the
 * inventory and announces it; it grants nothing itself, so entries not yet revealed are not paid.
 * OpenNewestCrate runs these three steps in that order. The rolled content stays readable after
 * Finish, until the next Load clears it.
 */
#include "game/shared/game_events.h"
#include "game/rewards/crate_opening.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/brindle/console.h"
#include "core/brindle/random.h"
#include "game/rewards/reward_manager.h"
#include "game/rewards/weighted_chance_generator.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/number_conversion.h"
#include "game/progression/player_progress.h"

namespace lido {

CrateOpening::CrateOpening(MetaModel& meta, PlayerProgress& progress, brindle::Random& random, EconomyManager& economy,
                           RewardManager& rewards, GameEvents& events)
    : meta_(meta), progress_(progress), random_(random), economy_(economy), rewards_(rewards), events_(events) {}

// Currency prizes come first, one entry each, then TotalCards expert cards are drawn one by one. A
// card either raises the amount of an expert entry already present or adds a new one, so there can
// be fewer entries than cards. The Expert pointers refer into the configuration, which must
// outlive the result.
std::vector<PrizeResult> CrateOpening::GenerateContent(const RewardChest& chest, int arenaIndex) {
  brindle::Random& random = random_;
  const auto& images = meta_.RewardsMeta.OtherRewards;
  std::vector<PrizeResult> prizes;

  for (const CurrencyPrize& currency : chest.CurrencyPrizes) {
    PrizeResult prize;
    prize.PrizeType = currency.CurrencyType;
    prize.Rarity = Rarity::Common;
    switch (currency.CurrencyType) {
      case PrizeTypes::Coins:
        // For coins MinAmount is a multiplier of the revenue of all ships, not a number of coins;
        // MaxAmount is not used.
        prize.Amount = economy_.GetAllShipsRevenue() * static_cast<double>(currency.MinAmount);
        break;
      case PrizeTypes::Gems:
        // The fraction is cut off in GrantPrize, so the added 1 gives the maximum its share: with
        // 2 to 3 the draw runs from 2 towards 4, and 3.7 grants 3.
        prize.Amount = random.Range(currency.MinAmount, currency.MaxAmount + 1.0f);
        break;
      case PrizeTypes::Science:
        // Grows with the chest's size and varies by a fifth either way: MinAmount 2 and 10 cards
        // give 20, so between 16 and 24.
        prize.Amount = random.Range(0.8f, 1.2f) * (currency.MinAmount * static_cast<float>(chest.TotalCards));
        break;
      case PrizeTypes::Expert:
        break;
    }
    // The cast relies on both enums giving the same currency the same number. A currency without
    // an image keeps an empty one.
    if (auto it = images.find(static_cast<CurrencyTypes>(currency.CurrencyType)); it != images.end())
      prize.Image = it->second;
    prizes.push_back(std::move(prize));
  }

  // Without expert prizes there are no weights to draw a rarity from, so the chest gives its
  // currencies only.
  if (chest.ExpertsPrizes.empty()) {
    if (chest.TotalCards > 0) brindle::Debug::LogError("Chest '" + chest.Name + "' has no expert prizes to draw");
  } else {
    WeightedChanceGenerator<Rarity> rarities(random, chest.ExpertsPrizes.size());
    for (const ExpertPrize& p : chest.ExpertsPrizes) rarities.AddChance(WeightedChance<Rarity>(p.Chance, p.ExpertRarity));

    auto addCard = [](PrizeResult& prize) { prize.Amount += 1.0; };
    for (int card = 0; card < chest.TotalCards; ++card) {
      const Rarity rarity = rarities.GenerateWeightedResult();

      // The size counts currency entries too, and the 2 makes room for two of them: with two
      // currencies and MaxUniqueExperts 3, the limit is reached at five entries. From then on a
      // card raises an expert already present.
      if (static_cast<int>(prizes.size()) >= chest.MaxUniqueExperts + 2) {
        std::vector<PrizeResult*> same;
        std::vector<PrizeResult*> any;
        for (auto& p : prizes) {
          if (p.PrizeType != PrizeTypes::Expert) continue;
          any.push_back(&p);
          if (p.Rarity == rarity) same.push_back(&p);
        }
        // An expert of the drawn rarity is preferred; if none is present the card goes to one of
        // another rarity rather than being lost. The pointers stay valid because nothing is added
        // to prizes while they are in use.
        auto& pool = same.empty() ? any : same;
        if (!pool.empty()) {
          PrizeResult& target = *pool[static_cast<std::size_t>(random.Range(0, static_cast<int>(pool.size())))];
          addCard(target);
          brindle::Debug::Log("Increasing " + target.Expert->Name);
          continue;
        }
      }

      const auto eligible = rewards_.GetEligableExperts(rarity, arenaIndex);
      const ExpertMeta* expert = nullptr;
      bool alwaysNew = false;
      if (!eligible.empty()) {
        expert = eligible[static_cast<std::size_t>(random.Range(0, static_cast<int>(eligible.size())))];
      } else {
        // The fallback draws from this arena alone and ignores the eligibility limits. Its card
        // skips the merge below and gets its own entry.
        expert = rewards_.GetExpertByRarity(rarity, arenaIndex);
        brindle::Debug::Log("Expert is null for " + ToString(rarity) + " At arena " + std::to_string(arenaIndex));
        alwaysNew = true;
      }
      if (expert == nullptr) {
        brindle::Debug::LogError("No expert of rarity " + ToString(rarity) + " in arena " +
                                 std::to_string(arenaIndex) + "; the card is left out");
        continue;
      }
      if (!alwaysNew) {
        // Matched by name, so a repeated expert becomes one entry with a higher amount.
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

  // The stable sort keeps generation order among equals. Currency entries carry the Common rarity,
  // so they sort among the common experts by prize type.
  std::stable_sort(prizes.begin(), prizes.end(), [](const PrizeResult& a, const PrizeResult& b) {
    if (a.Rarity != b.Rarity) return a.Rarity < b.Rarity;
    return a.PrizeType < b.PrizeType;
  });
  return prizes;
}

// Gems, science and expert cards are whole numbers, so their fraction is dropped here; coins keep
// theirs.
void CrateOpening::GrantPrize(const PrizeResult& prize) {
  PlayerProgress& player = progress_;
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

// Sets arenaIndex to the arena whose chest was really chosen, since the experts must be drawn from
// that one too. Null means an undefined rarity, or one for which not even arena 0 has a chest.
const RewardChest* CrateOpening::ChestFor(const CrateProgression& crate, int& arenaIndex) const {
  const auto& rewards = meta_.RewardsMeta;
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

// Clears the previous opening first, so a failed load leaves nothing that RevealNext or Finish
// could act on. The crate stays in the inventory until Finish.
bool CrateOpening::Load() {
  crate_.reset();
  content_.clear();
  revealed_ = 0;
  chest_ = nullptr;
  arena_ = 0;
  auto crate = progress_.Inventory->GetLastCrate();
  if (crate == nullptr) return false;
  int arena = 0;
  const RewardChest* chest = ChestFor(*crate, arena);
  if (chest == nullptr) {
    // Kept in the inventory: a later configuration may open it.
    brindle::Debug::LogError("No chest for a crate of rarity " + std::to_string(crate->Rarity) + "; it stays unopened");
    return false;
  }
  crate_ = std::move(crate);
  chest_ = chest;
  arena_ = arena;
  content_ = GenerateContent(*chest, arena);
  return true;
}

bool CrateOpening::RevealNext() {
  if (crate_ == nullptr || revealed_ >= static_cast<int>(content_.size())) return false;
  GrantPrize(content_[static_cast<std::size_t>(revealed_)]);
  ++revealed_;
  return true;
}

// Resetting crate_ makes a second call do nothing, so BoxOpened is raised once for each loaded
// crate.
void CrateOpening::Finish() {
  if (crate_ == nullptr) return;
  // The crate shown is the inventory's last one unless something added a crate meanwhile.
  auto& crates = progress_.Inventory->Crates;
  // Compares the shared pointers, not the contents, so a different crate with the same arena and
  // rarity is not removed by mistake.
  if (!crates.empty() && crates.back() == crate_) {
    progress_.Inventory->ConsumeLastCrate();
  } else if (auto it = std::find(crates.begin(), crates.end(), crate_); it != crates.end()) {
    crates.erase(it);
    progress_.Inventory->BoxesChanged.Invoke();
  }
  crate_.reset();
  events_.BoxOpened.Invoke();
}

std::optional<std::vector<PrizeResult>> CrateOpening::OpenNewestCrate() {
  if (!Load()) return std::nullopt;
  while (RevealNext()) {
  }
  // Copied before Finish, because a BoxOpened listener could load another crate and replace
  // content_.
  auto prizes = content_;
  Finish();
  return prizes;
}

}  // namespace lido
