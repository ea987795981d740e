// The cruise banner of the ship screen: destination, happiness fill and amounts, time left.
#pragma once

#include <memory>
#include <string>

#include "core/brindle/date_time.h"
#include "game/data/cruises_meta.h"
#include "game/data/enums.h"

namespace lido {

class CruiseProgression;

class CruiseInfoDisplay {
 public:
  explicit CruiseInfoDisplay(const brindle::IClock& clock) : clock_(&clock) {}

  // Keeps the progression and shows the panel (data none: looked up by the caller and unknown).
  void Attach(std::shared_ptr<CruiseProgression> progression, const CruiseData* data);
  void Detach();
  void Refresh();
  // Per frame: the time-left text, reassigned only when it changes; hides itself without a cruise.
  void Update();
  void OnMainTabChanged(MainTabTypes tab);

  bool IsShown() const { return shown_ && shipTab_ && progression_ != nullptr; }
  const std::shared_ptr<CruiseProgression>& Progression() const { return progression_; }
  const std::string& DestinationText() const { return destinationText_; }
  const std::string& AmountText() const { return amountText_; }
  const std::string& TimeLeftText() const { return timeLeftText_; }
  float Fill() const { return fill_; }

 private:
  const brindle::IClock* clock_;
  std::shared_ptr<CruiseProgression> progression_;
  const CruiseData* data_ = nullptr;
  bool shown_ = false;
  bool shipTab_ = true;
  std::string destinationText_;
  std::string amountText_;
  std::string timeLeftText_;
  float fill_ = 0.0f;
};

}  // namespace lido
