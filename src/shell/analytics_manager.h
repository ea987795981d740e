// Knows the device and the session, numbers the events, keeps the player's standing and sends each event.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/brindle/brindle_log.h"
#include "core/brindle/date_time.h"
#include "core/brindle/event.h"
#include "shell/analytics_events.h"

namespace brindle {
class FrameLoop;
class IConsole;
class IPreferenceStore;
}  // namespace brindle
namespace lido::platform {
class IDeviceInfo;
}

namespace orbis {

class AnalyticsEventSender;
class AttributionExecuter;

// What the analytics read from outside; nothing is owned and all must outlive the manager.
struct AnalyticsContext {
  brindle::IPreferenceStore& Store;  // "SessionNumber"
  brindle::FrameLoop& Frames;        // real time since start-up
  const brindle::IClock& Clock;      // local time of a session's end
  lido::platform::IDeviceInfo& Device;
  brindle::IConsole& Console;
};

// Asks the advertising-id service until it gives a non-empty id, then keeps that one.
class AdIdentifier {
 public:
  AdIdentifier(lido::platform::IDeviceInfo& device, brindle::BrindleLog& log) : device_(device), log_(log) {}
  std::string Get();

 private:
  lido::platform::IDeviceInfo& device_;
  brindle::BrindleLog& log_;
  std::string id_;
};

class AnalyticsManager {
 public:
  static constexpr int MaxSecondsSessionPause = 1800;

  // sender may be none: every event is then dropped. newGuid: where fresh GUIDs come from (a
  // random version-4 GUID by default).
  AnalyticsManager(AnalyticsContext context, AnalyticsEventSender* sender,
                   std::function<std::string()> newGuid = {});

  // Starts a session (the stored "SessionNumber" + 1) and reads the device. attribution may be
  // none; its data is then never forwarded and its id stays empty.
  void Init(const std::string& gameID, AttributionExecuter* attribution = nullptr);

  void SetSuperPropreties(int gemBalance, int scienceBalance, double coinsBalance, int playerLevel,
                          int expertCollected, int expertsUpgraded, int maxFloor, int shipsCount);

  void SendEvent(AnalyticsEventBase& event);
  void SendSessionStartEvent(AnalyticsEventStartSession& event);
  void SendSessionEndEvent(AnalyticsEventEndSession& event, double pauseTime);
  // True (and a new session) when a session end is pending and at least 1800 s have passed since it.
  bool CheckIsSessionEnd();
  void SendTabChangedEvent(const std::string& tab);
  void SendPopupOpenedEvent(const std::string& triggeredBy);
  void SendPopupClosedEvent();
  void SendAttributionDataEvent(const std::optional<std::string>& data);
  void SendAdShownEvent(const std::string& placementName);
  void SendAdClickedEvent();
  void SetLastRVTrigger(const std::string& trigger) { lastRVTrigger_ = trigger; }
  void SendRVShownEvent(const std::string& placementName);
  void SendRVCompletedEvent(const std::string& placementName, std::optional<std::map<std::string, double>> rewards);
  void SendCoinsCollectedEvent(float coins, bool closed);
  void SendTutorialStageCompletedEvent(AnalyticsEventTutorialStageCompleted& event);
  void SendOpenCrateEvent(int rarity);
  void GDPRAgreed(const std::string& privacyPolicyLink, const std::string& termsOfUseLink,
                  const std::string& gdprVersion);
  void TutorialEnd(int seconds);
  void CruiseStart(const std::string& destinationName);
  void CruiseEnd(const std::string& destinationName, float happinessPercentage,
                 std::vector<std::pair<std::string, float>> reward);
  void FloorBought(int floorID);
  void ShipBought(int shipID);
  void HappinessEvent(const std::string& happinessEventId);

  int SessionNumber() const { return sessionNumber_; }
  int EventNumber() const { return eventNumber_; }
  int PopupNumber() const { return popupNumber_; }
  int InterstitialNumber() const { return interstitialNumber_; }
  int RVNumber() const { return rvNumber_; }
  int PlayerLevel() const { return playerLevel_; }
  const std::string& IP() const { return ip_; }

 private:
  void NewSession();
  void SendAttributionRichEvent(const std::string& name, const char* counterKey, int counter);

  AnalyticsContext context_;
  AnalyticsEventSender* sender_;
  AttributionExecuter* attribution_ = nullptr;
  std::function<std::string()> newGuid_;
  std::mt19937_64 guidSource_;
  AdIdentifier adIdentifier_;

  std::string gameID_, udid_, idfa_, version_, ip_, applicationPlatform_, os_;
  int eventNumber_ = 0, popupNumber_ = 0, interstitialNumber_ = 0, rvNumber_ = 0, sessionNumber_ = 0;
  std::string lastIAPPopupTrigger_, lastRVTrigger_;
  double startTime_ = 0.0;
  int playerLevel_ = 0, gemsBalance_ = 0, scienceBalance_ = 0;
  double coinsBalance_ = 0.0;
  int expertCollected_ = 0, expertUpgraded_ = 0, maxFloorNumber_ = 0, shipsCount_ = 0;
  std::optional<brindle::DateTime> sessionEndDate_;
  brindle::Subscription attributionData_;
};

// A random version-4 GUID in its 36-character hyphenated form.
std::string NewGuid(std::mt19937_64& source);

}  // namespace orbis
