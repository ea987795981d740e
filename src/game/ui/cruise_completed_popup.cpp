/*
 * Shows a finished cruise's result and replays its happiness from zero. ShowPopup fills in the
 * texts, reward and milestones at once, then starts Replay, whose tween calls Step to move the
 * amount, the fill and the milestone counter together. PressButton raises the collected event and
 * hides the popup after a delay. Both routines run on one host, which the next showing clears.
 */
#include "game/ui/cruise_completed_popup.h"

#include <algorithm>
#include <cmath>

#include "core/brindle/console.h"
#include "core/brindle/fast_tween.h"
#include "game/rewards/reward_manager.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"
#include "game/progression/cruise_progression.h"

namespace lido {

CruiseCompletedPopup::CruiseCompletedPopup(brindle::FrameLoop& frames, const MetaModel& meta,
                                           const EconomyManager& economy, const RewardManager& rewards)
    : meta_(meta), economy_(economy), rewards_(rewards), host_(frames) {}

void CruiseCompletedPopup::ShowPopup(std::shared_ptr<CruiseProgression> progression) {
  if (progression == nullptr) return;
  // A delayed hide left from the previous showing would otherwise close the new one.
  host_.StopAll();
  progression_ = std::move(progression);
  const CruiseProgression& p = *progression_;
  destination_ = p.DestinationName;
  // The next milestone to light, from 1 to 5, where 5 means all four are lit. It is reset before
  // Step, which compares the fill with it.
  awaited_ = 1;
  const float requirement = p.HappinessRequirement;
  const float gathered = p.HappinessGathered;
  Step(gathered, requirement, 0.0f);

  const float share = requirement > 0.0f ? gathered / requirement : 0.0f;
  // 25 of 100 reaches the first quarter and reads "Collect", 24 reads "Close". The negated
  // comparison also counts a NaN share as no reward.
  const bool noReward = !(share >= 0.25f);
  buttonText_ = noReward ? "Close" : "Collect";
  celebration_ = !noReward;
  brindle::Debug::Log(std::string("no reward received: ") + (noReward ? "true" : "false"));

  reward_ = RewardPreview{};
  if (const CruiseReward* reward = rewards_.GetCruiseCompletionReward(p))
    reward_ = PreviewReward(*reward, p.ArenaIndex, meta_, economy_.GetShipRevenue(p.ShipID));
  rewardTitle_ = reward_.Set ? RewardText : NoRewardText;

  // Cleared first, because PreviewMilestones leaves a slot untouched when its reward is missing.
  milestones_ = {};
  if (const CruiseData* cruise = rewards_.GetCruiseDataOfCruise(p))
    PreviewMilestones(*cruise, p.ArenaIndex, meta_, economy_.GetAllShipsRevenue(), milestones_);

  shown_ = true;
  collecting_ = false;
  host_.Start(Replay(gathered, requirement));
}

void CruiseCompletedPopup::Step(float gathered, float requirement, float v) {
  amountText_ = EconomyUtils::FormatNumber(static_cast<double>(gathered * v), 0) + "/" +
                EconomyUtils::FormatNumber(static_cast<double>(requirement), 0);
  fill_ = requirement > 0.0f ? gathered * v / requirement : 0.0f;
  // Lights at most one milestone per call. A fill of 0.6 gives 2.4, so two calls raise the counter
  // from 1 to 3 and then it stays.
  if (awaited_ <= 4 && fill_ * 4.0f >= static_cast<float>(awaited_)) ++awaited_;
}

brindle::Routine CruiseCompletedPopup::Replay(float gathered, float requirement) {
  co_await brindle::WaitForSecondsRealtime(ReplayDelay);
  co_await brindle::FastTween::Tween(0.0f, 1.0f, ReplayDuration, true,
                                     [this, gathered, requirement](float v) { Step(gathered, requirement, v); },
                                     brindle::FastTween::Ease::easeOutCirc);
  // A coarse frame (or a headless run, which reports only the ends) may pass several milestones in
  // one step: the ones the final fill reached still light, in order.
  while (awaited_ <= 4 && fill_ * 4.0f >= static_cast<float>(awaited_)) ++awaited_;
}

void CruiseCompletedPopup::PressButton() {
  if (!shown_ || collecting_) return;
  collecting_ = true;
  // Handlers run while the popup is still shown and Collecting is already true, so a second press
  // from there is ignored.
  CruiseRewardCollected.Invoke();
  host_.Start(HideAfterDelay());
}

brindle::Routine CruiseCompletedPopup::HideAfterDelay() {
  co_await brindle::WaitForSecondsRealtime(HideDelay);
  shown_ = false;
  collecting_ = false;
}

}  // namespace lido
