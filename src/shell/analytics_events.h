// The analytics event catalogue: names, common properties, own properties in their sent order, and the body.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace orbis {

using EventJson = nlohmann::ordered_json;

// The names as they go out in the "event" field; each event class returns one of them through
// ORBIS_EVENT_NAME. Their spelling is not uniform ("Ship Bought" has a space), and it is sent
// literally, so editing a string changes what the server receives. SessionNumber is the exception:
// it is a storage key, and changing it would restart the session count.
struct AnalyticsEventTypes {
  static constexpr const char* SessionStart = "Session_Start";
  static constexpr const char* SessionEnd = "Session_End";
  static constexpr const char* TabChanged = "Tab_Change";
  static constexpr const char* StoreOpened = "Store_Open";
  static constexpr const char* StoreClosed = "Store_Closed";
  static constexpr const char* AdShown = "Ad_Shown";
  static constexpr const char* AdClicked = "Ad_Clicked";
  static constexpr const char* RVShown = "RV_Shown";
  static constexpr const char* RVCompleted = "RV_Completed";
  static constexpr const char* CoinsCollected = "Coins_Collected";
  static constexpr const char* TutorialStageCompleted = "Tutorial_Stage_Completed";
  static constexpr const char* TutorialEnd = "Tutorial_End";
  static constexpr const char* OpenCrate = "Open_Crate";
  static constexpr const char* CruiseStart = "Cruise_Start";
  static constexpr const char* CruiseEnd = "Cruise_End";
  static constexpr const char* FloorBought = "Floor_Bought";
  static constexpr const char* ShipBought = "Ship Bought";
  static constexpr const char* HappinessEvent = "Happiness_Event";
  static constexpr const char* PlayerAttribution = "Player_Attribution";
  static constexpr const char* GDPREvent = "GDPR";
  // The preference key of the session counter.
  static constexpr const char* SessionNumber = "SessionNumber";
};

// {"Amount": int, "Zeros": int}: the amount divided by 1000 while its magnitude exceeds 1000.
// A value that is not finite is sent as 0 with no zeros.
EventJson BigNumber(double amount);
// A float as the shortest decimal that reads back as the same float, so 0.1f is sent as 0.1.
double FloatValue(float value);
// A text that may be none: none is sent as null.
EventJson OptionalText(const std::optional<std::string>& text);

// Holds the properties common to the events and fixes the order in which an event is written out.
// A derived class supplies EventName() and, if it has properties of its own, AddOwnData().
// AnalyticsManager::SendEvent fills the common fields just before the event is encoded, so what a
// caller puts in them is overwritten; AttributionID alone keeps its value when there is no
// attribution wrapper.
class AnalyticsEventBase {
 public:
  virtual ~AnalyticsEventBase() = default;

  std::string GameID;
  // Taken from the manager's running counter: 0 for the first event after Init or after a long
  // pause has started a new session.
  int EventID = 0;
  int PlayerLevel = 0;
  // Sent under the key "SessionNumber".
  int SessionID = 0;
  std::string Version;
  std::string IP;
  std::string UDID;
  std::string IDFA;
  // Sent as "AppsflyerID"; null while no id has been set.
  std::optional<std::string> AttributionID;
  std::string OS;
  // The key sent is "ApplicationPlatform"; the field's spelling does not reach the JSON.
  std::string ApplicationPlatrofm;
  int GemsBalance = 0;
  int ScienceBalance = 0;  // kept, never sent
  int ExpertsCollected = 0;
  int ExpertsUpgraded = 0;
  int MaxFloorNumber = 0;
  int ShipsCount = 0;
  // Already in its sent form, {"Amount": 0, "Zeros": 0} at first, so Data() copies it unchanged.
  // Assign it through BigNumber, not as a plain number.
  EventJson CoinsBalance = BigNumber(0.0);

  virtual std::string EventName() const = 0;
  // The common properties, then the event's own ones.
  EventJson Data() const;

 protected:
  // Called by Data() once the common properties are in. The default adds nothing, which suits
  // events that consist of their name alone.
  virtual void AddOwnData(EventJson& /*data*/) const {}
};

// The body posted for one event: the Base64 (ASCII) of the UTF-8 JSON
// {"event": name, "properties": data, "guid": guid}.
std::string EventBody(const AnalyticsEventBase& event, const std::string& guid);
// The JSON text before encoding.
std::string EventJsonText(const AnalyticsEventBase& event, const std::string& guid);
// Uses the alphabet with '+' and '/', pads with '=' to a multiple of four characters and adds no
// line breaks. Takes any bytes, zeros included; an empty input gives an empty text.
std::string Base64Encode(const std::string& bytes);
// Empty when the text is not valid Base64.
std::optional<std::string> Base64Decode(const std::string& text);

