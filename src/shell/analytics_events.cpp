/*
 * Turns an event object into the text that gets posted. EventBody calls EventJsonText, which takes
 * the event's name and its Data(); Data() writes the common properties, then lets the event add
 * its own through AddOwnData, and the result is dumped as JSON and Base64-encoded. Small helpers
 * turn NaN, infinity and absent texts into values JSON can carry. The JSON type keeps insertion
 * order, so the order of the assignments is the order sent.
 */
#include "shell/analytics_events.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orbis {

EventJson BigNumber(double amount) {
  int zeros = 0;
  // Infinity divided by 1000 stays infinity, so without this the loop below would not end.
  if (!std::isfinite(amount)) amount = 0.0;
  // The test is strict: 1000 stays Amount 1000 with Zeros 0, while 2500000 goes through 2500 to
  // 2.5 and gives Amount 2 with Zeros 6.
  while (std::fabs(amount) > 1000.0) {
    amount /= 1000.0;
    zeros += 3;
  }
  return EventJson{{"Amount", static_cast<long long>(std::trunc(amount))}, {"Zeros", zeros}};
}

double FloatValue(float value) {
  if (!std::isfinite(value)) return 0.0;
  char text[32];
  // to_chars writes no terminator, and strtod needs one, hence the zero put at end before parsing.
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  if (ec != std::errc{}) return static_cast<double>(value);
  *end = '\0';
  // Parsing the short text picks the double nearest to that decimal; widening 0.1f directly would
  // send 0.10000000149011612.
  return std::strtod(text, nullptr);
}

EventJson OptionalText(const std::optional<std::string>& text) {
  return text ? EventJson(*text) : EventJson(nullptr);
}

EventJson AnalyticsEventBase::Data() const {
  EventJson d = EventJson::object();
  d["GameID"] = GameID;
  d["EventID"] = EventID;
  d["PlayerLevel"] = PlayerLevel;
  d["SessionNumber"] = SessionID;
  d["OperatingSystem"] = OS;
  d["ApplicationPlatform"] = ApplicationPlatrofm;
  d["Version"] = Version;
  d["UDID"] = UDID;
  d["IDFA"] = IDFA;
  d["AppsflyerID"] = OptionalText(AttributionID);
  d["IP"] = IP;
  d["GemsBalance"] = GemsBalance;
  d["ExpertsCollected"] = ExpertsCollected;
  d["ExpertsUpgraded"] = ExpertsUpgraded;
  d["MaxFloorNumber"] = MaxFloorNumber;
  d["ShipsCount"] = ShipsCount;
  d["CoinsBalance"] = CoinsBalance;
  // Runs last, so own properties follow the common ones; an own key equal to a common one would
  // overwrite its value in place.
  AddOwnData(d);
  return d;
}

void AnalyticsEventRVCompleted::AddOwnData(EventJson& d) const {
  d["AdNumber"] = AdNumber;
  d["TriggeredBy"] = OptionalText(TriggeredBy);
  // No reward map is sent as null, an empty one as {}.
  if (!Reward) {
    d["Reward"] = nullptr;
    return;
  }
  EventJson reward = EventJson::object();
  for (const auto& [name, amount] : *Reward) reward[name] = std::isfinite(amount) ? amount : 0.0;
  d["Reward"] = reward;
}

void AnalyticsEventCruiseEnd::AddOwnData(EventJson& d) const {
  d["DestinationName"] = DestinationName;
  d["HappinessPercentage"] = FloatValue(HappinessPercentage);
  EventJson reward = EventJson::object();
  // A name that occurs twice keeps its first position and takes the last amount.
  for (const auto& [name, amount] : Reward) reward[name] = FloatValue(amount);
  d["Reward"] = reward;
}

std::string EventJsonText(const AnalyticsEventBase& event, const std::string& guid) {
  EventJson body = EventJson::object();
  body["event"] = event.EventName();
  // Data() is built afresh here, so the common fields must be filled in before this call.
  body["properties"] = event.Data();
  body["guid"] = guid;
  // Texts from outside (destinations, attribution answers) may hold bytes that are not UTF-8;
  // they are replaced rather than failing the whole event.
  return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string EventBody(const AnalyticsEventBase& event, const std::string& guid) {
  return Base64Encode(EventJsonText(event, guid));
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string Base64Encode(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to unsigned char keep bytes of 0x80 and above from sign-extending into the other
    // bits. "Man" becomes 0x4D616E, split into 19, 22, 5, 46, which is "TWFu".
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // One byte left gives two characters and two signs of padding ("M" is "TQ=="), two bytes give
  // three and one ("Ma" is "TWE=").
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only in the last group; an '=' anywhere else reaches value(), gets -1 and
    // fails the whole text.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    // Refuses a group such as "AB=C", where the third character is padding but the fourth is not.
    if (pad == 1 && text[i + 2] == '=') return std::nullopt;
    unsigned v = 0;
    for (int k = 0; k < 4 - pad; ++k) {
      const int d = value(text[i + k]);
      if (d < 0) return std::nullopt;
      // The first character lands in bits 18 to 23, the fourth in bits 0 to 5, mirroring the
      // encoder.
      v |= static_cast<unsigned>(d) << (18 - 6 * k);
    }
    out += static_cast<char>((v >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

}  // namespace orbis
