// Coin amount labels over the ship: a container's amount, and the "+" amounts that float up where coins
// are earned.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "core/brindle/routine.h"
#include "game/ui/hit_scaler.h"
#include "game/ui/ui_appearance.h"
#include "game/ui/ui_transform_follower_base.h"

namespace lido {

struct PresentationEvent;

class CoinAmountInfoText : public UITransformFollowerBase {
 public:
  CoinAmountInfoText(brindle::FrameLoop& frames, bool withHitScaler);

  // A larger amount pulses the text (with a scaler); the text is the prefix and the big-number amount.
  void SetAmount(double amount, const std::string& prefix);
  // Slides the label out.
  void AnimateOut();
  // The bar shows while the amount is above zero.
  void SetVisibility();

  double Amount() const { return amount_; }
  const std::string& Text() const { return text_; }
  bool BarShown() const { return barShown_; }
  const UIAppearance& Appearance() const { return appearance_; }
  const HitScaler* Scaler() const { return scaler_.get(); }

 private:
  UIAppearance appearance_;
  std::unique_ptr<HitScaler> scaler_;
  double amount_ = 0.0;
  std::string text_;
  bool barShown_ = false;
};

// The floating "+" amounts of the progress-bar factory. A front-end hands it the presentation queue's
// "floating_text" events; each label slides out after its duration and is gone 0.2 s later.
class FloatingCoinTexts {
 public:
  static constexpr float SafeDuration = 3.0f;
  static constexpr double RemoveAfterOut = 0.2;

  struct Label {
    std::string Holder;  // what it floats over: "Bank Safe"
    CoinAmountInfoText Text;
    Label(brindle::FrameLoop& frames, std::string holder) : Holder(std::move(holder)), Text(frames, false) {}
  };

  explicit FloatingCoinTexts(brindle::FrameLoop& frames) : frames_(frames), host_(frames) {}
  FloatingCoinTexts(const FloatingCoinTexts&) = delete;
  FloatingCoinTexts& operator=(const FloatingCoinTexts&) = delete;

  // CreateAddedCoinAmountInfo: a "+" label over the holder, kept in front.
  const Label& Create(const std::string& holder, double amount, float duration = SafeDuration, float yOffset = 0.0f,
                      bool snapToFront = true);
  // A "floating_text" event becomes a label; any other kind is not this part's.
  void Present(const PresentationEvent& event);

  const std::list<Label>& Labels() const { return labels_; }

 private:
  brindle::Routine Life(Label* label, float duration);

  brindle::FrameLoop& frames_;
  std::list<Label> labels_;
  brindle::RoutineHost host_;  // last: its routines go before the labels they remove
};

}  // namespace lido
