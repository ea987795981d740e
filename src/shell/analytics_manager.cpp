/*
 * Builds analytics events from what the game reports and passes them, encoded, to the sender.
 * Nearly all the public methods fill in an event's own properties and end in SendEvent, which
 * stamps on the device, session and player values held here. Init must come first, since it reads
 * the device and opens a session; SetSuperPropreties refreshes the player values that later events
 * carry. Ad events also go to the attribution service when it has a wrapper, by a path that does
 * not need the sender.
 */
#include "shell/analytics_manager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/brindle/brindle_log.h"
#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/preference_store.h"
#include "platform/device_info.h"
#include "shell/analytics_event_sender.h"
#include "shell/attribution.h"

namespace orbis {

std::string NewGuid(std::mt19937_64& source) {
  // Clears bits 12 to 15 and puts the version digit 4 there; in the next line the top two bits
  // become binary 10, so the fourth group starts with 8, 9, a or b.
  const std::uint64_t hi = (source() & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  const std::uint64_t lo = (source() & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  // 36 characters and the terminator.
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
  return text;
}

std::string AdIdentifier::Get() {
  if (!id_.empty()) return id_;
  const lido::platform::AdvertisingIdResult result = device_.AdvertisingId();
  // A failure is not remembered: id_ stays empty, so the next call asks the device again.
  if (!result.Error.empty()) {
    log_.Log("Unable to fetch advertising ID " + result.Error, brindle::LogLevelType::Error);
    return {};
  }
  id_ = result.Id;
  return id_;
}

namespace {

// Halves to even, with a defined answer for values no int holds.
int NearestInt(double value) {
  // NaN would pass both range checks below, and converting it to int is undefined.
  if (!std::isfinite(value)) return 0;
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(value);
  if (r >= 2147483647.0) return 2147483647;
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would have a
  // wider type.
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

}  // namespace

AnalyticsManager::AnalyticsManager(AnalyticsContext context, AnalyticsEventSender* sender,
                                   std::function<std::string()> newGuid)
    : context_(context), sender_(sender), newGuid_(std::move(newGuid)), adIdentifier_(context.Device, context.Frames.Log()) {
  if (!newGuid_) {
    // Event ids must differ between devices and runs, so they are drawn apart from the game's seeded source.
    std::random_device entropy;
    // Each draw gives 32 bits; one fills the upper half of the seed, the other the lower.
    guidSource_.seed((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    // The lambda holds this object's address, so the manager must stay where it was built.
    newGuid_ = [this] { return NewGuid(guidSource_); };
  }
}

void AnalyticsManager::Init(const std::string& gameID, AttributionExecuter* attribution) {
  eventNumber_ = interstitialNumber_ = rvNumber_ = popupNumber_ = 0;
  // Every call to Init counts as a new session, even within one run.
  NewSession();
  const lido::platform::DeviceFacts& facts = context_.Device.Facts();
  udid_ = facts.UniqueIdentifier;
  applicationPlatform_ = facts.PlatformName;
  os_ = facts.OperatingSystem;
  version_ = facts.AppVersion;
  // Takes the last address the device lists, or an empty text when it lists none.
  ip_ = facts.HostAddresses.empty() ? std::string() : facts.HostAddresses.back();
  idfa_ = adIdentifier_.Get();
  gameID_ = gameID;
  attribution_ = attribution;
  // Clears the subscription of an earlier Init, which would otherwise remain when no attribution
  // is given this time.
  attributionData_ = {};
  // Subscribes last, so an attribution event sent from the callback already carries the session
  // and device values set above.
  if (attribution_ != nullptr)
    attributionData_ = attribution_->GotAttributionData.Subscribe(
        [this](const std::optional<std::string>& data) { SendAttributionDataEvent(data); }, "AnalyticsManager",
        "SendAttributionDataEvent");
}

void AnalyticsManager::NewSession() {
  // With nothing stored yet the first session is number 1.
  sessionNumber_ = context_.Store.GetInt(AnalyticsEventTypes::SessionNumber).value_or(0) + 1;
  context_.Store.SetInt(AnalyticsEventTypes::SessionNumber, sessionNumber_);
  // Flushed at once rather than left for a later save, so that a run that ends abruptly does not
  // lead to the same number being used again.
  context_.Store.Flush();
}

// Sends nothing; the values are kept and copied into each later event. Until the first call events
// report zeros.
void AnalyticsManager::SetSuperPropreties(int gemBalance, int scienceBalance, double coinsBalance, int playerLevel,
                                          int expertCollected, int expertsUpgraded, int maxFloor, int shipsCount) {
  gemsBalance_ = gemBalance;
  scienceBalance_ = scienceBalance;
  coinsBalance_ = coinsBalance;
  playerLevel_ = playerLevel;
  expertCollected_ = expertCollected;
  expertUpgraded_ = expertsUpgraded;
  maxFloorNumber_ = maxFloor;
  shipsCount_ = shipsCount;
}

void AnalyticsManager::SendEvent(AnalyticsEventBase& event) {
  // Leaves before the counter moves, so dropped events use up no event number.
  if (sender_ == nullptr) return;
  // The first event of a session gets 0.
  event.EventID = eventNumber_++;
  event.SessionID = sessionNumber_;
  event.Version = version_;
  event.IP = ip_;
  event.GameID = gameID_;
  event.OS = os_;
  event.ApplicationPlatrofm = applicationPlatform_;
  event.UDID = udid_;
  event.IDFA = idfa_;
  event.PlayerLevel = playerLevel_;
  event.GemsBalance = gemsBalance_;
  event.ScienceBalance = scienceBalance_;
  event.ExpertsUpgraded = expertUpgraded_;
  event.ExpertsCollected = expertCollected_;
  event.MaxFloorNumber = maxFloorNumber_;
  event.ShipsCount = shipsCount_;
  event.CoinsBalance = BigNumber(coinsBalance_);
  // Asked anew for each event, so an id that becomes known during the session appears from then
  // on; without a wrapper the event keeps its own value, null by default.
  if (attribution_ != nullptr && attribution_->HasWrapper()) event.AttributionID = attribution_->GetAttributionID();
  // The event is turned into text here, before the call returns, so callers can pass a local
  // object.
  sender_->SendEvent(EventBody(event, newGuid_()));
}

void AnalyticsManager::SendSessionStartEvent(AnalyticsEventStartSession& event) {
  startTime_ = context_.Frames.RealtimeSinceStartup();
  SendEvent(event);
}

void AnalyticsManager::SendSessionEndEvent(AnalyticsEventEndSession& event, double pauseTime) {
  // Marks a session end as pending for CheckIsSessionEnd, even when there is no sender.
  sessionEndDate_ = context_.Clock.Now();
  // Real time since start-up less pauseTime: 125.5 and 5.0 give 120.5, sent as 120.
  event.SessionLength = NearestInt(context_.Frames.RealtimeSinceStartup() - pauseTime);
  SendEvent(event);
}

// Opens the new session but sends no start event; a caller that gets true has to do that itself.
bool AnalyticsManager::CheckIsSessionEnd() {
  if (!sessionEndDate_) return false;
  const auto since = context_.Clock.Now() - *sessionEndDate_;
  // Exactly 1800 s counts as ended. A shorter pause returns false and leaves the end date in
  // place, so a later call can still succeed.
  if (since < std::chrono::seconds(MaxSecondsSessionPause)) return false;
  // Cleared so that one session end leads to one new session at most.
  sessionEndDate_.reset();
  // popupNumber_ is not among these: it runs on across a pause and goes back to 0 only in Init.
  eventNumber_ = interstitialNumber_ = rvNumber_ = 0;
  NewSession();
  return true;
}

void AnalyticsManager::SendTabChangedEvent(const std::string& tab) {
  AnalyticsEventTabChange e;
  e.TabType = tab;
  SendEvent(e);
}

void AnalyticsManager::SendPopupOpenedEvent(const std::string& triggeredBy) {
  // Kept because the close call has no trigger parameter and reports this one.
  lastIAPPopupTrigger_ = triggeredBy;
  AnalyticsEventStoreOpen e;
  e.PopupNumber = popupNumber_;
  e.TriggeredBy = triggeredBy;
  SendEvent(e);
}

void AnalyticsManager::SendPopupClosedEvent() {
  AnalyticsEventPopupClosed e;
  e.PopupNumber = popupNumber_;
  e.TriggeredBy = lastIAPPopupTrigger_;
  SendEvent(e);
  // Raised only after sending, so an open and its close share a number: 0 for the first popup, 1
  // for the next.
  ++popupNumber_;
}

void AnalyticsManager::SendAttributionDataEvent(const std::optional<std::string>& data) {
  AnalyticsEventPlayerAttribution e;
  e.RawData = data;
  SendEvent(e);
}

// Does not look at sender_, so these events go out even when SendEvent drops its own. The counter
// and the player level are passed as texts.
void AnalyticsManager::SendAttributionRichEvent(const std::string& name, const char* counterKey, int counter) {
  if (attribution_ == nullptr || !attribution_->HasWrapper()) return;
  attribution_->SendEvent(name, {{counterKey, std::to_string(counter)}, {"Player_Level", std::to_string(playerLevel_)}});
}

void AnalyticsManager::SendAdShownEvent(const std::string& placementName) {
  // Raised before use, so the first ad is number 1; a click reports the number of the latest ad
  // shown, or 0 if there was none.
  ++interstitialNumber_;
  AnalyticsEventAdShown e;
  e.TriggeredBy = placementName;
  e.AdNumber = interstitialNumber_;
  SendEvent(e);
  SendAttributionRichEvent("Ad Shown", "Interstitial_Number", interstitialNumber_);
}

void AnalyticsManager::SendAdClickedEvent() {
  AnalyticsEventAdClicked e;
  e.AdNumber = interstitialNumber_;
  SendEvent(e);
  SendAttributionRichEvent(e.AdType + "_clicked", "Interstitial_Number", interstitialNumber_);
}

void AnalyticsManager::SendRVShownEvent(const std::string& placementName) {
  ++rvNumber_;
  AnalyticsEventRVShown e;
  e.AdNumber = rvNumber_;
  e.TriggeredBy = placementName;
  SendEvent(e);
  SendAttributionRichEvent("RV_Shown", "RV_Number", rvNumber_);
}

void AnalyticsManager::SendRVCompletedEvent(const std::string& placementName,
                                            std::optional<std::map<std::string, double>> rewards) {
  AnalyticsEventRVCompleted e;
  // Not raised here, so a completion carries the number of the latest SendRVShownEvent.
  e.AdNumber = rvNumber_;
  e.TriggeredBy = placementName;
  e.Reward = std::move(rewards);
  SendEvent(e);
  SendAttributionRichEvent("RV_completed", "RV_Number", rvNumber_);
}

void AnalyticsManager::SendCoinsCollectedEvent(float coins, bool closed) {
  AnalyticsEventCoinsCollected e;
  e.CoinsCollected = coins;
  // True gives "None", false gives "RV".
  e.PopupActionTaken = closed ? "None" : "RV";
  SendEvent(e);
}

void AnalyticsManager::SendTutorialStageCompletedEvent(AnalyticsEventTutorialStageCompleted& event) { SendEvent(event); }

void AnalyticsManager::SendOpenCrateEvent(int rarity) {
  AnalyticsEventOpenCrate e;
  e.Rarity = rarity;
  SendEvent(e);
}

void AnalyticsManager::GDPRAgreed(const std::string& privacyPolicyLink, const std::string& termsOfUseLink,
                                  const std::string& gdprVersion) {
  AnalyticsEventGDPRAgreement e;
  e.PrivacyPolicyLink = privacyPolicyLink;
  e.TermsOfUseLink = termsOfUseLink;
  // Replaces the event's default version even when the text passed in is empty.
  e.GDPRVersion = gdprVersion;
  SendEvent(e);
}

void AnalyticsManager::TutorialEnd(int seconds) {
  AnalyticsEventTutorialEnd e;
  e.TutorialLength = seconds;
  SendEvent(e);
}

void AnalyticsManager::CruiseStart(const std::string& destinationName) {
  AnalyticsEventCruiseStart e;
  e.DestinationName = destinationName;
  SendEvent(e);
}

void AnalyticsManager::CruiseEnd(const std::string& destinationName, float happinessPercentage,
                                 std::vector<std::pair<std::string, float>> reward) {
  AnalyticsEventCruiseEnd e;
  e.DestinationName = destinationName;
  e.HappinessPercentage = happinessPercentage;
  // Moved, not copied; the order of the rewards is kept into the JSON.
  e.Reward = std::move(reward);
  SendEvent(e);
}

void AnalyticsManager::FloorBought(int floorID) {
  AnalyticsEventFloorBought e;
  e.FloorID = floorID;
  SendEvent(e);
}

void AnalyticsManager::ShipBought(int shipID) {
  AnalyticsEventShipBought e;
  e.ShipID = shipID;
  SendEvent(e);
}

void AnalyticsManager::HappinessEvent(const std::string& happinessEventId) {
  AnalyticsEventHappines e;
  // Passed on as given; an empty id is sent as an empty text.
  e.HappinessID = happinessEventId;
  SendEvent(e);
}

}  // namespace orbis