// Writes the EventName override for the classes below. It is undefined again after the last of
// them, so the macro does not spread to files that include this header.
#define ORBIS_EVENT_NAME(literal) \
  std::string EventName() const override { return literal; }

class AnalyticsEventStartSession final : public AnalyticsEventBase {
 public:
  ORBIS_EVENT_NAME(AnalyticsEventTypes::SessionStart)
};

class AnalyticsEventEndSession final : public AnalyticsEventBase {
 public:
  // Whole seconds. SendSessionEndEvent computes it and overwrites what the caller had set.
  int SessionLength = 0;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::SessionEnd)
 protected:
  void AddOwnData(EventJson& d) const override { d["SessionLength"] = SessionLength; }
};

class AnalyticsEventTabChange final : public AnalyticsEventBase {
 public:
  std::string TabType;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::TabChanged)
 protected:
  void AddOwnData(EventJson& d) const override { d["TabType"] = TabType; }
};

class AnalyticsEventStoreOpen final : public AnalyticsEventBase {
 public:
  // Equal to the number in the matching close event, because the manager raises its counter only
  // after the close is sent.
  int PopupNumber = 0;
  std::optional<std::string> TriggeredBy;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::StoreOpened)
 protected:
  void AddOwnData(EventJson& d) const override {
    d["PopupNumber"] = PopupNumber;
    d["TriggeredBy"] = OptionalText(TriggeredBy);
  }
};

class AnalyticsEventPopupClosed final : public AnalyticsEventBase {
 public:
  int PopupNumber = 0;
  // The manager's SendPopupClosedEvent leaves this and CurrentSale alone, so its events carry
  // "Opened" and a null sale.
  std::string PopupActionTaken = "Opened";
  std::optional<std::string> CurrentSale;
  std::optional<std::string> TriggeredBy;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::StoreClosed)
 protected:
  void AddOwnData(EventJson& d) const override {
    // This key starts with a small p, whereas the store-open event writes "PopupNumber"; to a
    // reader of the JSON they are two different properties.
    d["popupNumber"] = PopupNumber;
    d["PopupActionTaken"] = PopupActionTaken;
    d["CurrentSale"] = OptionalText(CurrentSale);
    d["TriggeredBy"] = OptionalText(TriggeredBy);
  }
};

class AnalyticsEventAdShown final : public AnalyticsEventBase {
 public:
  std::optional<std::string> TriggeredBy;
  int AdNumber = 0;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::AdShown)
 protected:
  void AddOwnData(EventJson& d) const override {
    d["TriggeredBy"] = OptionalText(TriggeredBy);
    // Interstitial events write "Ad_Number" with an underscore, the RV events "AdNumber" without
    // one.
    d["Ad_Number"] = AdNumber;
  }
};

class AnalyticsEventAdClicked final : public AnalyticsEventBase {
 public:
  // Also the first half of the attribution event's name: the manager appends "_clicked" to it,
  // giving "interstitial_clicked".
  std::string AdType = "interstitial";
  int AdNumber = 0;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::AdClicked)
 protected:
  void AddOwnData(EventJson& d) const override {
    d["Ad_Type"] = AdType;
    d["Ad_Number"] = AdNumber;
  }
};

class AnalyticsEventRVShown final : public AnalyticsEventBase {
 public:
  // Counts from 1, since the manager raises its counter before it fills this in; the completed
  // event repeats the same number.
  int AdNumber = 0;
  std::optional<std::string> TriggeredBy;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::RVShown)
 protected:
  void AddOwnData(EventJson& d) const override {
    d["AdNumber"] = AdNumber;
    d["TriggeredBy"] = OptionalText(TriggeredBy);
  }
};

class AnalyticsEventRVCompleted final : public AnalyticsEventBase {
 public:
  int AdNumber = 0;
  std::optional<std::string> TriggeredBy;
  // None is sent as null, an empty map as {}. Being a std::map, it is written in name order, not
  // in the order the rewards were added.
  std::optional<std::map<std::string, double>> Reward;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::RVCompleted)
 protected:
  void AddOwnData(EventJson& d) const override;
};

