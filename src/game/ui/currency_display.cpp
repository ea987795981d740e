#include "game/ui/currency_display.h"

#include <cmath>

#include "core/brindle/fast_tween.h"
#include "core/brindle/frame_loop.h"
#include "game/economy/economy_utils.h"
#include "game/progression/player_progress.h"
#include "game/progression/tutorial_progress.h"
#include "game/ui/main_tabs_controller.h"

namespace lido {

namespace {
// Gems are counted one by one: grouped digits, never shortened.
std::string GemsFigure(int gems) { return EconomyUtils::FormatNumber(gems, 0); }

// The count's figure at t of its way. The last step shows the balance itself, not a sum that rounding
// may leave a hair off it.
double CountedCoins(double from, double to, float t) {
  return t >= 1.0f ? to : from + (to - from) * static_cast<double>(t);
}
}  // namespace

CurrencyDisplay::CurrencyDisplay(brindle::FrameLoop& frames, PlayerProgress& progress, MainTabsController& tabs)
    : MonoSingleton(frames), frames_(frames), progress_(progress), tabs_(tabs), coinScaler_(frames),
      countEnd_(frames, [this] { shownCoins_ = countTo_; }, "CurrencyDisplay.CountEnd", brindle::TimeKind::Realtime),
      host_(frames) {}

void CurrencyDisplay::InternalInit() {
  gold_ = progress_.GoldChanged.Subscribe([this](double previous, double current) { OnCoins(previous, current); },
                                          "CurrencyDisplay", "OnGoldChanged");
  gems_ = progress_.GemsChanged.Subscribe([this](int current, int) { gemsText_ = GemsFigure(current); },
                                          "CurrencyDisplay", "OnGemsChanged");
  science_ = progress_.ScienceChanged.Subscribe(
      [this](int current) { scienceText_ = EconomyUtils::BigNumberToString(current, "N0"); }, "CurrencyDisplay",
      "OnScienceChanged");
  shownCoins_ = progress_.Coins;
  gemsText_ = GemsFigure(progress_.Gems);
  scienceText_ = EconomyUtils::BigNumberToString(progress_.Science, "N0");
}

void CurrencyDisplay::InternalOnDestroy() {
  gold_.Reset();
  gems_.Reset();
  science_.Reset();
  countEnd_.Disarm();
  host_.StopAll();
}

std::string CurrencyDisplay::CoinsText() const { return EconomyUtils::BigNumberToString(shownCoins_, "N0"); }

void CurrencyDisplay::OnCoins(double previous, double current) {
  coinScaler_.Hit(1.0f);
  host_.Stop(count_);
  countEnd_.Disarm();
  // Headless, the tween would show the start, wait its time and show the balance: that much, without
  // building the tween nobody draws. The timer is armed where the count's routine would start its
  // wait, so it acts in the same frame and the same place among the routines.
  if (const float time = gainAnimationTime; frames_.Headless() && time > 0.0f && std::isfinite(time)) {
    shownCoins_ = CountedCoins(previous, current, 0.0f);
    countTo_ = current;
    countEnd_.ArmIn(time);
    return;
  }
  count_ = host_.Start(Count(previous, current));
}

brindle::Routine CurrencyDisplay::Count(double from, double to) {
  co_await brindle::FastTween::Tween(0.0f, 1.0f, gainAnimationTime, true,
                                     [this, from, to](float t) { shownCoins_ = CountedCoins(from, to, t); });
}

bool CurrencyDisplay::OnPlus(CurrencyTypes currency) {
  bool chosen = false;
  const auto& tutorial = progress_.TutorialProgress;
  if (tutorial != nullptr && tutorial->DidSecondCommecialFloor && tabs_.IsTabAvailable(ScreenStates::Store) &&
      tabs_.CurrentTab() != MainTabTypes::Store) {
    tabs_.OnTabSelected(MainTabTypes::Store);
    chosen = true;
  }
  SnapTo.Invoke(currency);
  return chosen;
}

}  // namespace lido
