#include "app/sim/save_command.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "core/brindle/preference_store.h"
#include "game/shared/game_events.h"
#include "game/config/config_loader.h"
#include "game/progression/player_progress.h"

namespace lido::app {

namespace {

constexpr int kBadInput = 2;

struct SaveOptions {
  std::string exportFile;
  std::string importFile;
};

brindle::IPreferenceStore& Open(SimContext& ctx) { return ctx.Store(); }

// Reads the stored progress as the game would at start: an absent text is replaced by the default.
std::shared_ptr<PlayerProgress> LoadAsTheGame(SimContext& ctx) {
  GameEvents events;  // no scene: nobody pauses or quits
  SavedProgress saved(ctx.Store(), ctx.Clock(), events);
  return saved.Record();
}

std::optional<std::string> StoredText(brindle::IPreferenceStore& store) {
  auto text = store.GetString(PlayerProgress::PrefKey);
  if (text && text->empty()) return std::nullopt;
  return text;
}

// What is stored, read as a record; refuses to go on (and changes nothing) when it is unreadable.
std::shared_ptr<PlayerProgress> LoadForShow(SimContext& ctx) {
  auto& store = Open(ctx);
  if (const auto text = StoredText(store)) {
    std::string error;
    auto progress = PlayerProgress::Parse(*text, error);
    if (!progress)
      throw SimError(std::string("the stored progress under '") + PlayerProgress::PrefKey +
                     "' is not a player record: " + error + " (save export copies it as it is)");
    return progress;
  }
  return LoadAsTheGame(ctx);  // stores the default
}

void Show(SimContext& ctx) { ctx.out << LoadForShow(ctx)->ToJsonText(2) << "\n"; }

void Export(SimContext& ctx, const std::string& file) {
  auto& store = Open(ctx);
  if (!StoredText(store)) LoadAsTheGame(ctx);  // stores the default
  const std::string text = store.GetString(PlayerProgress::PrefKey).value_or("");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw SimError("cannot write '" + file + "'");
  out << text;
  out.close();
  if (!out) throw SimError("cannot write '" + file + "'");
  ctx.out << "exported the stored progress (" << text.size() << " bytes) to " << file << "\n";
}

// Keeps what is stored under a backup key; says where, or that there was nothing.
std::string KeepPrevious(brindle::IPreferenceStore& store) {
  const auto text = StoredText(store);
  if (!text) return "there was no stored progress to keep";
  return "the previous progress is kept under '" + PlayerProgress::KeepBackup(store, *text) + "'";
}

void Store(brindle::IPreferenceStore& store, const std::string& text) {
  store.SetString(PlayerProgress::PrefKey, text);
  store.Flush();
}

// Levels far beyond any play make every price a walk over millions of steps, and floors out of
// sequence are never built: refuse both on import, with every other state the game cannot reach.
constexpr int MaxImportedLevel = 1000000;

std::string OutOfPlay(const PlayerProgress& progress, const MetaModel& meta) {
  const auto bad = [](int level) { return level < 1 || level > MaxImportedLevel; };
  const std::string range = ": must be from 1 to " + std::to_string(MaxImportedLevel);
  // Rooms and elevators stop at the highest level the configuration keeps every value finite to.
  const auto badRoom = [](int level) { return level < 1 || level > kMaxRoomLevel; };
  const std::string roomRange = ": must be from 1 to " + std::to_string(kMaxRoomLevel) + " (the highest room level)";
  if (!std::isfinite(progress.Coins) || progress.Coins < 0.0) return "Coins: must be a number of 0 or more";
  if (bad(progress.Level)) return "Level" + range;
  const int fleet = static_cast<int>(meta.ShipsMeta.Ships.size());
  for (const auto& [id, ship] : progress.Ships) {
    const std::string at = "Ships." + std::to_string(id);
    if (id < 0 || id >= fleet)
      return at + ": no ship has id " + std::to_string(id) + " (the fleet holds " + std::to_string(fleet) + ")";
    if (ship == nullptr) continue;
    // The ship is built from floors 1, 2, ... n; a gap or a stray number would leave floors unbuilt.
    int expected = 1;
    for (const auto& [floor, record] : ship->Floors) {
      if (floor != expected)
        return at + ".Floors." + std::to_string(floor) + ": floors must be numbered 1, 2, 3 ... without gaps";
      ++expected;
    }
    for (const auto& [floor, record] : ship->Floors)
      if (record != nullptr && badRoom(record->Level))
        return at + ".Floors." + std::to_string(floor) + ".Level" + roomRange;
    if (ship->Elevator != nullptr && badRoom(ship->Elevator->Level)) return at + ".Elevator.Level" + roomRange;
  }
  // A record without ships is a new player's, who is given the first ship.
  if (progress.Ships.empty() ? progress.SelectedShip != 0 : !progress.Ships.count(progress.SelectedShip))
    return "SelectedShip: ship " + std::to_string(progress.SelectedShip) + " is not owned";
  // Entry n - 1 of the upgrade costs leads to level n, so the last entry gives the highest level.
  const int maxExpertLevel = std::max(1, static_cast<int>(meta.EconomyMeta.ExpertUpgradeCosts.size()));
  if (progress.Inventory != nullptr)
    for (const auto& [name, expert] : progress.Inventory->Experts)
      if (expert != nullptr && (expert->Level < 1 || expert->Level > maxExpertLevel))
        return "Inventory.Experts." + name + ".Level: must be from 1 to " + std::to_string(maxExpertLevel) +
               " (the configuration's last expert upgrade)";
  return {};
}

void Import(SimContext& ctx, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    ctx.err << "lido-sim: cannot read '" << file << "'\n";
    ctx.exitCode = kBadInput;
    return;
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  const auto progress = PlayerProgress::Parse(text, error);
  if (!progress) {
    ctx.err << "lido-sim: " << file << " is not a player record: " << error << "\n";
    ctx.exitCode = kBadInput;
    return;
  }
  const ConfigLoadResult config = LoadConfiguration(ctx.options.configDir);
  if (!config.Ok()) throw SimError("the configuration cannot be read: " + config.Error);
  if (const std::string reason = OutOfPlay(*progress, *config.Model); !reason.empty()) {
    ctx.err << "lido-sim: " << file << " is not a player record: " << reason << "\n";
    ctx.exitCode = kBadInput;
    return;
  }
  std::string canonical;
  try {
    canonical = progress->ToJsonText();
  } catch (const std::exception& e) {
    ctx.err << "lido-sim: " << file << " is not a player record: " << e.what() << "\n";
    ctx.exitCode = kBadInput;
    return;
  }
  auto& store = Open(ctx);
  const std::string kept = KeepPrevious(store);
  Store(store, canonical);
  ctx.out << "imported " << file << " under '" << PlayerProgress::PrefKey << "'; " << kept << "\n";
}

void Reset(SimContext& ctx) {
  auto& store = Open(ctx);
  const std::string kept = KeepPrevious(store);
  Store(store, PlayerProgress::CreateDefault(ctx.Clock().Now())->ToJsonText());
  ctx.out << "started over with the default progress; " << kept << "\n";
}

}  // namespace

void AddSaveCommand(CLI::App& app, SimContext& ctx) {
  auto options = std::make_shared<SaveOptions>();
  auto* save = app.add_subcommand("save", "Show, export, import or reset the stored player progress");
  save->require_subcommand(1);
  save->add_subcommand("show", "Print the stored progress as indented JSON (the default progress when none is stored)")
      ->callback([&ctx] { Show(ctx); });
  auto* exportCmd = save->add_subcommand("export", "Write the stored progress text, byte for byte, to FILE");
  exportCmd->add_option("FILE", options->exportFile, "File to write")->required();
  exportCmd->callback([&ctx, options] { Export(ctx, options->exportFile); });
  auto* importCmd = save->add_subcommand(
      "import", "Check that FILE holds a player record and store it (the previous progress is kept as a backup)");
  importCmd->add_option("FILE", options->importFile, "File to read")->required();
  importCmd->callback([&ctx, options] { Import(ctx, options->importFile); });
  save->add_subcommand("reset", "Start over with the default progress (the previous progress is kept as a backup)")
      ->callback([&ctx] { Reset(ctx); });
}

}  // namespace lido::app
