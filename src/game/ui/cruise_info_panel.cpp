/*
 * Fills the destination panel, runs its delayed start and close, and provides the reward previews.
 * Show computes the texts and enables the start button. PressStart hands over to a routine that
 * waits, begins the close, waits again and raises CruiseStarted; the close has its own routine
 * that ends in Hidden. The state and the two start flags decide which calls are accepted.
 */
#include "game/ui/cruise_info_panel.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "core/brindle/console.h"
#include "game/rewards/reward_manager.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"

#include "game/shared/game_events.h"

namespace lido {

std::string CountText(float amount) {
  // As a default stream prints it (six significant digits, shortest form), without building a stream.
  char text[40] = {'x'};
  // Writing starts after the 'x', and to_chars adds no terminator, so the string is cut at the
  // returned end. Six digits with sign and exponent fit easily in the buffer.
  const auto end = std::to_chars(text + 1, text + sizeof text, amount, std::chars_format::general, 6).ptr;
  return std::string(text, end);
}

RewardPreview PreviewReward(const CruiseReward& reward, int arena, const MetaModel& meta, double revenue) {
  RewardPreview p;
  p.Set = true;
  p.Crates = reward.IsCrates();
  if (p.Crates) {
    p.CrateRarity = reward.Rarity;
    // Without a matching chest the image stays at its default, while the amount is still filled
    // in.
    if (const RewardChest* chest = meta.RewardsMeta.FindChest(arena, reward.Rarity)) p.Image = chest->Thumbnail;
    p.AmountText = CountText(reward.Amount);
    return p;
  }
  p.Currency = reward.Currency;
  if (auto it = meta.RewardsMeta.OtherRewards.find(reward.Currency); it != meta.RewardsMeta.OtherRewards.end())
    p.Image = it->second;
  // The amount is in minutes: a revenue of 50 per second and an amount of 30 give 50 * 1800 =
  // 90000 coins.
  p.AmountText = EconomyUtils::FormatNumber(revenue * (static_cast<double>(reward.Amount) * 60.0), 0);
  return p;
}

void PreviewMilestones(const CruiseData& cruise, int arena, const MetaModel& meta, double revenue,
                       std::array<RewardPreview, 4>& slots) {
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const float share = 0.25f * static_cast<float>(k + 1);
    const CruiseReward* reward = RewardManager::GetCruiseCompletionRewardAtPercentage(cruise, share);
    if (reward == nullptr) {
      brindle::Debug::Log("No reward set for " + cruise.CruiseName);
      continue;
    }
    slots[k] = PreviewReward(*reward, arena, meta, revenue);
  }
}

CruiseInfoPanel::CruiseInfoPanel(brindle::FrameLoop& frames, const MetaModel& meta, const EconomyManager& economy,
                                 const CruiseController& cruises, GameEvents& events)
    : meta_(meta), events_(events), economy_(economy), cruises_(cruises), host_(frames) {}

void CruiseInfoPanel::Show(int fromIsland, const CruiseData& cruise, int arena) {
  host_.StopAll();
  // Stopping the host also drops a start still waiting, which then cannot clear this flag itself.
  startPending_ = false;
  // Only the address is kept, so the cruise must outlive the panel's use of it, including a
  // delayed start.
  cruise_ = &cruise;
  fromIsland_ = fromIsland;
  title_ = cruise.CruiseName;
  passengers_ = EconomyUtils::FormatNumber(cruise.CapacityRequirement, 0);
  happiness_ = EconomyUtils::FormatNumber(economy_.GetHappinessEventsRequirementForCruise(cruise), 0);
  // Rounded to whole minutes before the conversion: 1.5 * 25 = 37.5 becomes 38, or 2280000 ms.
  const double minutes =
      std::round(static_cast<double>(cruises_.GetTravelTimeMultiplier()) * static_cast<double>(cruise.MinutesDuration));
  travelTime_ = EconomyUtils::TimeSpanToString(std::chrono::milliseconds(static_cast<std::int64_t>(minutes) * 60000));
  PreviewMilestones(cruise, arena, meta_, economy_.GetAllShipsRevenue(), rewards_);
  state_ = States::Shown;
  startInteractable_ = true;
}

void CruiseInfoPanel::PressStart() {
  if (!StartInteractable() || cruise_ == nullptr) return;
  startInteractable_ = false;
  startPending_ = true;
  host_.Start(StartAfterDelays(cruise_));
}

// Counted from the press, the close begins at 0.4 s, the notice goes out at 0.7 s and the panel is
// hidden at 1.4 s, so handlers still find it Closing.
brindle::Routine CruiseInfoPanel::StartAfterDelays(const CruiseData* cruise) {
  co_await brindle::WaitForSecondsRealtime(StartPressDelay);
  BeginClose();
  co_await brindle::WaitForSecondsRealtime(StartAfterCloseDelay);
  startPending_ = false;
  events_.CruiseInfoPanel.CruiseStarted.Invoke(*cruise);
}

void CruiseInfoPanel::Close() {
  if (state_ != States::Shown) return;
  BeginClose();
}

void CruiseInfoPanel::Reset() {
  // StopAll would cancel the waiting notice too, so the whole reset is skipped and the start
  // routine closes the panel.
  if (startPending_) return;
  host_.StopAll();
  state_ = States::Hidden;
  startInteractable_ = false;
}

void CruiseInfoPanel::BeginClose() {
  state_ = States::Closing;
  startInteractable_ = false;
  host_.Start(HideAfterClose());
}

brindle::Routine CruiseInfoPanel::HideAfterClose() {
  co_await brindle::WaitForSecondsRealtime(CloseDuration);
  state_ = States::Hidden;
}

}  // namespace lido
