// The presenter character who speaks the tutorial's texts, revealing them letter by letter.
#pragma once

#include <string>

#include "core/brindle/routine.h"

namespace brindle {
class FrameLoop;
}

namespace lido {

// Lifecycle: hidden when created; one text at a time (a new text restarts the presentation).
class Presenter {
 public:
  static constexpr double HeadDelay = 0.5;    // real time
  static constexpr double PanelDelay = 0.5;   // game time
  static constexpr double RevealSeconds = 1.4;

  explicit Presenter(brindle::FrameLoop& frames);

  void PresentWithText(std::string text);
  void Hide();

  bool HeadShown() const { return headShown_; }
  bool PanelShown() const { return panelShown_; }
  // The text being presented (empty while hidden).
  const std::string& Text() const { return text_; }
  // How many characters of the text show: 0 up to its length over the reveal.
  int VisibleCharacters() const { return visible_; }
  bool Revealing() const { return routine_.IsRunning(); }

 private:
  brindle::Routine Present();

  brindle::FrameLoop& frames_;
  std::string text_;
  bool headShown_ = false;
  bool panelShown_ = false;
  int visible_ = 0;
  brindle::RoutineHandle routine_;
  brindle::RoutineHost host_;  // last: its routines go first
};

// The dimming layer of stages 4 and 5, as draw orders: the happiness variant lifts the cruise
// information (the happiness bar) above the dimming.
class HappinessBackFade {
 public:
  static constexpr int FadeOrder = 100;
  static constexpr int CruiseInfoOrder = 200;

  void ShowHappinessFade() {
    shown_ = true;
    fadeOrder_ = FadeOrder;
    cruiseInfoOrder_ = CruiseInfoOrder;
  }
  void HideHappinessFade() {
    shown_ = false;
    fadeOrder_ = 0;
    cruiseInfoOrder_ = 0;
  }
  void ShowExpertsFade() {
    shown_ = true;
    fadeOrder_ = FadeOrder;
  }
  void HideExpertsFade() {
    shown_ = false;
    fadeOrder_ = 0;
  }

  bool Shown() const { return shown_; }
  int FadeDrawOrder() const { return fadeOrder_; }
  int CruiseInfoDrawOrder() const { return cruiseInfoOrder_; }

 private:
  bool shown_ = false;
  int fadeOrder_ = 0;
  int cruiseInfoOrder_ = 0;
};

}  // namespace lido
