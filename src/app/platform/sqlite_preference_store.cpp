#include "app/platform/sqlite_preference_store.h"

#include <sqlite3.h>

#include <climits>

namespace lido::app {

namespace {

constexpr const char* kKindString = "string";
constexpr const char* kKindInt = "int";

// Resets a prepared statement when the call that used it ends, whatever way it ends.
class StatementReset {
 public:
  explicit StatementReset(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementReset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementReset(const StatementReset&) = delete;
  StatementReset& operator=(const StatementReset&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// Every binding is made under a StatementReset, which clears it before the call returns and so
// while the caller's text still lives: SQLite can read the text where it is instead of copying it.
void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  try {
    if (rc != SQLITE_OK) Fail("cannot open");
    sqlite3_busy_timeout(db_, 5000);
    // A killed process or a power cut must not lose a write that returned: sync every commit.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)");
    select_ = Prepare("SELECT kind, value FROM prefs WHERE key = ?1");
    upsert_ = Prepare(
        "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    delete_ = Prepare("DELETE FROM prefs WHERE key = ?1");
    deleteAll_ = Prepare("DELETE FROM prefs");
    begin_ = Prepare("BEGIN IMMEDIATE");
    commit_ = Prepare("COMMIT");
  } catch (...) {
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    sqlite3_close(db_);
    throw;
  }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  // Writes never flushed are still the owner's: keep them.
  if (inTransaction_) sqlite3_step(commit_);
  sqlite3_finalize(begin_);
  sqlite3_finalize(commit_);
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_finalize(deleteAll_);
  sqlite3_close(db_);
}

void SqlitePreferenceStore::Fail(const std::string& what) const {
  std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
  throw PreferenceStoreError("preference store '" + file_.string() + "': " + what + ": " + reason);
}

void SqlitePreferenceStore::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string reason = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw PreferenceStoreError("preference store '" + file_.string() + "': cannot open: " + reason);
  }
}

sqlite3_stmt* SqlitePreferenceStore::Prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    Fail("cannot prepare a statement");
  return stmt;
}

void SqlitePreferenceStore::Step(sqlite3_stmt* stmt, const char* what) {
  // Writes gather in one transaction that Flush commits, so the writes between two flushes (the
  // progress and what goes with it) land together or not at all, with one sync.
  if (!inTransaction_) {
    if (sqlite3_step(begin_) != SQLITE_DONE) {
      sqlite3_reset(begin_);
      Fail(what);
    }
    sqlite3_reset(begin_);
    inTransaction_ = true;
  }
  if (sqlite3_step(stmt) == SQLITE_DONE) return;
  const std::string reason = sqlite3_errmsg(db_);
  // Nothing half-done stays behind to be committed by a later flush.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  inTransaction_ = false;
  throw PreferenceStoreError("preference store '" + file_.string() + "': " + what + ": " + reason);
}

bool SqlitePreferenceStore::HasKey(const std::string& key) const {
  StatementReset reset(select_);
  BindText(select_, 1, key);
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) Fail("cannot read key '" + key + "'");
  return false;
}

std::optional<std::string> SqlitePreferenceStore::GetString(const std::string& key) const {
  StatementReset reset(select_);
  BindText(select_, 1, key);
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) Fail("cannot read key '" + key + "'");
  const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
  if (!kind || std::string_view(kind) != kKindString) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
  const int size = sqlite3_column_bytes(select_, 1);
  return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
  StatementReset reset(upsert_);
  BindText(upsert_, 1, key);
  sqlite3_bind_text(upsert_, 2, kKindString, -1, SQLITE_STATIC);
  BindText(upsert_, 3, value);
  Step(upsert_, ("cannot write key '" + key + "'").c_str());
}

std::optional<int> SqlitePreferenceStore::GetInt(const std::string& key) const {
  StatementReset reset(select_);
  BindText(select_, 1, key);
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) Fail("cannot read key '" + key + "'");
  const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
  if (!kind || std::string_view(kind) != kKindInt) return std::nullopt;
  if (sqlite3_column_type(select_, 1) != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 value = sqlite3_column_int64(select_, 1);
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

void SqlitePreferenceStore::SetInt(const std::string& key, int value) {
  StatementReset reset(upsert_);
  BindText(upsert_, 1, key);
  sqlite3_bind_text(upsert_, 2, kKindInt, -1, SQLITE_STATIC);
  sqlite3_bind_int64(upsert_, 3, value);
  Step(upsert_, ("cannot write key '" + key + "'").c_str());
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
  StatementReset reset(delete_);
  BindText(delete_, 1, key);
  Step(delete_, ("cannot delete key '" + key + "'").c_str());
}

void SqlitePreferenceStore::DeleteAll() {
  StatementReset reset(deleteAll_);
  Step(deleteAll_, "cannot delete all keys");
}

void SqlitePreferenceStore::Flush() {
  if (!inTransaction_) return;
  // With synchronous=FULL the commit is on the disk when it returns; the log is folded back into
  // the main file by SQLite's own checkpoints, not once per write.
  const int rc = sqlite3_step(commit_);
  sqlite3_reset(commit_);
  if (rc == SQLITE_DONE) {
    inTransaction_ = false;
    return;
  }
  const std::string reason = sqlite3_errmsg(db_);
  // A failed commit leaves nothing half-written: the writes since the last flush are dropped and
  // the caller writes them again.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  inTransaction_ = false;
  throw PreferenceStoreError("preference store '" + file_.string() + "': cannot commit: " + reason);
}

}  // namespace lido::app
