/*
 * Loads one of two embedded JSON text tables into a key-to-text map and looks texts up in it.
 * LocalizedObject uses the manager's current language to switch flags on or off, so a table should
 * be loaded before its Start.
 */
#include "shell/localization_manager.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/brindle/console.h"

namespace orbis {

LocalizationManager::LocalizationManager(std::string en, std::string cn, brindle::IConsole& console)
    : en_(std::move(en)), cn_(std::move(cn)), console_(console) {}

std::string LocalizationManager::LanguageFor(const std::string& deviceLanguage) {
  return deviceLanguage == "Chinese" || deviceLanguage == "ChineseSimplified" || deviceLanguage == "ChineseTraditional"
             ? "CN"
             : "EN";
}

void LocalizationManager::LoadLocalizedText(const std::string& fileName) {
  const std::string language = fileName == "CN" ? "CN" : "EN";
  // Parsing without exceptions yields a discarded value for malformed text, which then fails the
  // object check below.
  const nlohmann::json doc = nlohmann::json::parse(language == "CN" ? cn_ : en_, nullptr, false);
  const std::string where = "text table " + language + ": ";
  if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array())
    throw std::runtime_error(where + "not an object with an \"items\" array");
  // Filled locally and moved in only after every item passes, so a failed load leaves the previous
  // table and language in use.
  std::map<std::string, std::string> table;
  for (std::size_t i = 0; i < doc["items"].size(); ++i) {
    const nlohmann::json& item = doc["items"][i];
    const std::string at = where + "items[" + std::to_string(i) + "]: ";
    if (!item.is_object() || !item.contains("key") || !item["key"].is_string() || !item.contains("value") ||
        !item["value"].is_string())
      throw std::runtime_error(at + "needs the text members \"key\" and \"value\"");
    // A repeated key is an error; if the second item repeats the first, the message names
    // items[1].
    if (!table.emplace(item["key"].get<std::string>(), item["value"].get<std::string>()).second)
      throw std::runtime_error(at + "the key \"" + item["key"].get<std::string>() + "\" is already in the table");
  }
  currentLanguage_ = fileName;
  localizedText_ = std::move(table);
  console_.Info("Data loaded, dictionary contains: " + std::to_string(localizedText_.size()) + " entries");
  isReady_ = true;
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
  auto it = localizedText_.find(key);
  // An unknown key gives the placeholder text, as does every key before the first load.
  return it == localizedText_.end() ? missingTextString : it->second;
}

// Without a manager the targets keep their values. Flags are set once here and do not follow a
// later language change.
void LocalizedObject::Start(const LocalizationManager* manager, std::vector<bool*> targets) const {
  if (manager == nullptr) return;
  const bool shown = manager->CurrentLanguage() == Language;
  for (bool* t : targets)
    if (t != nullptr) *t = shown;
}

}  // namespace orbis
