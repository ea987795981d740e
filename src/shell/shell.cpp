/*
 * Builds the shell's objects in two stages and owns them. The constructor makes what needs only
 * the device's services: texts, settings, rating events, the sleep guard and the network pump that
 * runs each frame. AttachScene adds analytics, attribution, the activity listeners and the
 * prompts, each created after the objects it refers to. DetachScene drops the listeners and
 * prompts but keeps the sender, attribution and analytics.
 */
#include "shell/shell.h"

#include <stdexcept>
#include <utility>

#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"
#include "platform/device_info.h"
#include "platform/http_client.h"
#include "platform/mail_sender.h"
#include "shell/analytics_event_sender.h"
#include "shell/analytics_manager.h"
#include "shell/attribution.h"
#include "shell/device_services.h"
#include "shell/embedded_text.h"
#include "shell/localization_manager.h"
#include "shell/player_activity_manager.h"
#include "shell/rating.h"
#include "shell/terms_popup.h"

namespace orbis {

std::string EventsEndpointNotice(const ShellSettings& settings, bool haveHttpClient) {
  // Only the URL of the active mode counts: in debug mode a filled EventsURL does not prevent the
  // notice.
  const std::string& url = settings.Sender.DebugMode ? settings.Sender.DebugEventURL : settings.Sender.EventsURL;
  if (haveHttpClient && !url.empty()) return {};
  return std::string("analytics: no ") + (settings.Sender.DebugMode ? "debug_events_url" : "events_url") +
         " is set, so no events are sent";
}

Shell::Shell(const ShellConfig& config, brindle::FrameLoop& frames, const brindle::IClock& clock,
             lido::platform::ILocalNotifications* notifications)
    : config_(config), frames_(frames), clock_(clock), notifications_(notifications) {
  const ShellServices& s = config_.Services;
  // These three are dereferenced below and in AttachScene without further checks. The other
  // services may be null and are tested before use or passed on as pointers.
  if (s.Device == nullptr || s.Store == nullptr || s.Console == nullptr)
    throw std::invalid_argument("the shell needs the device facts, the preference store and the console");
  localization_ = std::make_unique<LocalizationManager>(embedded::TextEN, embedded::TextCN, *s.Console);
  // A text resource that fails to load is logged and does not stop the start-up.
  try {
    localization_->Start(s.Device->Facts().SystemLanguage);
  } catch (const std::exception& e) {
    s.Console->Error(e.what());
  }
  settings_ = std::make_unique<SettingsManager>(*s.Store);
  ratingAnalytics_ = std::make_unique<RatingAnalytics>();
  if (config_.ScreenGuard) screenTimeout_ = std::make_unique<ScreenTimeoutManager>(frames_, config_.ApplySleepTimeout);
  // The network moves on once per frame, whatever the game does in it.
  pump_ = frames_.OnUpdate(
      [this] {
        // The callback reads config_ through this. pump_ is the last member and so is destroyed
        // first, before config_ goes.
        if (config_.Services.Http != nullptr) config_.Services.Http->Update();
        if (config_.Services.Mail != nullptr) config_.Services.Mail->Update();
      },
      {}, "Shell.Network");
}

// Listeners and prompts go first; the remaining members follow in reverse order of declaration, so
// analytics_ goes before the attribution and sender it was given.
Shell::~Shell() { DetachScene(); }

// Before a second attach, DetachScene must run: replacing analytics_ here would leave the earlier
// activity_ and terms_ referring to a destroyed object.
void Shell::AttachScene(lido::GameScene& scene) {
  const ShellServices& s = config_.Services;
  if (s.Http != nullptr) sender_ = std::make_unique<AnalyticsEventSender>(config_.Settings.Sender, *s.Http, frames_, *s.Console);
  attribution_ = std::make_unique<AttributionExecuter>(config_.Settings.Attribution, s.AttributionSdk, *s.Console,
                                                       config_.Seed);
  analytics_ = std::make_unique<AnalyticsManager>(
      AnalyticsContext{*s.Store, frames_, clock_, *s.Device, *s.Console}, sender_.get());
  // Without an HTTP client there is no sender, so the game id comes straight from the settings.
  analytics_->Init(sender_ ? sender_->GameID() : config_.Settings.Sender.GameID, attribution_.get());
  // A failing attribution start is logged, and the listeners and prompts below are still set up.
  try {
    attribution_->Initialize();
  } catch (const std::exception& e) {
    s.Console->Error(std::string("attribution: ") + e.what());
  }
  activity_ = std::make_unique<PlayerActivityManager>(scene, *analytics_, frames_, clock_, notifications_, *s.Console,
                                                      config_.Settings.Sender.DebugMode);
  if (config_.RatingPrompt && s.Urls != nullptr) {
    rateGame_ = std::make_unique<RateGame>(config_.Settings.Rating, *s.Store, s.Device->Facts(), *s.Urls, s.Mail,
                                           *ratingAnalytics_, *s.Console);
    ratingManager_ = std::make_unique<RatingManager>(*rateGame_, *s.Store);
    // Counts one game start per attach and may bring the prompt up at once.
    ratingManager_->Start();
  }
  if (config_.Terms && s.Urls != nullptr) {
    terms_ = std::make_unique<TermsPopup>(config_.Settings.Terms, *s.Store, frames_, *s.Urls, analytics_.get());
    terms_->Start();
  }
}

// Users go before what they use: ratingManager_ refers to rateGame_. Resetting an empty pointer
// does nothing, so the destructor may call this again after an explicit detach.
void Shell::DetachScene() {
  terms_.reset();
  ratingManager_.reset();
  rateGame_.reset();
  activity_.reset();
}

void Shell::Vibrate(float force) const {
  // Without a vibration service the call does nothing; the device needs no check because the
  // constructor insists on one.
  if (config_.Services.Vibration != nullptr)
    DeviceVibration::Vibrate(*config_.Services.Vibration, config_.Services.Device->Facts().PlatformName, force);
}

}  // namespace orbis
