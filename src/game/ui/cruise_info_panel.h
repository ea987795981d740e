// The destination panel: what a destination offers, and its start button, which sends the selected ship there.
#pragma once

#include <array>
#include <string>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/data/cruises_meta.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

struct GameEvents;

class CruiseController;
class EconomyManager;
struct MetaModel;

// One of the four rewards a destination shows: a crate's thumbnail and "x2", or the currency's image
// and the coins it would bring.
struct RewardPreview {
  bool Set = false;
  bool Crates = false;
  Rarity CrateRarity = Rarity::Common;
  CurrencyTypes Currency = CurrencyTypes::Coins;
  AssetId Image;
  std::string AmountText;
};

// The preview of a reward; a coin reward is `revenue` per second for its minutes.
RewardPreview PreviewReward(const CruiseReward& reward, int arena, const MetaModel& meta, double revenue);
// The four rewards at 25, 50, 75 and 100 %; a missing one logs and keeps what `slots` held.
void PreviewMilestones(const CruiseData& cruise, int arena, const MetaModel& meta, double revenue,
                       std::array<RewardPreview, 4>& slots);
// A crate count as the "x{0}" text shows it: "x2", "x2.5".
std::string CountText(float amount);

// Lifecycle: hidden → shown → closing (1 s of real time) → hidden; the start button goes shown →
// closing → the start notice. Its waits count real time.
class CruiseInfoPanel {
 public:
  enum class States { Hidden, Shown, Closing };
  static constexpr double StartPressDelay = 0.4;
  static constexpr double StartAfterCloseDelay = 0.3;
  static constexpr double CloseDuration = 1.0;

  CruiseInfoPanel(brindle::FrameLoop& frames, const MetaModel& meta, const EconomyManager& economy,
                  const CruiseController& cruises, GameEvents& events);
  CruiseInfoPanel(const CruiseInfoPanel&) = delete;
  CruiseInfoPanel& operator=(const CruiseInfoPanel&) = delete;

  // Opens on the cruise of the island `fromIsland` of `arena`, stopping whatever the panel had pending.
  void Show(int fromIsland, const CruiseData& cruise, int arena);
  // The start button: once, while the panel is shown.
  void PressStart();
  // A close button; ignored unless the panel is shown.
  void Close();
  // Hidden at once, its pending steps dropped (the map it belongs to opens afresh); a pressed start
  // still goes ahead.
  void Reset();

  States State() const { return state_; }
  bool IsShown() const { return state_ == States::Shown; }
  bool StartInteractable() const { return state_ == States::Shown && startInteractable_; }
  bool StartPending() const { return startPending_; }
  const CruiseData* Cruise() const { return cruise_; }
  int FromIsland() const { return fromIsland_; }
  const std::string& TitleText() const { return title_; }
  const std::string& PassengersText() const { return passengers_; }
  const std::string& HappinessText() const { return happiness_; }
  const std::string& TravelTimeText() const { return travelTime_; }
  const std::array<RewardPreview, 4>& Rewards() const { return rewards_; }

 private:
  brindle::Routine StartAfterDelays(const CruiseData* cruise);
  brindle::Routine HideAfterClose();
  void BeginClose();

  const MetaModel& meta_;
  GameEvents& events_;  // the start button's notice goes on the hub
  const EconomyManager& economy_;
  const CruiseController& cruises_;
  States state_ = States::Hidden;
  bool startInteractable_ = false;
  bool startPending_ = false;
  const CruiseData* cruise_ = nullptr;
  int fromIsland_ = -1;
  std::string title_;
  std::string passengers_;
  std::string happiness_;
  std::string travelTime_;
  std::array<RewardPreview, 4> rewards_{};
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
