// Preference store kept in one SQLite file. The writes since the last Flush form one transaction;
// Flush commits it durably (synced) before it returns, and a killed process keeps every flushed write.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lido::app {

// Opening, reading or writing the store failed; the message names the file.
class PreferenceStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqlitePreferenceStore final : public platform::IPreferenceStore {
 public:
  // Opens (or creates) the file; throws PreferenceStoreError naming the file when it cannot.
  explicit SqlitePreferenceStore(std::filesystem::path file);
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  bool HasKey(const std::string& key) const override;
  std::optional<std::string> GetString(const std::string& key) const override;
  void SetString(const std::string& key, const std::string& value) override;
  // A key holding a string (or an integer outside int's range) reads as absent.
  std::optional<int> GetInt(const std::string& key) const override;
  void SetInt(const std::string& key, int value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  // Commits the writes since the last flush; throws PreferenceStoreError (the writes dropped) when
  // it cannot.
  void Flush() override;

  const std::filesystem::path& File() const { return file_; }

 private:
  [[noreturn]] void Fail(const std::string& what) const;
  void Exec(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  void Step(sqlite3_stmt* stmt, const char* what);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  bool inTransaction_ = false;
};

}  // namespace lido::app
