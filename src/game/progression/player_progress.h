// The player's one saved record: currencies, ships, inventory, tutorial and level, stored as JSON.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/brindle/date_time.h"
#include "core/brindle/event.h"
#include "core/brindle/preference_store.h"
#include "core/brindle/routine.h"
#include "game/progression/player_inventory.h"
#include "game/progression/ship_progress.h"
#include "game/progression/tutorial_progress.h"

namespace lido {

class SavedProgress;
class ProgressTextMemo;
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
  // Raised by Save before the record is written: whoever keeps live state in it brings it up to date.
  brindle::Event<> Saving;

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

  // Asks for the whole record to be written. The game's saved progress writes it once at the end
  // of the frame with every other save asked in that frame; a record bound to a store alone
  // writes it now; a record that belongs to neither (read for display, made by a test) writes
  // nothing. A write that fails is logged as an error, never thrown.
  void Save();
  // While one lives, saves asked of the record wait for its end (a pause or quit still writes), so
  // a price and what it buys reach the store together. Move-only; the saved progress must outlive it.
  class [[nodiscard]] SaveHold {
   public:
    SaveHold() = default;
    explicit SaveHold(SavedProgress* saver);
    SaveHold(SaveHold&& other) noexcept : saver_(std::exchange(other.saver_, nullptr)) {}
    SaveHold& operator=(SaveHold&&) = delete;
    SaveHold(const SaveHold&) = delete;
    ~SaveHold();

   private:
    SavedProgress* saver_ = nullptr;
  };
  SaveHold HoldSaves() { return SaveHold(saver_); }

  // The store Save writes to when no saved progress takes the record. Not owned.
  void BindStore(brindle::IPreferenceStore& store) { store_ = &store; }

 private:
  friend class SavedProgress;
  // Writes PrefKey and flushes; throws what the serialisation or the store throws.
  void WriteTo(brindle::IPreferenceStore& store) const;

  brindle::IPreferenceStore* store_ = nullptr;
  SavedProgress* saver_ = nullptr;
};

// The saved progress of one game: the record under PlayerProgress::PrefKey of its store, loaded at
// the first read, written on the application's pause and quit while it lives. Neither the store,
// the clock nor the frame loop is owned; all must outlive it.
//
// With a frame loop, every save asked during a frame is written once, at the end of that frame,
// and committed before the next frame starts; a save asked between frames is written by
// WritePending (the caller of an action) or at the end of the next frame. A write that fails is
// logged as an error, raised on WriteFailed and retried at the next save.
class SavedProgress {
 public:
  // Seconds of game time between two autosaves.
  static constexpr double AutosaveInterval = 30.0;

  SavedProgress(brindle::IPreferenceStore& store, const brindle::IClock& clock, GameEvents& events,
                brindle::FrameLoop* frames = nullptr);
  ~SavedProgress();
  SavedProgress(const SavedProgress&) = delete;
  SavedProgress& operator=(const SavedProgress&) = delete;

  // The first read loads the stored text, or stores and returns the default progress dated now;
  // later reads return the same record.
  std::shared_ptr<PlayerProgress> Record();
  // True once a record is loaded that a pause or quit would write.
  bool IsLoaded() const;

  // What the record's Save does: a write at the end of the frame (at once without a frame loop).
  void RequestSave();
  bool SavePending() const { return pending_; }
  // Writes a pending save now. False when that write failed; true when it succeeded or nothing was pending.
  bool WritePending();
  // Writes the record now, pending or not; false when the write failed.
  bool WriteNow();
  // Every AutosaveInterval of game time, writes at the end of that frame when the text differs
  // from the last one written (or the last write failed). Needs the frame loop; once per scene.
  void StartAutosave();

  // Since construction.
  int Writes() const { return writes_; }
  int FailedWrites() const { return failures_; }
  const std::string& LastFailure() const { return lastFailure_; }

  // Raised before each write of the record; what a listener stores here commits with it.
  brindle::Event<brindle::IPreferenceStore&> Writing;
  // Raised after a write failed, with the reason.
  brindle::Event<const std::string&> WriteFailed;

 private:
  friend class PlayerProgress::SaveHold;
  class Field;
  void SaveLoaded();
  void Release();
  bool Write(bool onlyIfChanged);
  brindle::Routine WriteAtEndOfFrame();
  brindle::Routine AutosaveEvery();

  brindle::IPreferenceStore& store_;
  const brindle::IClock& clock_;
  brindle::FrameLoop* frames_;
  std::unique_ptr<Field> field_;
  std::unique_ptr<brindle::RoutineHost> host_;
  brindle::RoutineHandle endOfFrame_;
  brindle::RoutineHandle autosave_;
  bool pending_ = false;
  bool autosaveDue_ = false;
  int holds_ = 0;
  bool lastFailed_ = false;
  // The last text made and what it was made from; without a failure since, it is the stored text.
  std::unique_ptr<ProgressTextMemo> textMemo_;
  int writes_ = 0;
  int failures_ = 0;
  std::string lastFailure_;
  brindle::Subscription pause_;
  brindle::Subscription quit_;
};

}  // namespace lido
