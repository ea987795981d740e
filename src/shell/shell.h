// The shell of one process start: analytics, attribution, activity listeners, text table, sound setting,
// screen-sleep guard, rating prompt and terms popup, attached to the game scene once it is composed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/brindle/event.h"
#include "shell/shell_settings.h"

namespace brindle {
class FrameLoop;
class IClock;
class IConsole;
class IPreferenceStore;
}  // namespace brindle
namespace lido {
class GameScene;
namespace platform {
class IDeviceInfo;
class IHttpClient;
class IInstallAttribution;
class ILocalNotifications;
class IMailSender;
class IUrlOpener;
class IVibration;
}  // namespace platform
}  // namespace lido

namespace orbis {

class AnalyticsEventSender;
class AnalyticsManager;
class AttributionExecuter;
class LocalizationManager;
class PlayerActivityManager;
class RateGame;
class RatingAnalytics;
class RatingManager;
class ScreenTimeoutManager;
class SettingsManager;
class TermsPopup;

// The device's services the shell uses; nothing is owned and all must outlive every process.
struct ShellServices {
  lido::platform::IHttpClient* Http = nullptr;  // none: no events are sent
  lido::platform::IMailSender* Mail = nullptr;  // none: no feedback mail
  lido::platform::IDeviceInfo* Device = nullptr;
  lido::platform::IUrlOpener* Urls = nullptr;
  lido::platform::IVibration* Vibration = nullptr;
  lido::platform::IInstallAttribution* AttributionSdk = nullptr;
  brindle::IPreferenceStore* Store = nullptr;
  brindle::IConsole* Console = nullptr;
};

struct ShellConfig {
  ShellSettings Settings;
  ShellServices Services;
  // Which of the shell's scene components the game scene carries.
  bool RatingPrompt = false;
  bool Terms = false;
  bool ScreenGuard = false;
  std::function<void(int)> ApplySleepTimeout;  // the platform's screen-sleep value
  std::uint64_t Seed = 1;
};

// The line a program writes at start-up when no events will be sent; empty when they will.
std::string EventsEndpointNotice(const ShellSettings& settings, bool haveHttpClient);

class Shell {
 public:
  // Throws std::invalid_argument without a device, store or console. Nothing is owned.
  Shell(const ShellConfig& config, brindle::FrameLoop& frames, const brindle::IClock& clock,
        lido::platform::ILocalNotifications* notifications);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The game scene is composed: the sender and the analytics start a session, attribution starts,
  // the activity manager waits for the scene's activity start, and the prompts come up.
  void AttachScene(lido::GameScene& scene);
  // Before the scene goes: the listeners leave it.
  void DetachScene();

  AnalyticsEventSender* Sender() const { return sender_.get(); }
  AnalyticsManager* Analytics() const { return analytics_.get(); }
  AttributionExecuter* Attribution() const { return attribution_.get(); }
  PlayerActivityManager* Activity() const { return activity_.get(); }
  LocalizationManager& Localization() const { return *localization_; }
  SettingsManager& Settings() const { return *settings_; }
  RateGame* Rating() const { return rateGame_.get(); }
  RatingAnalytics& RatingEvents() const { return *ratingAnalytics_; }
  TermsPopup* Terms() const { return terms_.get(); }
  ScreenTimeoutManager* ScreenTimeout() const { return screenTimeout_.get(); }
  // Buttons vibrate through this (force 0..1).
  void Vibrate(float force) const;

 private:
  ShellConfig config_;
  brindle::FrameLoop& frames_;
  const brindle::IClock& clock_;
  lido::platform::ILocalNotifications* notifications_;
  std::unique_ptr<LocalizationManager> localization_;
  std::unique_ptr<SettingsManager> settings_;
  std::unique_ptr<ScreenTimeoutManager> screenTimeout_;
  std::unique_ptr<RatingAnalytics> ratingAnalytics_;
  std::unique_ptr<AnalyticsEventSender> sender_;
  std::unique_ptr<AttributionExecuter> attribution_;
  std::unique_ptr<AnalyticsManager> analytics_;
  std::unique_ptr<PlayerActivityManager> activity_;
  std::unique_ptr<RateGame> rateGame_;
  std::unique_ptr<RatingManager> ratingManager_;
  std::unique_ptr<TermsPopup> terms_;
  brindle::Subscription pump_;
};

}  // namespace orbis
