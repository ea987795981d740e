// The player's one saved record: currencies, ships, inventory, tutorial and level, stored as JSON.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/brindle/date_time.h"
#include "core/brindle/event.h"
#include "core/brindle/preference_store.h"
#include "game/progression/player_inventory.h"
#include "game/progression/ship_progress.h"
#include "game/progression/tutorial_progress.h"

namespace lido {

struct GameEvents;

class PlayerProgress {
 public:
  static constexpr const char* PrefKey = "PlayerProgress3";
  // Unreadable or replaced stored texts are kept here (then under ".1", ".2", ... when taken).
  static constexpr const char* BackupKey = "PlayerProgress3.backup";

  // Where an expert is assigned; no room and both flags false when nowhere.
  struct ExpertStatus {
    std::string ExpertInRoom;
    bool ExpertInCurrentShip = false;
    bool ExpertInOtherShip = false;
  };

  // All zeros with an empty inventory and tutorial; the new player's record is CreateDefault.
  PlayerProgress() = default;
  // Moves the data only: subscribers stay with the moved-from record's events.
  PlayerProgress(PlayerProgress&& other) noexcept;
  PlayerProgress(const PlayerProgress&) = delete;
  PlayerProgress& operator=(const PlayerProgress&) = delete;
  PlayerProgress& operator=(PlayerProgress&&) = delete;

  // The new player's record, dated now.
  static std::shared_ptr<PlayerProgress> CreateDefault(brindle::DateTime now);

  // --- Stored text ---

  // Compact text by default, indent > 0 for reading by people. Throws on a number that is not finite.
  std::string ToJsonText(int indent = -1) const;
  // The record of a stored text, or none with a one-line reason in error.
  static std::shared_ptr<PlayerProgress> Parse(std::string_view text, std::string& error);
  // Keeps text under the first free backup key (or the one already holding the same text),
  // flushes, and returns that key.
  static std::string KeepBackup(brindle::IPreferenceStore& store, const std::string& text);

  // --- Stored members, in their stored order ---
  double Coins = 0.0;
  int Gems = 0;
  int Science = 0;
  std::map<int, std::shared_ptr<ShipProgress>> Ships;  // by ship id
  std::shared_ptr<PlayerInventory> Inventory = std::make_shared<PlayerInventory>();
  std::shared_ptr<lido::TutorialProgress> TutorialProgress = std::make_shared<lido::TutorialProgress>();
  int SelectedShip = 0;
  int Level = 0;
  int XP = 0;
  int HighestFloor = 0;
  int HighestArena = 0;
  brindle::DateTime LogOutTime{};

  // --- Events ---
  brindle::Event<double, double> GoldChanged;  // previous, new
  brindle::Event<int, int> GemsChanged;        // new, previous
  brindle::Event<int> ScienceChanged;          // new amount
  brindle::Event<int> XPGained;                // XP after the change
  brindle::Event<int> PlayerLevelUp;           // the new level
  brindle::Event<int> ShipSelected;
  brindle::Event<std::shared_ptr<lido::TutorialProgress>> TutorialProgressChanged;
  brindle::Event<int> WaveChanged;

  // --- Operations ---

  // Coins never go below zero. A change that would make them not finite is refused and logged,
  // since such a value could not be stored.
  void ChangeCoins(double delta);
  // No lower limit (callers check the balance); writes the store after the event.
  void ChangeGems(int delta);
  void ChangeScience(int delta);
  // At most one level per call; writes the store on a level-up.
  void AddXP(int xp, int requirement);
  void SetHighestFloor(int floor);
  void SetMaxArena(int arena);
  void SetSelectedShip(int shipIndex);

  std::shared_ptr<ShipProgress> GetShipProgress(int shipID) const;
  std::shared_ptr<ShipProgress> GetSelectedShipProgress() const { return GetShipProgress(SelectedShip); }
  // A new ship with a level-1 elevator on floor 1, replacing any record under that id.
  std::shared_ptr<ShipProgress> CreateNewShipProgress(int shipID);
  void ChangeShipProgress(int index, std::shared_ptr<ShipProgress> ship);

  ExpertStatus GetExpertStatus(const std::string& expertName) const;
  // Takes the expert out of the first room holding it (the elevator is not searched).
  void DetachExpert(const std::string& expertName);

  // Replaces the tutorial record, writes the store, then raises TutorialProgressChanged.
  void SetTutorialProgress(std::shared_ptr<lido::TutorialProgress> progress);

  // Writes the whole record under PrefKey of its store and flushes. A record that belongs to no
  // store (read for display, made by a test) writes nothing.
  void Save();
  // The store Save writes to; SavedProgress binds every record it hands out. Not owned.
  void BindStore(brindle::IPreferenceStore& store) { store_ = &store; }

 private:
  void WriteTo(brindle::IPreferenceStore& store) const;

  brindle::IPreferenceStore* store_ = nullptr;
};

// The saved progress of one game: the record under PlayerProgress::PrefKey of its store, loaded at
// the first read, written on the application's pause and quit while it lives. Neither the store
// nor the clock is owned; both must outlive it.
class SavedProgress {
 public:
  SavedProgress(brindle::IPreferenceStore& store, const brindle::IClock& clock, GameEvents& events);
  ~SavedProgress();
  SavedProgress(const SavedProgress&) = delete;
  SavedProgress& operator=(const SavedProgress&) = delete;

  // The first read loads the stored text, or stores and returns the default progress dated now;
  // later reads return the same record.
  std::shared_ptr<PlayerProgress> Record();
  // True once a record is loaded that a pause or quit would write.
  bool IsLoaded() const;

 private:
  class Field;
  void SaveLoaded();

  brindle::IPreferenceStore& store_;
  const brindle::IClock& clock_;
  std::unique_ptr<Field> field_;
  brindle::Subscription pause_;
  brindle::Subscription quit_;
};

}  // namespace lido
