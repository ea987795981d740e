/*
 * Checks the log sink, the choice and creation of the data folder, and the local clock against the
 * real file system and environment. Tests that touch files work in a TempDir of their own, and the
 * log is read back from disk instead of asking the sink. The time zone is state of the whole
 * process, so a scoped object changes it and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "app/platform/console_sink.h"
#include "app/platform/data_dir.h"
#include "app/platform/system_clock.h"
#include "app/platform/temp_dir.h"

namespace lido::app {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ConsoleSink, WritesEachLineToTheLogAndTheEcho) {
  TempDir dir;
  const auto log = LogFile(dir.Path());
  std::ostringstream echo;
  {
    ConsoleSink sink(log, &echo);
    sink.Info("first");
    sink.Warning("second");
    // Flushed per line: visible before the sink closes.
    EXPECT_EQ(ReadAll(log), "[info] first\n[warning] second\n");
  }
  {
    // Opening the same log again must append, as the check below expects all three lines. A null
    // echo switches the second output off, so echo keeps its two lines.
    ConsoleSink again(log, nullptr);
    again.Error("third");
  }
  EXPECT_EQ(ReadAll(log), "[info] first\n[warning] second\n[error] third\n");
  EXPECT_EQ(echo.str(), "[info] first\n[warning] second\n");
}

TEST(ConsoleSink, WithoutALogFileStillEchoesAndSaysSoOnce) {
  TempDir dir;
  std::ostringstream echo;
  ConsoleSink sink(dir / "no-such-folder" / "lido.log", &echo);
  EXPECT_FALSE(sink.LogFileOpen());
  sink.Error("still shown");
  const std::string text = echo.str();
  EXPECT_NE(text.find("cannot open log file"), std::string::npos);
  EXPECT_NE(text.find("[error] still shown\n"), std::string::npos);
}

TEST(DataDir, DefaultFolderFollowsTheEnvironment) {
  struct Case {
    const char* xdg;
    const char* home;
    // No value means that DefaultDataDir must throw, which happens when neither variable gives a
    // usable folder.
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/data", "/home/p", "/data/lido"},
      {"relative/dir", "/home/p", "/home/p/.local/share/lido"},  // relative values are ignored
      {"", "/home/p", "/home/p/.local/share/lido"},
      {nullptr, "/home/p", "/home/p/.local/share/lido"},
      {nullptr, nullptr, std::nullopt},
      {"rel", "", std::nullopt},
  };
  for (const auto& c : cases) {
    if (c.expected) {
      EXPECT_EQ(DefaultDataDir(c.xdg, c.home), std::filesystem::path(*c.expected));
    } else {
      EXPECT_THROW(DefaultDataDir(c.xdg, c.home), DataDirError);
    }
  }
}

TEST(DataDir, CreatesMissingFoldersAndNamesOneItCannotCreate) {
  TempDir dir;
  const auto nested = dir / "a" / "b" / "lido";
  EnsureDataDir(nested);
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EnsureDataDir(nested);  // already there

  // A plain file stands where a folder is needed, once as the target itself and once as its
  // parent; the message has to name the path that was asked for.
  std::ofstream(dir / "file") << "x";
  for (const auto& bad : {dir / "file", dir / "file" / "lido"}) {
    try {
      EnsureDataDir(bad);
      ADD_FAILURE() << bad;
    } catch (const DataDirError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
  }
}

// Sets TZ for the test's duration.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // Copied before setenv, which may invalidate the pointer that getenv returned. An unset TZ
    // stays apart from an empty one, so the destructor can restore either.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    // The C library keeps its own zone data, which has to be reloaded after TZ changes.
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(SystemClock, LocalTimeIsUtcShiftedByTheZoneOffset) {
  SystemClock clock;
  // POSIX zone strings count westward, so the sign is reversed: TST-2 is two hours ahead of UTC,
  // and 12:00 UTC is 14:00 there.
  for (auto [tz, offset] : {std::pair{"TST-2", std::chrono::hours(2)}, std::pair{"TST+5", std::chrono::hours(-5)},
                            std::pair{"UTC0", std::chrono::hours(0)}}) {
    ScopedTimeZone zone(tz);
    // UTC is read first, so the time between the two calls can only make skew larger; hence the
    // lower limit of 0 and a few seconds of room above.
    const auto utc = clock.UtcNow();
    const auto local = clock.Now();
    const auto skew = (local - utc) - offset;
    EXPECT_GE(skew, std::chrono::milliseconds(0)) << tz;
    EXPECT_LT(skew, std::chrono::seconds(5)) << tz;
  }
}

}  // namespace
}  // namespace lido::app
