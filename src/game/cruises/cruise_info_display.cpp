#include "game/cruises/cruise_info_display.h"

#include "game/economy/economy_utils.h"
#include "game/progression/cruise_progression.h"

namespace lido {

void CruiseInfoDisplay::Attach(std::shared_ptr<CruiseProgression> progression, const CruiseData* data) {
  progression_ = std::move(progression);
  data_ = data;
  shown_ = progression_ != nullptr;
  Refresh();
}

void CruiseInfoDisplay::Detach() {
  progression_.reset();
  data_ = nullptr;
  shown_ = false;
}

void CruiseInfoDisplay::Refresh() {
  if (progression_ == nullptr) return;
  destinationText_ = data_ != nullptr ? data_->CruiseName : progression_->DestinationName;
  const float requirement = progression_->HappinessRequirement;
  fill_ = requirement > 0.0f ? progression_->HappinessGathered / requirement : 0.0f;
  amountText_ = EconomyUtils::BigNumberToString(progression_->HappinessGathered, "N0") + "/" +
                EconomyUtils::BigNumberToString(requirement, "N0");
}

void CruiseInfoDisplay::Update() {
  if (progression_ == nullptr) {
    shown_ = false;
    return;
  }
  const auto left = std::chrono::duration_cast<brindle::Milliseconds>(progression_->DueTime - clock_->Now());
  std::string text = EconomyUtils::TimeSpanToString(left);
  if (text != timeLeftText_) {
    timeLeftText_ = std::move(text);
  }
}

void CruiseInfoDisplay::OnMainTabChanged(MainTabTypes tab) { shipTab_ = tab == MainTabTypes::Ship; }

}  // namespace lido
