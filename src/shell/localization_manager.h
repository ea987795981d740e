// The two-language text table and the objects shown in one language only.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace brindle {
class IConsole;
}

namespace orbis {

struct LocalizationItem {
  std::string key;
  std::string value;
};
struct LocalizationData {
  std::vector<LocalizationItem> items;
};

// Declared for the titles that read them; the game reads none.
struct LanguageTexts {
  std::string Score, Continue, Skip, BestScore, Level, Bonus;
};

class LocalizationManager {
 public:
  static constexpr const char* missingTextString = "Localized text not found";

  // The two text resources, each one JSON object {"items": [{"key", "value"}, ...]}.
  LocalizationManager(std::string en, std::string cn, brindle::IConsole& console);

  // "CN" for a Chinese device language (plain, simplified or traditional), else "EN".
  static std::string LanguageFor(const std::string& deviceLanguage);
  // Loads the table of the device's language.
  void Start(const std::string& deviceLanguage) { LoadLocalizedText(LanguageFor(deviceLanguage)); }

  // "CN" takes the CN resource, anything else the EN one. Throws std::runtime_error naming the fault
  // for a resource that is not such an object or holds a key twice; the table loaded before stays.
  void LoadLocalizedText(const std::string& fileName);
  std::string GetLocalizedValue(const std::string& key) const;
  bool GetIsReady() const { return isReady_; }
  const std::string& CurrentLanguage() const { return currentLanguage_; }
  std::size_t Count() const { return localizedText_.size(); }

 private:
  std::string en_, cn_;
  brindle::IConsole& console_;
  std::map<std::string, std::string> localizedText_;
  bool isReady_ = false;
  std::string currentLanguage_ = "EN";
};

// Objects (targets) shown only while the table's language is this one's.
class LocalizedObject {
 public:
  std::string Language = "EN";
  // Sets each target's shown flag; without a table nothing changes.
  void Start(const LocalizationManager* manager, std::vector<bool*> targets) const;
};

}  // namespace orbis