class AnalyticsEventCoinsCollected final : public AnalyticsEventBase {
 public:
  // Goes out through FloatValue, so it is sent as its shortest decimal, and as 0 when it is not
  // finite.
  float CoinsCollected = 0.0f;
  std::string PopupActionTaken = "None";  // "None" or "RV"
  ORBIS_EVENT_NAME(AnalyticsEventTypes::CoinsCollected)
 protected:
  void AddOwnData(EventJson& d) const override {
    d["CoinsCollected"] = FloatValue(CoinsCollected);
    d["PopupActionTaken"] = PopupActionTaken;
  }
};

class AnalyticsEventTutorialStageCompleted final : public AnalyticsEventBase {
 public:
  bool Basicloop = false, SecondFloor = false, Cruise = false, Happiness = false, Experts = false;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::TutorialStageCompleted)
 protected:
  void AddOwnData(EventJson& d) const override {
    // A list of pairs that each start with a text is read by the JSON library as an object, so
    // this nests five flags, in this order, under one key.
    d["StagesStatus"] = EventJson{{"Basicloop", Basicloop},
                                  {"SecondFloor", SecondFloor},
                                  {"Cruise", Cruise},
                                  {"Happiness", Happiness},
                                  {"Experts", Experts}};
  }
};

class AnalyticsEventTutorialEnd final : public AnalyticsEventBase {
 public:
  // In seconds, as given to AnalyticsManager::TutorialEnd.
  int TutorialLength = 0;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::TutorialEnd)
 protected:
  void AddOwnData(EventJson& d) const override { d["TutorialLength"] = TutorialLength; }
};

class AnalyticsEventOpenCrate final : public AnalyticsEventBase {
 public:
  int Rarity = 0;
  std::string FreeCrateType = "Normal";
  // The manager's SendOpenCrateEvent sets only Rarity, so its events carry an empty text here, not
  // null, and "Normal" as the crate type.
  std::string PopupActionTaken;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::OpenCrate)
 protected:
  void AddOwnData(EventJson& d) const override {
    d["Rarity"] = Rarity;
    d["FreeCrateType"] = FreeCrateType;
    d["PopupActionTaken"] = PopupActionTaken;
  }
};

class AnalyticsEventCruiseStart final : public AnalyticsEventBase {
 public:
  std::string DestinationName;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::CruiseStart)
 protected:
  void AddOwnData(EventJson& d) const override { d["DestinationName"] = DestinationName; }
};

class AnalyticsEventCruiseEnd final : public AnalyticsEventBase {
 public:
  std::string DestinationName;
  // Written as given, with no scaling or clamping; only a value that is not finite is replaced, by
  // 0.
  float HappinessPercentage = 0.0f;
  // In the order of the cruise's rewards.
  std::vector<std::pair<std::string, float>> Reward;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::CruiseEnd)
 protected:
  void AddOwnData(EventJson& d) const override;
};

class AnalyticsEventFloorBought final : public AnalyticsEventBase {
 public:
  int FloorID = 0;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::FloorBought)
 protected:
  void AddOwnData(EventJson& d) const override { d["FloorID"] = FloorID; }
};

class AnalyticsEventShipBought final : public AnalyticsEventBase {
 public:
  int ShipID = 0;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::ShipBought)
 protected:
  void AddOwnData(EventJson& d) const override { d["ShipID"] = ShipID; }
};

class AnalyticsEventHappines final : public AnalyticsEventBase {
 public:
  std::string HappinessID;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::HappinessEvent)
 protected:
  void AddOwnData(EventJson& d) const override { d["HappinessID"] = HappinessID; }
};

class AnalyticsEventPlayerAttribution final : public AnalyticsEventBase {
 public:
  // Sent as one text and not parsed: if it holds JSON such as {"a":1}, the quotes inside are
  // escaped and the receiver must parse it a second time. None is sent as null.
  std::optional<std::string> RawData;
  ORBIS_EVENT_NAME(AnalyticsEventTypes::PlayerAttribution)
 protected:
  void AddOwnData(EventJson& d) const override { d["Raw_Data"] = OptionalText(RawData); }
};

class AnalyticsEventGDPRAgreement final : public AnalyticsEventBase {
 public:
  std::string PrivacyPolicyLink;
  std::string TermsOfUseLink;
  // A text, not a number. The default stands only for events built directly, as
  // AnalyticsManager::GDPRAgreed replaces it.
  std::string GDPRVersion = "1";
  ORBIS_EVENT_NAME(AnalyticsEventTypes::GDPREvent)
 protected:
  void AddOwnData(EventJson& d) const override {
    d["PrivacyPolicyLink"] = PrivacyPolicyLink;
    d["TermsOfUseLink"] = TermsOfUseLink;
    d["GDPRVersion"] = GDPRVersion;
  }
};

#undef ORBIS_EVENT_NAME

}  // namespace orbis
