// The popup after a cruise: the happiness filling up, the milestones it passed, and the reward already granted.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/ui/cruise_info_panel.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

class CruiseProgression;
class EconomyManager;
class RewardManager;
struct MetaModel;

// Lifecycle: hidden → shown (replaying) → hidden 0.4 s of real time after its button.
class CruiseCompletedPopup {
 public:
  static constexpr double ReplayDelay = 0.6;
  static constexpr float ReplayDuration = 2.3f;
  static constexpr double HideDelay = 0.4;

  CruiseCompletedPopup(brindle::FrameLoop& frames, const MetaModel& meta, const EconomyManager& economy,
                       const RewardManager& rewards);
  CruiseCompletedPopup(const CruiseCompletedPopup&) = delete;
  CruiseCompletedPopup& operator=(const CruiseCompletedPopup&) = delete;

  // The button was pressed (the reward was granted before the popup was shown).
  brindle::Event<> CruiseRewardCollected;

  void ShowPopup(std::shared_ptr<CruiseProgression> progression);
  // The button: once per showing.
  void PressButton();

  bool IsShown() const { return shown_; }
  bool Collecting() const { return collecting_; }
  const std::shared_ptr<CruiseProgression>& Progression() const { return progression_; }
  const std::string& DestinationText() const { return destination_; }
  float Fill() const { return fill_; }
  const std::string& AmountText() const { return amountText_; }
  // Milestones 1 to 4, lit as the fill passes them.
  int MilestonesLit() const { return awaited_ - 1; }
  bool HasReward() const { return reward_.Set; }
  const RewardPreview& Reward() const { return reward_; }
  const std::string& RewardTitle() const { return rewardTitle_; }
  const std::string& ButtonText() const { return buttonText_; }
  bool CelebrationPlays() const { return celebration_; }
  const std::array<RewardPreview, 4>& Milestones() const { return milestones_; }

  // Scene settings.
  std::string RewardText = "Your reward";
  std::string NoRewardText = "Generate happiness to win rewards";

 private:
  brindle::Routine Replay(float gathered, float requirement);
  brindle::Routine HideAfterDelay();
  void Step(float gathered, float requirement, float v);

  const MetaModel& meta_;
  const EconomyManager& economy_;
  const RewardManager& rewards_;
  bool shown_ = false;
  bool collecting_ = false;
  std::shared_ptr<CruiseProgression> progression_;
  std::string destination_;
  float fill_ = 0.0f;
  std::string amountText_;
  int awaited_ = 1;
  RewardPreview reward_;
  std::string rewardTitle_;
  std::string buttonText_;
  bool celebration_ = false;
  std::array<RewardPreview, 4> milestones_{};
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
