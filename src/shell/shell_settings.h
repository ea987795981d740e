// The shell's settings: a JSON file in the data folder, with environment overrides for the endpoints.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "shell/analytics_event_sender.h"
#include "shell/attribution.h"
#include "shell/rating.h"
#include "shell/terms_popup.h"

namespace orbis {

struct MailSettings {
  std::string Server;
  int Port = 587;
  std::string From;
  std::string Password;  // secret
  std::string To;
  std::string CaFile;
};

struct ShellSettings {
  AnalyticsSenderSettings Sender;
  AttributionSettings Attribution;
  RateGameSettings Rating;
  TermsSettings Terms;
  MailSettings Mail;
};

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kShellSettingsFileName = "settings.json";
inline constexpr const char* kEventsUrlVariable = "LIDO_EVENTS_URL";
inline constexpr const char* kDebugEventsUrlVariable = "LIDO_DEBUG_EVENTS_URL";

using EnvironmentLookup = std::function<const char*(const char*)>;

// Reads the settings text (an absent file gives the defaults), then the environment: a set
// LIDO_EVENTS_URL or LIDO_DEBUG_EVENTS_URL replaces the file's endpoint. An endpoint without a
// path gets "/op/events". Throws SettingsError as "settings.json: member: what is wrong".
ShellSettings ParseShellSettings(const std::string& text, const EnvironmentLookup& environment);
ShellSettings LoadShellSettings(const std::filesystem::path& file, const EnvironmentLookup& environment);

// The endpoint as used: scheme http or https, "/op/events" added when it has no path. Throws
// SettingsError naming `what` for anything else.
std::string EventsEndpoint(const std::string& url, const std::string& what);

}  // namespace orbis
