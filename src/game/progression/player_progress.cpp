/*
 * Edits the player's record in memory and decides when its JSON text reaches the preference store.
 * A mutator changes the data and raises its event; where it also calls Save, a record with a saver
 * goes to RequestSave, which marks the write pending and leaves it to one end-of-frame routine, or
 * writes at once without a frame loop. Pause, quit and the autosave timer end in the same Write,
 * where holds, listeners, the text memo and failures are dealt with. RequestSave and WriteNow do
 * nothing until Record has loaded the record.
 */
#include "game/progression/player_progress.h"

#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/json_util.h"
#include "core/brindle/player_pref_field.h"
#include "game/progression/progress_serialization.h"
#include "game/progression/saturating.h"
#include "game/shared/game_events.h"

namespace lido {

// store_ and saver_ are not carried over, so Save on the new record writes nothing until it is
// bound. The moved-from record is left with null Inventory and TutorialProgress pointers.
PlayerProgress::PlayerProgress(PlayerProgress&& other) noexcept
    : Coins(other.Coins),
      Gems(other.Gems),
      Science(other.Science),
      Ships(std::move(other.Ships)),
      Inventory(std::move(other.Inventory)),
      TutorialProgress(std::move(other.TutorialProgress)),
      SelectedShip(other.SelectedShip),
      Level(other.Level),
      XP(other.XP),
      HighestFloor(other.HighestFloor),
      HighestArena(other.HighestArena),
      LogOutTime(other.LogOutTime) {}

// No ship is made here: Ships is empty while SelectedShip is 0, so GetSelectedShipProgress returns
// null until a ship is added under id 0.
std::shared_ptr<PlayerProgress> PlayerProgress::CreateDefault(brindle::DateTime now) {
  auto progress = std::make_shared<PlayerProgress>();
  progress->Level = 1;
  progress->Coins = 100.0;
  progress->Gems = 5;
  progress->Science = 300;
  progress->HighestFloor = 2;
  progress->LogOutTime = now;
  return progress;
}

std::string PlayerProgress::ToJsonText(int indent) const {
  if (indent <= 0) {
    std::string text;
    WriteProgressText(text, *this);
    return text;
  }
  ProgressJsonValue j;
  to_json(j, *this);
  return ProgressJson::Dump(j, indent);
}

std::shared_ptr<PlayerProgress> PlayerProgress::Parse(std::string_view text, std::string& error) {
  try {
    const auto j = brindle::JsonUtil::ParseBounded<ProgressJsonValue>(text);
    auto progress = std::make_shared<PlayerProgress>();
    ReadProgressStrictly(j, *progress);
    // Cleared on success as well, so a string reused by the caller does not keep the reason of an
    // earlier failure.
    error.clear();
    return progress;
  } catch (const std::exception& e) {
    error = e.what();
    if (auto nl = error.find('\n'); nl != std::string::npos) error.resize(nl);
    return nullptr;
  }
}

std::string PlayerProgress::KeepBackup(brindle::IPreferenceStore& store, const std::string& text) {
  std::string key = BackupKey;
  // A taken key is compared before the next is tried, so keeping the same text again adds no copy.
  // With the bare key and ".1" holding other texts, the text lands in ".2".
  for (int n = 1; store.HasKey(key); ++n) {
    if (store.GetString(key) == text) return key;  // already kept
    key = std::string(BackupKey) + "." + std::to_string(n);
  }
  store.SetString(key, text);
  store.Flush();
  return key;
}

void PlayerProgress::WriteTo(brindle::IPreferenceStore& store) const {
  const std::string text = ToJsonText();
  store.SetString(PrefKey, text);
  store.Flush();
}

void PlayerProgress::Save() {
  // The saver comes first: a record that has both a saver and a bound store is written by the
  // saver alone.
  if (saver_ != nullptr) {
    saver_->RequestSave();
  } else if (store_ != nullptr) {
    try {
      Saving.Invoke();
      WriteTo(*store_);
    } catch (const std::exception& e) {
      brindle::Debug::LogError(std::string("The progress could not be saved: ") + e.what());
    }
  }
}

PlayerProgress::SaveHold::SaveHold(SavedProgress* saver) : saver_(saver) {
  // Holds are counted, so they may nest; a hold made from a record without a saver does nothing.
  if (saver_ != nullptr) ++saver_->holds_;
}

PlayerProgress::SaveHold::~SaveHold() {
  if (saver_ != nullptr) saver_->Release();
}

void PlayerProgress::ChangeCoins(double delta) {
  const double previous = Coins;
  const double next = previous + delta;
  // This test must come before the clamp: negative infinity would be turned into 0, and NaN would
  // pass it, since NaN <= 0.0 is false.
  if (std::isnan(next) || std::isinf(next)) {
    brindle::Debug::LogWarning("ChangeCoins refused a change of " + std::to_string(delta) + " to " +
                               std::to_string(previous) + " coins: the result is not a finite number");
    return;
  }
  // With 100 coins and a delta of -150, Coins becomes 0 and listeners get (100, 0). No save is
  // asked here, so the amount is stored with the next write of the record.
  Coins = next <= 0.0 ? 0.0 : next;
  GoldChanged.Invoke(previous, Coins);
}

void PlayerProgress::ChangeGems(int delta) {
  const int previous = Gems;
  Gems = SaturatingAdd(previous, delta);
  // The new amount comes first, the reverse of GoldChanged's order; both are plain numbers, so a
  // swap would compile unnoticed.
  GemsChanged.Invoke(Gems, previous);
  Save();
}

void PlayerProgress::ChangeScience(int delta) {
  Science = SaturatingAdd(Science, delta);
  ScienceChanged.Invoke(Science);
}

void PlayerProgress::AddXP(int xp, int requirement) {
  XP = SaturatingAdd(XP, xp);
  // With XP 90, xp 30 and requirement 100, the sum 120 raises the level and leaves 20. With xp
  // 250, the sum 340 still raises it once and leaves 240 for later calls. PlayerLevelUp is raised
  // before XPGained.
  if (XP >= requirement) {
    Level = SaturatingAdd(Level, 1);
    // Negating the lowest int overflows, which is undefined, so the highest int is added in its
    // place.
    XP = SaturatingAdd(XP, requirement == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                          : -requirement);
    PlayerLevelUp.Invoke(Level);
    Save();
  }
  XPGained.Invoke(XP);
}

void PlayerProgress::SetHighestFloor(int floor) {
  if (floor > HighestFloor) HighestFloor = floor;
}

void PlayerProgress::SetMaxArena(int arena) {
  if (arena > HighestArena) HighestArena = arena;
}

void PlayerProgress::SetSelectedShip(int shipIndex) {
  SelectedShip = shipIndex;
  ShipSelected.Invoke(shipIndex);
}

// Null means an unknown id or an entry that ChangeShipProgress stored as null, so callers must
// test the result.
std::shared_ptr<ShipProgress> PlayerProgress::GetShipProgress(int shipID) const {
  const auto it = Ships.find(shipID);
  return it == Ships.end() ? nullptr : it->second;
}

std::shared_ptr<ShipProgress> PlayerProgress::CreateNewShipProgress(int shipID) {
  auto ship = std::make_shared<ShipProgress>();
  ship->ShipID = shipID;
  ship->Elevator = std::make_shared<ElevatorProgression>();
  ship->Elevator->Level = 1;
  ship->Elevator->InFloor = 1;
  Ships[shipID] = ship;
  // The caller gets the same object the map holds, so later edits to it belong to the record. No
  // save is asked.
  return ship;
}

void PlayerProgress::ChangeShipProgress(int index, std::shared_ptr<ShipProgress> ship) {
  Ships[index] = std::move(ship);
}

PlayerProgress::ExpertStatus PlayerProgress::GetExpertStatus(const std::string& expertName) const {
  ExpertStatus status;
  const int count = static_cast<int>(Ships.size());
  for (int shipKey = 0; shipKey < count; ++shipKey) {
    const auto ship = GetShipProgress(shipKey);
    if (!ship) continue;  // ids with a gap: look at the ones that exist
    for (const auto& [floorNumber, floor] : ship->Floors) {
      if (!floor || !floor->HasExpert(expertName)) continue;
      // A room without a name gives an empty ExpertInRoom although the expert was found, so
      // callers should judge by the two flags.
      status.ExpertInRoom = floor->RoomName.value_or("");
      if (shipKey == SelectedShip) {
        status.ExpertInCurrentShip = true;
      } else {
        status.ExpertInOtherShip = true;
      }
      brindle::Debug::Log("Expert " + expertName + " in room " + status.ExpertInRoom);
      return status;
    }
  }
  return status;
}

void PlayerProgress::DetachExpert(const std::string& expertName) {
  // The map runs in ascending ship id, so if two ships hold the expert, the one with the lower id
  // is cleared. No event is raised and no save asked.
  for (const auto& [shipKey, ship] : Ships) {
    if (!ship) continue;
    for (const auto& [floorNumber, floor] : ship->Floors) {
      if (floor && floor->HasExpert(expertName)) {
        floor->RemoveExpert(expertName);
        return;
      }
    }
  }
}

void PlayerProgress::SetTutorialProgress(std::shared_ptr<lido::TutorialProgress> progress) {
  // Null is replaced by an empty tutorial, so listeners and the save always get an object.
  TutorialProgress = progress ? std::move(progress) : std::make_shared<lido::TutorialProgress>();
  Save();
  TutorialProgressChanged.Invoke(TutorialProgress);
}

// The progress's preference field: binds what it reads to its store, writes the exact stored text
// and keeps an unreadable text under a backup key before the default replaces it.
class SavedProgress::Field final : public brindle::ClassPlayerPrefField<PlayerProgress> {
 public:
  using brindle::ClassPlayerPrefField<PlayerProgress>::ClassPlayerPrefField;

