/*
 * Runs the rating prompt as a set of flags that the front-end reads, with its lasting state in the
 * preference store. A counted game start reaches Init, which decides whether to show the prompt.
 * The chosen stars then lead through AcceptRating to the store panel or the feedback panel. Going
 * to the store, closing the window or sending feedback marks the app as rated, while RateLater
 * only raises the threshold for the next prompt.
 */
#include "shell/rating.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/brindle/console.h"
#include "core/brindle/preference_store.h"
#include "platform/device_info.h"
#include "platform/mail_sender.h"
#include "platform/url_opener.h"

namespace orbis {

namespace {
const std::string kSeparator(58, '-');

// Adds in long long because signed int overflow is undefined; INT_MAX plus 1 stays INT_MAX.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}
}  // namespace

RateGame::RateGame(RateGameSettings settings, brindle::IPreferenceStore& store,
                   const lido::platform::DeviceFacts& device, lido::platform::IUrlOpener& urls,
                   lido::platform::IMailSender* mail, RatingAnalytics& analytics, brindle::IConsole& console)
    : settings_(std::move(settings)),
      store_(store),
      device_(device),
      urls_(urls),
      mail_(mail),
      analytics_(analytics),
      console_(console) {}

int RateGame::Pref(const char* key, int fallback) const { return store_.GetInt(key).value_or(fallback); }

// Each write is flushed at once, so an answer does not wait for some later save.
void RateGame::SetPref(const char* key, int value) {
  store_.SetInt(key, value);
  store_.Flush();
}

// Raises the same stored counter as RateGame::TriggerRating, so one game start must go through
// only one of the two.
void RatingManager::Trigger(bool forcedOpen) {
  const int counter = SaturatingAdd(store_.GetInt(RateGame::GameOpenCounterKey).value_or(0), 1);
  store_.SetInt(RateGame::GameOpenCounterKey, counter);
  store_.Flush();
  rateGame_.Init(counter, forcedOpen);
}

void RateGame::TriggerRating(bool forcedOpen) {
  const int counter = SaturatingAdd(Pref(GameOpenCounterKey, 0), 1);
  SetPref(GameOpenCounterKey, counter);
  Init(counter, forcedOpen);
}

void RateGame::ShowPrompt() {
  shown_ = true;
  ratedApp_ = 0;
  RateApplication(0);
  mainPanel_ = true;
  // Accept stays disabled until a star is picked; RateApplication(0) above clears the stars but
  // does not touch this flag.
  acceptInteractable_ = false;
}

void RateGame::Init(int gameOpenCounter, bool forcedOpen) {
  const int remind = Pref(RemindRatingKey, settings_.remindRating);
  // With a threshold of 3, starts 1 and 2 stay quiet and start 3 prompts, as does each later one
  // until the player answers. A forced open skips both the threshold and the rated flag.
  if (forcedOpen || (remind <= gameOpenCounter && Pref(IsAppRatedKey, 0) != 1))
    ShowPrompt();
  else
    mainPanel_ = false;
  storePanel_ = false;
  feedbackPanel_ = false;
}

void RateGame::OpenRateUsPopup() {
  ShowPrompt();
  storePanel_ = false;
  feedbackPanel_ = false;
}

void RateGame::RateApplication(int rate) {
  ratedApp_ = std::clamp(rate, 0, StarCount);
  // Only ever switches accept on; going back to 0 stars leaves it enabled until the prompt is
  // shown anew.
  if (ratedApp_ >= 1) acceptInteractable_ = true;
}

void RateGame::AcceptRating() {
  analytics_.ReportRateApp(ratedApp_);
  mainPanel_ = false;
  // Four or five stars lead to the store and fewer to feedback, except on "IPhonePlayer", which
  // gets the store panel for any rating.
  if (ratedApp_ > 3 || device_.PlatformName == "IPhonePlayer")
    storePanel_ = true;
  else
    feedbackPanel_ = true;
}

void RateGame::RateMarket() {
  analytics_.ReportRateType("Rated and open Google Play");
  currentLink_ = settings_.AndroidLink;
  if (!currentLink_.empty()) urls_.OpenUrl(currentLink_);
  SetPref(IsAppRatedKey, 1);
}

void RateGame::RateLater() {
  analytics_.ReportRateType("Rate later");
  // The interval is added to the stored threshold: 3 becomes 6, then 9.
  SetPref(RemindRatingKey, SaturatingAdd(Pref(RemindRatingKey, settings_.remindRating), settings_.remindRating));
  shown_ = false;
}

void RateGame::CloseWindow(bool isRated) {
  if (isRated) analytics_.ReportRateType("Rated and close");
  shown_ = false;
  // Set whatever isRated says, so closing also ends the unforced prompts; isRated decides only
  // whether the close is reported.
  SetPref(IsAppRatedKey, 1);
}

std::string RateGame::ComposeFeedback() const {
  std::string b;
  b += "Hi\n";
  b += "This is a feedback message sent from your application.\n";
  b += "\n";
  b += "Feedback Data:\n";
  b += kSeparator + "\n";
  b += "User mail: " + Email + "\n";
  b += "Company Name: " + device_.CompanyName + "\n";
  b += "Product Name: " + device_.ProductName + "\n";
  b += "Bundle Identifier: " + device_.BundleIdentifier + "\n";
  b += "Application Build Version: " + device_.AppVersion + "\n";
  b += "Engine Version: " + device_.EngineVersion + "\n";
  b += "Device System Language: " + device_.SystemLanguage + "\n";
  b += "Platform: " + device_.PlatformName + "\n";
  b += "User Rate: " + std::to_string(ratedApp_) + "\n";
  b += kSeparator + "\n";
  b += "\n";
  b += "Feedback Message:\n";
  b += kSeparator + "\n";
  b += Message + "\n";
  b += kSeparator + "\n";
  return b;
}

void RateGame::SendMail() {
  analytics_.ReportRateType("Rated and send Feedback");
  const std::string body = ComposeFeedback();
  // Mail needs a message, a sender and both addresses. If one is missing the mail is skipped, but
  // the window still closes and the app counts as rated.
  if (!Message.empty() && mail_ != nullptr && !settings_.mailFrom.empty() && !settings_.mailTo.empty())
    mail_->Send({settings_.mailFrom, settings_.mailTo, "Feedback Mail (" + Email + ")", body});
  // What the player wrote stays out of the log: only that a message went.
  console_.Info(Message.empty() ? "Mail send: nothing to send" : "Mail send: feedback of " +
                                                                     std::to_string(Message.size()) + " bytes");
  CloseWindow(false);
}

}  // namespace orbis
