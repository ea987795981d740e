// The currency bar: coins counting to each new balance, gems and experts' juice, a plus button beside
// each that leads to the store.
#pragma once

#include <string>

#include "core/brindle/event.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/mono_singleton.h"
#include "core/brindle/routine.h"
#include "game/data/enums.h"
#include "game/ui/hit_scaler.h"

namespace lido {

class MainTabsController;
class PlayerProgress;

// Lifecycle: constructed, Awake (registers; its initialisation subscribes to the three currencies and
// shows the current amounts), Destroy with the scene.
class CurrencyDisplay : public brindle::MonoSingleton<CurrencyDisplay> {
 public:
  static constexpr std::string_view SingletonTypeName = "CurrencyDisplay";

  CurrencyDisplay(brindle::FrameLoop& frames, PlayerProgress& progress, MainTabsController& tabs);
  CurrencyDisplay(const CurrencyDisplay&) = delete;
  CurrencyDisplay& operator=(const CurrencyDisplay&) = delete;

  // A plus button: the store tab once the second commercial floor's tutorial step is done and the
  // tab is offered, then the store scrolls to that currency's section either way. True when the tab
  // was chosen by this tap.
  bool OnPlus(CurrencyTypes currency);
  // The store scrolls to the section of that currency (Coins, Gems or Science).
  brindle::Event<CurrencyTypes> SnapTo;

  // The coin figure shown now, which may be on its way to the balance.
  double ShownCoins() const { return shownCoins_; }
  bool IsCounting() const { return count_.IsRunning() || countEnd_.Armed(); }
  std::string CoinsText() const;
  const std::string& GemsText() const { return gemsText_; }
  const std::string& ScienceText() const { return scienceText_; }
  const HitScaler& CoinScaler() const { return coinScaler_; }

  // Scene setting: seconds of real time a count takes.
  float gainAnimationTime = 0.4f;

 protected:
  void InternalInit() override;
  void InternalOnDestroy() override;

 private:
  void OnCoins(double previous, double current);
  brindle::Routine Count(double from, double to);

  brindle::FrameLoop& frames_;
  PlayerProgress& progress_;
  MainTabsController& tabs_;
  HitScaler coinScaler_;
  double shownCoins_ = 0.0;
  // Headless, a count is its start and, its time later, the balance: a timer shows the balance then.
  double countTo_ = 0.0;
  brindle::Timer countEnd_;
  std::string gemsText_;
  std::string scienceText_;
  brindle::Subscription gold_;
  brindle::Subscription gems_;
  brindle::Subscription science_;
  brindle::RoutineHost host_;  // last: its routines go first
  brindle::RoutineHandle count_;
};

}  // namespace lido
