/*
 * Stateless rules over the player's records and the meta data: they word boosts, judge placements
 * and price upgrades. Place and Upgrade are the two that change the player's data, and each ends
 * with a save. Neither checks its own conditions, so a caller asks WhyNotPlaceable before Place
 * and takes a Quote before Upgrade.
 */
#include "game/ui/room_expert_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/brindle/console.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"
#include "game/progression/expert_progression.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_inventory.h"
#include "game/progression/player_progress.h"
#include "game/structures/room.h"
#include "game/structures/room_links.h"

namespace lido::expert_rules {

namespace {

// Falls back to the enum's own text, so a refusal can still name a boost that has no parameter.
std::string BoostName(const MetaModel& meta, RoomCategory category, BoostableUpgradeTypes type) {
  const BoostableParameter* boost = meta.GetExpertBoostableMeta(category, type);
  return boost != nullptr ? boost->Name : ToString(type);
}

std::string Lower(std::string text) {
  // The character goes in as unsigned because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string BoostText(const MetaModel& meta, const EconomyManager& economy, const ExpertMeta& expert, int level,
                      bool favourite) {
  const BoostableParameter* boost = meta.GetExpertBoostableMeta(expert.RoomCategory, expert.Parameter);
  if (boost == nullptr) {
    brindle::Debug::Log("No parameter found for expert " + expert.Name);
    return {};
  }
  // The value is not rescaled here: the percentage flag only picks the sign and the number of
  // decimals, none for "%" and two for "x".
  const double value = economy.GetExpertBoostParameterByLevel(expert.Parameter, level, favourite);
  const std::string figure =
      boost->IsPercentage ? EconomyUtils::FormatNumber(value, 0) + "%" : "x" + EconomyUtils::FormatNumber(value, 2);
  return figure + " " + boost->Name;
}

bool InFavouriteRoom(const IFavouriteRooms& favourites, const ExpertMeta& expert, const Room& room) {
  return room.RoomData() != nullptr && IsFavouriteRoom(favourites, expert, room.RoomData()->Name);
}

// The first failing check gives the text. The order matters: the null checks on the expert, its
// record and the floor come before the lines that read through them.
std::string WhyNotPlaceable(const MetaModel& meta, const PlayerProgress& progress, const Room& room,
                            const std::string& expert) {
  const ExpertMeta* configured = meta.GetExpertByName(expert);
  if (configured == nullptr) return "no expert named '" + expert + "'";
  const auto owned = progress.Inventory->GetExpertProgression(expert);
  if (owned == nullptr) return expert + " is not owned";
  const std::string floor = "floor " + std::to_string(room.Floor());
  const auto record = room.RoomProgression();
  if (room.RoomData() == nullptr || record == nullptr) return floor + " cannot hold an expert";
  const RoomCategory category = room.RoomData()->RoomCategory;
  if (configured->RoomCategory != category)
    return expert + " works on a " + Lower(ToString(configured->RoomCategory)) + " floor, not a " +
           Lower(ToString(category)) + " one";
  const PlayerProgress::ExpertStatus status = progress.GetExpertStatus(expert);
  // The match is by room name, not by floor, so a second room of the same name on this ship is
  // refused too. An expert in a differently named room or on another ship passes, and Place moves
  // it.
  if (status.ExpertInCurrentShip && status.ExpertInRoom == room.RoomData()->Name)
    return expert + " is on a " + room.RoomData()->Name + " of this ship already";
  // One expert per boost: the floor's table is keyed by the boost ids of its experts.
  for (const std::string& other : record->ExpertsInRoom) {
    const auto held = progress.Inventory->GetExpertProgression(other);
    // A name without an owned record or meta data cannot clash here, but it still takes one of the
    // slots counted below.
    if (held != nullptr && meta.GetExpertByName(other) != nullptr && held->BoostID == owned->BoostID)
      return floor + " has a " + BoostName(meta, category, static_cast<BoostableUpgradeTypes>(owned->BoostID)) +
             " expert already";
  }
  if (static_cast<int>(record->ExpertsInRoom.size()) >= Slots) return "the six expert slots of " + floor + " are full";
  return {};
}

void Place(PlayerProgress& progress, const Room& room, const std::string& expert) {
  // Detaching first keeps the expert from being listed on two floors. The floor's record is used
  // unchecked afterwards, which an empty WhyNotPlaceable has already shown to exist.
  progress.DetachExpert(expert);
  room.RoomProgression()->AddExpert(expert);
  progress.Save();
}

bool IsReady(const ExpertProgression& owned) { return owned.Amount >= owned.AmountToNextLevel; }

std::string ProgressText(const ExpertProgression& owned) {
  if (IsReady(owned)) return "Upgrade";
  return EconomyUtils::FormatNumber(owned.Amount, 0) + " / " + EconomyUtils::FormatNumber(owned.AmountToNextLevel, 0);
}

UpgradeQuote Quote(const EconomyManager& economy, const PlayerProgress& progress, const ExpertMeta& expert,
                   const ExpertProgression& owned) {
  UpgradeQuote quote;
  quote.ButtonShown = owned.Level < MaxLevel;
  quote.Ready = IsReady(owned);
  if (!quote.ButtonShown) return quote;
  // The price is for the level being bought and the requirement for the one after: at level 3 they
  // are asked for levels 4 and 5.
  quote.Price = economy.GetExpertUpgradePrice(expert.Rarity, owned.Level + 1);
  quote.Affordable = static_cast<double>(quote.Price) <= static_cast<double>(progress.Science);
  quote.NextRequirement = economy.GetCollectionRequirement(expert.Rarity, owned.Level + 2);
  return quote;
}

// The quote has to be taken before this call, because LevelUp moves the record on and a later
// quote would price the following level.
void Upgrade(PlayerProgress& progress, ExpertProgression& owned, const UpgradeQuote& quote) {
  owned.LevelUp(quote.NextRequirement);
  // The price is a float; what is left is truncated to whole science.
  const double left = std::trunc(static_cast<double>(progress.Science) - static_cast<double>(quote.Price));
  // ChangeScience is given a difference, not a new total: 100 science at a price of 30.5 leaves
  // 69.5, cut to 69, so the change is -31.
  progress.ChangeScience(static_cast<int>(left) - progress.Science);
  progress.Save();
}

}  // namespace lido::expert_rules
