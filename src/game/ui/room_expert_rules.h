// The rules the expert screens share: boost texts, where an expert may be placed, the upgrade's price.
#pragma once

#include <optional>
#include <string>

#include "game/data/enums.h"

namespace lido {

class EconomyManager;
class ExpertProgression;
class IFavouriteRooms;
class PlayerProgress;
class Room;
struct ExpertMeta;
struct MetaModel;

namespace expert_rules {

// The highest level an expert reaches; its upgrade button is hidden there.
inline constexpr int MaxLevel = 9;
// The slots of a floor's expert panel, always shown.
inline constexpr int Slots = 6;

// "x1.25 Deck Income" or "15% Upgrade Discount"; empty (and a log line) when the boost has no parameter.
std::string BoostText(const MetaModel& meta, const EconomyManager& economy, const ExpertMeta& expert, int level,
                      bool favourite);
// Whether the expert counts as in its favourite room on that floor.
bool InFavouriteRoom(const IFavouriteRooms& favourites, const ExpertMeta& expert, const Room& room);

// Why the expert cannot be placed on that floor now, or empty when it can: the selection lists
// exactly the experts for which this is empty.
std::string WhyNotPlaceable(const MetaModel& meta, const PlayerProgress& progress, const Room& room,
                            const std::string& expert);
// Detaches the expert from wherever it is (on any ship) and adds it to the floor.
void Place(PlayerProgress& progress, const Room& room, const std::string& expert);

// What the upgrade button of an owned expert offers.
struct UpgradeQuote {
  bool ButtonShown = false;  // below the highest level
  bool Ready = false;        // cards collected
  float Price = 0.0f;        // science
  bool Affordable = false;
  int NextRequirement = 2;   // cards the level after next will need
  bool Available() const { return ButtonShown && Ready && Affordable; }
};
UpgradeQuote Quote(const EconomyManager& economy, const PlayerProgress& progress, const ExpertMeta& expert,
                   const ExpertProgression& owned);
// Ready when the cards held reach the requirement.
bool IsReady(const ExpertProgression& owned);
// "Upgrade" when ready, else "held / needed".
std::string ProgressText(const ExpertProgression& owned);
// Levels the expert up and takes the science; the quote must be available.
void Upgrade(PlayerProgress& progress, ExpertProgression& owned, const UpgradeQuote& quote);

}  // namespace expert_rules
}  // namespace lido
