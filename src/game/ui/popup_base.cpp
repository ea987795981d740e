/*
 * Builds a popup's close buttons and subscribes each click to the virtual Close, so the derived
 * class decides what closing does.
 */
#include "game/ui/popup_base.h"

namespace lido {

PopupBase::PopupBase(std::size_t closeButtons) {
  for (std::size_t i = 0; i < closeButtons; ++i) closeButtons_.push_back(std::make_unique<AvailabilityButton>("Close"));
}

void PopupBase::Start() {
  closeClicks_.clear();
  for (auto& button : closeButtons_)
    closeClicks_.push_back(button->Clicked.Subscribe([this] { Close(); }, "PopupBase", "Close"));
}

void PopupBase::Show() { active_ = true; }

}  // namespace lido
