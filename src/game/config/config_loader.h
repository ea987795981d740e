// Reads and validates the configuration files into a MetaModel, reporting the first fault as one line.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/data/meta_model.h"

namespace lido {

// Either the loaded model or the first violation, "file: path.to.member: reason".
struct ConfigLoadResult {
  std::shared_ptr<const MetaModel> Model;
  std::string Error;

  bool Ok() const { return Model != nullptr; }
};

// The nine files of a configuration folder, in load order.
inline constexpr const char* kConfigFiles[] = {
    "rooms.json",   "economy.json", "upgrades.json", "colors.json", "cruises.json",
    "rewards.json", "ships.json",   "styling.json",  "events.json",
};

// Loads a configuration folder; an empty path loads the data built into the program.
ConfigLoadResult LoadConfiguration(const std::filesystem::path& dirOrEmbedded);

// Loads from file texts by file name (a missing file is reported as such).
ConfigLoadResult LoadConfigurationFromTexts(const std::map<std::string, std::string>& files);

// The texts built into the program, by file name.
const std::map<std::string, std::string>& EmbeddedConfigTexts();

// The rules that span the records (counts, uniqueness, cross-references); none when all hold.
// Loading runs it; a model assembled in code can run it too.
std::optional<std::string> ValidateConfiguration(const MetaModel& model);

}  // namespace lido