 protected:
  std::shared_ptr<PlayerProgress> GetPlayerPrefData() const override {
    auto progress = brindle::ClassPlayerPrefField<PlayerProgress>::GetPlayerPrefData();
    if (progress) progress->BindStore(Store());
    return progress;
  }
  void SetPlayerPrefData(const std::shared_ptr<PlayerProgress>& value) override {
    if (value) {
      value->BindStore(Store());
      // Record sets saver_ only after the first read, so a record stored during that read has just
      // its store and is written at once, through ToJsonText.
      value->Save();
    } else {
      brindle::ClassPlayerPrefField<PlayerProgress>::SetPlayerPrefData(value);
    }
  }
  void OnUnreadableText(const std::string& storedText) const override {
    const std::string key = PlayerProgress::KeepBackup(Store(), storedText);
    brindle::Debug::LogWarning(std::string("The stored progress under '") + PlayerProgress::PrefKey +
                               "' could not be read; it is kept under '" + key +
                               "' and a new progress replaces it.");
  }
};

SavedProgress::SavedProgress(brindle::IPreferenceStore& store, const brindle::IClock& clock, GameEvents& events,
                             brindle::FrameLoop* frames)
    : store_(store), clock_(clock), frames_(frames), textMemo_(std::make_unique<ProgressTextMemo>()) {
  // Without a frame loop host_ stays null: saves are written immediately and StartAutosave does
  // nothing.
  if (frames_ != nullptr) host_ = std::make_unique<brindle::RoutineHost>(*frames_);
  pause_ = events.ApplicationPause.Subscribe(
      [this](bool paused) {
        if (paused) SaveLoaded();
      },
      "PlayerProgress", "OnApplicationPause");
  quit_ = events.ApplicationQuit.Subscribe([this] { SaveLoaded(); }, "PlayerProgress",
                                                        "OnApplicationQuit");
}

SavedProgress::~SavedProgress() {
  // The host goes first because its routines use this object's members. A save still pending is
  // not written here; WritePending or WriteNow must come before.
  host_.reset();
  // The record may outlive this saver (a caller keeps it): its saves then go to the store alone.
  if (field_ && field_->HasValue())
    if (const auto& progress = field_->Value(); progress && progress->saver_ == this) progress->saver_ = nullptr;
}

std::shared_ptr<PlayerProgress> SavedProgress::Record() {
  // The default is dated at the first read, when the game starts, not when the context was made.
  if (!field_) field_ = std::make_unique<Field>(store_, PlayerProgress::PrefKey, PlayerProgress::CreateDefault(clock_.Now()));
  // Taken before Value(), which loads the record and would make HasValue true.
  const bool first = !field_->HasValue();
  const auto& progress = field_->Value();
  if (first && progress) progress->saver_ = this;
  return progress;
}

bool SavedProgress::IsLoaded() const { return field_ && field_->HasValue(); }

void SavedProgress::SaveLoaded() {
  if (IsLoaded()) WriteNow();
}

void SavedProgress::RequestSave() {
  if (!IsLoaded()) return;
  // Set before the branch, because WritePending writes nothing unless the flag is set.
  pending_ = true;
  if (host_ == nullptr) {
    WritePending();
    return;
  }
  // Three saves in one frame set the same flag and share this one routine, so they cost one write.
  if (!endOfFrame_.IsRunning()) endOfFrame_ = host_->Start(WriteAtEndOfFrame());
}

void SavedProgress::Release() {
  // With two holds, the first release leaves the count at 1 and writes nothing; the second reaches
  // 0 and asks for a save if one was requested meanwhile.
  if (--holds_ == 0 && pending_) RequestSave();
}

brindle::Routine SavedProgress::WriteAtEndOfFrame() {
  co_await brindle::EndOfFrame{};
  // A requested save wins over a due autosave, and Write clears both flags, so one write serves
  // both. If WritePending has already written, both are false and the routine ends without work.
  if (pending_)
    Write(false);
  else if (autosaveDue_)
    Write(true);
}

bool SavedProgress::WritePending() {
  // Written here, the end-of-frame write has nothing left to do: it goes, and with it the frame it
  // would have asked for.
  if (host_ != nullptr && endOfFrame_.IsRunning() && !autosaveDue_) host_->Stop(endOfFrame_);
  // Under a hold Write returns true and leaves the save pending, so true does not prove that the
  // text is in the store.
  return pending_ ? Write(false) : true;
}

bool SavedProgress::WriteNow() {
  if (!IsLoaded()) return true;
  if (host_ != nullptr && endOfFrame_.IsRunning()) host_->Stop(endOfFrame_);
  // The count is set aside so that Write does not defer, then restored so that the living holds
  // still count down to exactly 0.
  const int held = std::exchange(holds_, 0);
  const bool written = Write(false);
  holds_ = held;
  return written;
}

void SavedProgress::StartAutosave() {
  if (host_ == nullptr || autosave_.IsRunning()) return;
  autosave_ = host_->Start(AutosaveEvery());
}

brindle::Routine SavedProgress::AutosaveEvery() {
  while (true) {
    co_await brindle::WaitForSeconds(AutosaveInterval);
    // The timer only sets a flag and joins the end-of-frame routine, so an autosave and a
    // requested save in the same frame become one write.
    autosaveDue_ = true;
    if (!endOfFrame_.IsRunning()) endOfFrame_ = host_->Start(WriteAtEndOfFrame());
  }
}

bool SavedProgress::Write(bool onlyIfChanged) {
  if (holds_ > 0) {
    // Written when the last hold ends.
    if (!onlyIfChanged) pending_ = true;
    // A requested save is remembered under a hold, but an autosave is dropped and comes again with
    // the next interval.
    autosaveDue_ = false;
    return true;
  }
  const bool autosave = autosaveDue_;
  // The flags are cleared before the listeners run; clearing them afterwards would wipe out a save
  // that a listener asks for. The autosave flag is copied first for the wording of the failure
  // log.
  pending_ = false;
  autosaveDue_ = false;
  const auto& progress = field_->Value();
  if (!progress) return true;
  // Running cycles put their progress into the record just before it is written.
  progress->Saving.Invoke();
  std::string reason;
  try {
    static const std::string key = PlayerProgress::PrefKey;
    // The memo holds the text and the one before it; a store that can keeps the memo's text as it is.
    textMemo_->Write(*progress);
    // After a failure the memo's text may never have reached the store, so an unchanged text is no
    // reason to skip the write.
    if (onlyIfChanged && !lastFailed_ && !textMemo_->Changed()) return true;
    Writing.Invoke(store_);
    store_.SetSharedString(key, textMemo_->SharedText());
    store_.Flush();
    lastFailed_ = false;
    ++writes_;
    return true;
  } catch (const std::exception& e) {
    reason = e.what();
  }
  // The store keeps the last text that was written; the next save tries again.
  lastFailed_ = true;
  // pending_ stays false, so no retry starts by itself. The counters and reason are set before
  // WriteFailed, so its listeners can read them.
  ++failures_;
  lastFailure_ = reason;
  brindle::Debug::LogError(std::string(autosave ? "The autosave" : "The save") +
                           " of the progress failed, the stored progress is older than the game: " + reason);
  WriteFailed.InvokeIsolated(lastFailure_);
  return false;
}

}  // namespace lido
