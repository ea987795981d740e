/*
 * Turns the text of a JSON settings file into a filled ShellSettings, or throws SettingsError at
 * the first member that does not fit. LoadShellSettings reads the file and hands its text to
 * ParseShellSettings, which takes each member through a typed reader with a default. The
 * environment may then replace the two endpoints before EventsEndpoint checks and completes them.
 * Members that are not looked up are ignored, and no state is kept between calls.
 */
#include "shell/shell_settings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace orbis {

namespace {

// A std::string, not the header's char pointer, so that the messages below can be joined with +.
const std::string kFile = kShellSettingsFileName;

// Only an absent member gives the fallback: an explicit null throws, and an empty string is kept
// as it is.
std::string Text(const nlohmann::json& doc, const char* key, const std::string& fallback = {}) {
  if (!doc.contains(key)) return fallback;
  if (!doc[key].is_string()) throw SettingsError(kFile + ": " + key + ": must be text");
  return doc[key].get<std::string>();
}

int Whole(const nlohmann::json& doc, const char* key, int fallback, int min, int max) {
  if (!doc.contains(key)) return fallback;
  const auto& v = doc[key];
  // Both bounds are included. The range is checked on the 64-bit value before narrowing to int,
  // since 4294967297 could otherwise wrap to 1 and pass as a port. 587.0 is refused too, being
  // stored as a floating-point number.
  if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max)
    throw SettingsError(kFile + ": " + key + ": must be a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max));
  return v.get<int>();
}

bool Flag(const nlohmann::json& doc, const char* key, bool fallback) {
  if (!doc.contains(key)) return fallback;
  if (!doc[key].is_boolean()) throw SettingsError(kFile + ": " + key + ": must be true or false");
  return doc[key].get<bool>();
}

}  // namespace

std::string EventsEndpoint(const std::string& url, const std::string& what) {
  // An endpoint that is not set is no error and stays empty.
  if (url.empty()) return url;
  std::string rest;
  if (url.rfind("http://", 0) == 0)
    rest = url.substr(7);
  else if (url.rfind("https://", 0) == 0)
    rest = url.substr(8);
  else
    throw SettingsError(what + ": '" + url + "' is not an http:// or https:// address");
  const auto slash = rest.find('/');
  if (slash == 0 || rest.empty()) throw SettingsError(what + ": '" + url + "' names no host");
  if (slash == std::string::npos) return url + AnalyticsEventSender::EventsPath;
  if (slash == rest.size() - 1) return url.substr(0, url.size() - 1) + AnalyticsEventSender::EventsPath;
  return url;
}

ShellSettings ParseShellSettings(const std::string& text, const EnvironmentLookup& environment) {
  nlohmann::json doc = nlohmann::json::object();
  if (!text.empty()) {
    // With exceptions off, bad JSON comes back as a discarded value, so callers see a
    // SettingsError and not the library's own exception.
    doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) throw SettingsError(kFile + ": not valid JSON");
    if (!doc.is_object()) throw SettingsError(kFile + ": must be one JSON object");
  }
  ShellSettings s;
  s.Sender.EventsURL = Text(doc, "events_url");
  s.Sender.DebugEventURL = Text(doc, "debug_events_url");
  s.Sender.DebugMode = Flag(doc, "debug_mode", false);
  s.Sender.GameID = Text(doc, "game_id", "lido");
  // Calling an empty std::function would throw, so a missing lookup counts as no variable set.
  const char* env = environment ? environment(kEventsUrlVariable) : nullptr;
  const char* debugEnv = environment ? environment(kDebugEventsUrlVariable) : nullptr;
  std::string eventsWhat = kFile + ": events_url";
  std::string debugWhat = kFile + ": debug_events_url";
  // A variable set to nothing leaves the file's value in place. The label changes with the value,
  // so an error names the source that supplied the bad address. The file's member has been read by
  // then and must be text even when it is replaced.
  if (env != nullptr && *env != '\0') {
    s.Sender.EventsURL = env;
    eventsWhat = kEventsUrlVariable;
  }
  if (debugEnv != nullptr && *debugEnv != '\0') {
    s.Sender.DebugEventURL = debugEnv;
    debugWhat = kDebugEventsUrlVariable;
  }
  s.Sender.EventsURL = EventsEndpoint(s.Sender.EventsURL, eventsWhat);
  s.Sender.DebugEventURL = EventsEndpoint(s.Sender.DebugEventURL, debugWhat);

  const std::string attribution = Text(doc, "attribution", "disabled");
  if (attribution != "disabled" && attribution != "mock" && attribution != "sdk")
    throw SettingsError(kFile + ": attribution: must be \"disabled\", \"mock\" or \"sdk\"");
  // "sdk" is the choice that leaves both flags false.
  s.Attribution.Disabled = attribution == "disabled";
  s.Attribution.Mock = attribution == "mock";
  s.Attribution.Debug = s.Sender.DebugMode;
  s.Attribution.DeveloperKey = Text(doc, "attribution_developer_key");
  s.Attribution.BundleId = Text(doc, "attribution_bundle_id", "lido.desktop");

  s.Mail.Server = Text(doc, "mail_server");
  s.Mail.Port = Whole(doc, "mail_port", 587, 1, 65535);
  s.Mail.From = Text(doc, "mail_from");
  s.Mail.Password = Text(doc, "mail_password");
  s.Mail.To = Text(doc, "mail_to");
  s.Mail.CaFile = Text(doc, "mail_ca_file");

  s.Rating.AndroidLink = Text(doc, "store_link_android");
  s.Rating.AppleLink = Text(doc, "store_link_apple");
  // Copied from the mail settings, which therefore have to be filled first.
  s.Rating.mailFrom = s.Mail.From;
  s.Rating.mailTo = s.Mail.To;
  s.Rating.remindRating = Whole(doc, "remind_rating", 3, 1, 1000000);
  s.Terms.TermsOfServiceURL = Text(doc, "terms_of_service_url");
  s.Terms.PrivacyPolicyURL = Text(doc, "privacy_policy_url");
  return s;
}

ShellSettings LoadShellSettings(const std::filesystem::path& file, const EnvironmentLookup& environment) {
  std::string text;
  std::error_code ec;
  // Given an error code, exists answers false where it would otherwise throw, so a path that
  // cannot be examined gives the defaults like an absent file.
  if (std::filesystem::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError(kFile + ": cannot be read");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
  }
  return ParseShellSettings(text, environment);
}

}  // namespace orbis
