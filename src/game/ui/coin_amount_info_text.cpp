#include "game/ui/coin_amount_info_text.h"

#include "game/economy/economy_utils.h"
#include "game/shared/presentation_queue.h"

namespace lido {

CoinAmountInfoText::CoinAmountInfoText(brindle::FrameLoop& frames, bool withHitScaler)
    : appearance_(frames), scaler_(withHitScaler ? std::make_unique<HitScaler>(frames) : nullptr) {
  appearance_.Show(true, false);
}

void CoinAmountInfoText::SetAmount(double amount, const std::string& prefix) {
  if (amount > amount_ && scaler_ != nullptr) scaler_->Hit(1.0f);
  amount_ = amount;
  text_ = prefix + EconomyUtils::BigNumberToString(amount, "N0");
  SetVisibility();
}

void CoinAmountInfoText::AnimateOut() { appearance_.Show(false, true); }

void CoinAmountInfoText::SetVisibility() { barShown_ = amount_ > 0.0; }

const FloatingCoinTexts::Label& FloatingCoinTexts::Create(const std::string& holder, double amount, float duration,
                                                          float yOffset, bool snapToFront) {
  Label& label = labels_.emplace_back(frames_, holder);
  label.Text.offset = {0.0f, yOffset, 0.0f};
  label.Text.snapToFront = snapToFront;
  label.Text.SetAmount(amount, "+");
  host_.Start(Life(&label, duration));
  return label;
}

void FloatingCoinTexts::Present(const PresentationEvent& event) {
  if (event.Kind == "floating_text") Create(event.Target, event.Value);
}

brindle::Routine FloatingCoinTexts::Life(Label* label, float duration) {
  co_await brindle::WaitForSeconds(duration);
  label->Text.AnimateOut();
  co_await brindle::WaitForSeconds(RemoveAfterOut);
  labels_.remove_if([label](const Label& l) { return &l == label; });
}

}  // namespace lido
