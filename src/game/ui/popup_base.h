// Base of the game's popups: an object that is shown or hidden, with close buttons that call Close.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/brindle/event.h"
#include "game/ui/availability_button.h"

namespace lido {

class PopupBase {
 public:
  explicit PopupBase(std::size_t closeButtons = 1);
  virtual ~PopupBase() = default;
  PopupBase(const PopupBase&) = delete;
  PopupBase& operator=(const PopupBase&) = delete;

  // The start handler: every close button calls Close.
  virtual void Start();
  // Activates the popup's object.
  virtual void Show();
  virtual void Close() = 0;

  bool IsActive() const { return active_; }
  AvailabilityButton& CloseButton(std::size_t index) { return *closeButtons_.at(index); }
  // A tap on that close button.
  void TapClose(std::size_t index) { CloseButton(index).Click(); }
  std::size_t CloseButtonCount() const { return closeButtons_.size(); }

 protected:
  void SetActive(bool active) { active_ = active; }

 private:
  bool active_ = false;
  std::vector<std::unique_ptr<AvailabilityButton>> closeButtons_;
  std::vector<brindle::Subscription> closeClicks_;
};

}  // namespace lido
