/*
 * Runs the shared preference store contract on the SQLite store, then tests what concerns the file
 * itself: reopening, a killed process, files that cannot be opened and rows with unfitting values.
 * The tests write through one store or a raw connection, end it, and judge by what a newly opened
 * store reads from the same path.
 */
#include "app/platform/sqlite_preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "app/platform/temp_dir.h"
#include "platform/preference_store_contract.h"

namespace lido::app {
namespace {

// The folder belongs to the factory and the path is fixed, so each Make on one factory opens the
// same file, and the folder has to outlive the stores made from it.
struct SqliteStoreFactory {
  TempDir dir;
  std::unique_ptr<platform::IPreferenceStore> Make() {
    return std::make_unique<SqlitePreferenceStore>(dir / "prefs.sqlite3");
  }
};

}  // namespace
}  // namespace lido::app

namespace lido::platform {
using SqliteStoreTypes = ::testing::Types<app::SqliteStoreFactory>;
INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, PreferenceStoreContract, SqliteStoreTypes);
}  // namespace lido::platform

namespace lido::app {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SqlitePreferenceStore, ValuesSurviveReopen) {
  TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  {
    SqlitePreferenceStore store(file);
    store.SetString("PlayerProgress3", R"({"Gems":5})");
    store.SetInt("SessionNumber", 41);
    // A second write to the same key replaces the first, so 42 is expected after reopening.
    store.SetInt("SessionNumber", 42);
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
  }
  SqlitePreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetString("PlayerProgress3"), R"({"Gems":5})");
  EXPECT_EQ(reopened.GetInt("SessionNumber"), 42);
  EXPECT_FALSE(reopened.HasKey("gone"));
}

TEST(SqlitePreferenceStore, FlushedWritesSurviveAKillTogetherAndUnflushedOnesGoTogether) {
  TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  {
    // Closed before the fork, because an SQLite connection must not be carried into a child
    // process.
    SqlitePreferenceStore store(file);
    store.SetString("PlayerProgress3", "old");
  }
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    SqlitePreferenceStore store(file);
    store.SetString("PlayerProgress3", "new");
    store.SetInt("LastKilled", 1);
    // Everything up to here has to survive the kill; the two writes after it have to vanish
    // together.
    store.Flush();
    // Half of a batch never reaches the file: neither of these does.
    store.SetString("PlayerProgress3", "unflushed");
    store.SetString("LidoSimDeviceClock", "unflushed");
    kill(getpid(), SIGKILL);  // no destructor, no close, no exit handlers
    // Reached only if the kill fails. It keeps the child from going on with the parent's tests,
    // and the WIFSIGNALED check then reports the exit.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended otherwise: " << status;

  SqlitePreferenceStore reopened(file);
  // Neither "old" nor "unflushed": the last flushed value counts.
  EXPECT_EQ(reopened.GetString("PlayerProgress3"), "new");
  EXPECT_EQ(reopened.GetInt("LastKilled"), 1);
  EXPECT_FALSE(reopened.HasKey("LidoSimDeviceClock"));
}

TEST(SqlitePreferenceStore, OpenFailureNamesTheFileAndKeepsItsContent) {
  TempDir dir;
  std::ofstream(dir / "plain-file") << "not a folder";
  const std::string garbage = "this was never a database, but it may be someone's data\n";
  std::ofstream(dir / "garbage.sqlite3", std::ios::binary) << garbage;
  std::filesystem::create_directory(dir / "a-folder");

  // Four ways to fail: a parent that is a file, a parent that is missing, a file that is no
  // database, and a folder in the file's place.
  for (const auto& file : {dir / "plain-file" / "prefs.sqlite3", dir / "missing" / "prefs.sqlite3",
                           dir / "garbage.sqlite3", dir / "a-folder"}) {
    try {
      SqlitePreferenceStore store(file);
      ADD_FAILURE() << "opened " << file;
    } catch (const PreferenceStoreError& e) {
      EXPECT_NE(std::string(e.what()).find("'" + file.string() + "'"), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
  }
  // A failed open must not overwrite or empty a file that it does not recognise.
  EXPECT_EQ(ReadAll(dir / "garbage.sqlite3"), garbage);
}

TEST(SqlitePreferenceStore, StoredIntegersThatDoNotFitReadAsAbsent) {
  TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  { SqlitePreferenceStore create(file); }
  // The store was opened and closed once so that the prefs table exists. The rows then go in
  // through plain SQL, since SetInt and SetString would not produce them.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // 4294967296 is 2^32 and does not fit a 32-bit int; cut down to 32 bits it would read as 0, a
  // believable but wrong value.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('big','int',4294967296),('text','int','12'),"
                         "('real','int',1.5),('odd','blob',x'00')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  SqlitePreferenceStore store(file);
  for (const char* key : {"big", "text", "real", "odd"}) {
    // The key counts as present although neither getter returns a value, so HasKey alone does not
    // promise a readable one.
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetInt(key), std::nullopt) << key;
    EXPECT_EQ(store.GetString(key), std::nullopt) << key;
  }
}

}  // namespace
}  // namespace lido::app
