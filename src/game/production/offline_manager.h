// Pays the coins the fleet earned while the player was away, and reminds the player 12 hours after leaving.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/brindle/date_time.h"
#include "core/brindle/event.h"
#include "core/brindle/mono_singleton.h"
#include "core/brindle/routine.h"

namespace brindle {
class IClock;
class IPreferenceStore;
}  // namespace brindle

namespace lido {

namespace platform {
class ILocalNotifications;
}

class CruiseProgression;
class EconomyManager;
class INotices;
class PlayerProgress;
class PresentationQueue;
struct GameEvents;

class OfflineManager : public brindle::MonoSingleton<OfflineManager> {
 public:
  static constexpr std::string_view SingletonTypeName = "OfflineManager";
  static constexpr const char* LastDatetimeKey = "LastDatetime";
  static constexpr int NotificationId = 1234;
  static constexpr double NotificationDelaySeconds = 43200.0;
  static constexpr double PayDelayRealtime = 0.3;
  static constexpr float MessageDuration = 2.6f;

  // The notifications are optional: a device without them schedules nothing.
  OfflineManager(brindle::FrameLoop& frames, const brindle::IClock& clock, brindle::IPreferenceStore& store,
                 platform::ILocalNotifications* notifications, EconomyManager& economy, PlayerProgress& progress,
                 INotices& notices, PresentationQueue& presentation, GameEvents& events);
  ~OfflineManager() override;

  // Follows pause and quit, and pays 0.3 s of real time later.
  void Start();

  // Measures the absence and, if it pays, shows the popup.
  void GiveBonus();
  double CalculateGainFromCruises(brindle::DateTime lastOnline) const;
  double GetOfflineSeconds(double offlineSeconds) const;
  double CalculateGainForTime(int seconds) const;
  std::string GetDayOfEarnings() const;

  // The collect button.
  void ClosePopup();
  // The video button: shows a message when no video can play; true when the video should be shown.
  bool OnRVClicked(bool hasInternet, bool videoReady);
  // The video's outcome; a failed or skipped video changes nothing.
  void OnRewardedVideoFinished(bool success);

  void OnApplicationPause(bool paused);
  void OnApplicationQuit();

  // The stored time of leaving: the culture-independent form, or an older general date-time text.
  static std::optional<brindle::DateTime> ParseLastDatetime(std::string_view text);

  // Raised on collection with the whole coins paid and how the popup closed ("None" or "RV").
  brindle::Event<float, std::string> CoinsCollected;
  // Raised after a doubling video with the placement and the extra coins.
  brindle::Event<std::string, double> VideoRewarded;

  // Popup state for the front-end.
  bool IsPopupShown() const { return popupShown_; }
  const std::string& AmountText() const { return amountText_; }
  const std::string& DoubledAmountText() const { return doubledAmountText_; }
  double Gain() const { return gain_; }
  double FinalGain() const { return finalGain_; }
  const std::string& CloseReason() const { return closeReason_; }
  bool FirstBonus() const { return firstBonus_; }

  // Scene settings.
  int minSeconds = 60;
  double minOfflineSeconds = 40.0;
  double maxOfflineSeconds = 6000.0;
  double a = 565.0;
  double b = 0.5;
  double c = 0.273;
  double d = -0.4;
  double e = 2.5;

 protected:
  void InternalInit() override;

 private:
  brindle::Routine PayAfterDelay();
  void StoreNow();
  void ShowPopup();
  void OnCruiseFinished(const std::shared_ptr<CruiseProgression>& cruise);

  brindle::FrameLoop& frames_;
  const brindle::IClock& clock_;
  brindle::IPreferenceStore& store_;
  platform::ILocalNotifications* notifications_;
  EconomyManager& economy_;
  PlayerProgress& progress_;
  INotices& notices_;
  PresentationQueue& presentation_;
  GameEvents& events_;
  double gain_ = 1000.0;
  double finalGain_ = 0.0;
  std::string closeReason_ = "None";
  brindle::DateTime lastDateTime_{};
  bool firstBonus_ = false;
  bool popupShown_ = false;
  std::string amountText_;
  std::string doubledAmountText_;
  // When each ship's last cruise arrived, for a cruise ended before the absence is measured: the
  // record is gone by then, and the ship sailed until that arrival.
  std::map<int, brindle::DateTime> arrivals_;
  brindle::Subscription cruiseFinished_;
  brindle::Subscription pause_;
  brindle::Subscription quit_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
