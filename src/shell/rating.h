// The rate-the-game prompt: when it shows, the stars, the store and feedback panels, the feedback mail.
#pragma once

#include <string>

#include "core/brindle/event.h"

namespace brindle {
class IConsole;
class IPreferenceStore;
}  // namespace brindle
namespace lido::platform {
class IMailSender;
class IUrlOpener;
struct DeviceFacts;
}  // namespace lido::platform

namespace orbis {

// Posts the prompt's two custom events; whoever collects them subscribes to Reported.
class RatingAnalytics {
 public:
  void ReportRateApp(int stars) { Reported.Invoke("rate_app", "rate_app", std::to_string(stars)); }
  void ReportRateType(const std::string& type) { Reported.Invoke("rate_type", "rate_type", type); }
  // (event name, parameter name, value)
  brindle::Event<std::string, std::string, std::string> Reported;
};

struct RateGameSettings {
  std::string AppleLink;
  std::string AndroidLink;
  std::string mailFrom;  // the feedback account; its password belongs to the mail sender's settings
  std::string mailTo;
  int remindRating = 3;  // game starts before the first prompt and between prompts
};

class RateGame {
 public:
  static constexpr const char* GameOpenCounterKey = "gameOpenCounter";
  static constexpr const char* RemindRatingKey = "remindRating";
  static constexpr const char* IsAppRatedKey = "isAppRated";
  static constexpr int StarCount = 5;

  // Nothing is owned; all must outlive the prompt. mail may be none: feedback is then not sent.
  RateGame(RateGameSettings settings, brindle::IPreferenceStore& store, const lido::platform::DeviceFacts& device,
           lido::platform::IUrlOpener& urls, lido::platform::IMailSender* mail, RatingAnalytics& analytics,
           brindle::IConsole& console);

  void TriggerRating(bool forcedOpen);
  void Init(int gameOpenCounter, bool forcedOpen);
  void OpenRateUsPopup();
  void ForceOpenRateUsPopup() {}
  void RateApplication(int rate);
  void AcceptRating();
  void RateLater();
  void RateMarket();
  void GoToRateAtStore() { RateMarket(); }
  void CloseWindow(bool isRated);
  void SendMail();
  // The feedback message's body for the fields as they stand.
  std::string ComposeFeedback() const;

  // What the front-end shows.
  bool PromptShown() const { return shown_; }
  bool MainPanel() const { return mainPanel_; }
  bool StorePanel() const { return storePanel_; }
  bool FeedbackPanel() const { return feedbackPanel_; }
  bool AcceptInteractable() const { return acceptInteractable_; }
  // Stars shown filled.
  int FilledStars() const { return ratedApp_; }
  int ratedApp() const { return ratedApp_; }
  const std::string& CurrentLink() const { return currentLink_; }
  std::string Email;    // the user's e-mail field
  std::string Message;  // the message field

 private:
  void ShowPrompt();
  int Pref(const char* key, int fallback) const;
  void SetPref(const char* key, int value);

  RateGameSettings settings_;
  brindle::IPreferenceStore& store_;
  const lido::platform::DeviceFacts& device_;
  lido::platform::IUrlOpener& urls_;
  lido::platform::IMailSender* mail_;
  RatingAnalytics& analytics_;
  brindle::IConsole& console_;
  bool shown_ = false, mainPanel_ = false, storePanel_ = false, feedbackPanel_ = false;
  bool acceptInteractable_ = false;
  int ratedApp_ = 0;
  std::string currentLink_;
};

// Counts the game's starts and lets the prompt decide whether to show.
class RatingManager {
 public:
  explicit RatingManager(RateGame& rateGame, brindle::IPreferenceStore& store) : rateGame_(rateGame), store_(store) {}
  void Start() { Trigger(false); }
  void TriggerRating(bool forcedOpen) { Trigger(forcedOpen); }
  RateGame& Rate() { return rateGame_; }

 private:
  void Trigger(bool forcedOpen);
  RateGame& rateGame_;
  brindle::IPreferenceStore& store_;
};

}  // namespace orbis
