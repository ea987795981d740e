/*
 * Checks how a log line is filtered, formatted, given its level, time and frame, and passed to
 * listeners and the console. A logger takes time and frame from the clock of the frame loop it was
 * built with, so the tests control both by setting a fake clock and stepping the loop. Each loop
 * also has a facade that forwards to a replaceable logger and raises the lines of its initial one.
 * Expected texts are mostly compared whole, so a change to the line's form breaks many tests at
 * once.
 */
#include "core/brindle/logger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/brindle/brindle_log.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/logger_utils.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono;
using brindle::BrindleLog;
using brindle::EngineLogger;
using brindle::FrameLoop;
using brindle::LogLevelType;

// Stands still until a test sets it, so expected lines can hold exact times. Local and UTC time
// are the same here.
class FakeClock : public brindle::IClock {
 public:
  // 15:07:09 is the 03:07:09 seen in most expected lines.
  brindle::DateTime now = local_days{year{2024} / 5 / 17} + hours{15} + minutes{7} + seconds{9};
  brindle::DateTime Now() const override { return now; }
  brindle::DateTime UtcNow() const override { return now; }
  void Set(int h, int m, int s) { now = local_days{year{2024} / 5 / 17} + hours{h} + minutes{m} + seconds{s}; }
};

// A frame loop, a controlled clock and a captured console for each test.
class LoggerTest : public ::testing::Test {
 protected:
  FakeClock clock;
  // The order of the members matters: loop takes the address of clock, and log is a reference
  // obtained from loop.
  FrameLoop loop{&clock};
  BrindleLog& log = loop.Log();
  lido::testing::CapturedConsole console;
};

TEST_F(LoggerTest, LineCarriesLevelTimeFrameAndMessage) {
  // Steps of zero length raise the frame number to 812 while the fake clock stays put.
  for (int i = 0; i < 812; ++i) loop.Step(0.0);
  EngineLogger plain(log.Clock());
  EngineLogger prefixed(log.Clock(), "Net");
  plain.Log("Engine stalled", LogLevelType::Error);
  prefixed.Log("Engine stalled", LogLevelType::Error);
  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_EQ(console.lines[0].text, "[ERROR (03:07:09) - 812] Engine stalled");
  EXPECT_EQ(console.lines[1].text, "[Net] [ERROR (03:07:09) - 812] Engine stalled");
}

TEST_F(LoggerTest, TimeTextIsTwelveHourWithoutMarker) {
  struct Case {
    int h, m, s;
    const char* text;
  };
  EngineLogger logger(log.Clock());
  // Hours 0 and 12 both show as 12, 23 becomes 11, and 9 is padded to 09.
  for (auto c : {Case{0, 5, 1, "12:05:01"}, Case{12, 0, 0, "12:00:00"}, Case{9, 59, 59, "09:59:59"},
                 Case{23, 1, 2, "11:01:02"}}) {
    clock.Set(c.h, c.m, c.s);
    // The time text is kept for a whole frame, so the new clock value shows only after a step.
    loop.Step(0.0);
    logger.Log("x");
    EXPECT_EQ(console.lines.back().text, std::string("[LOG (") + c.text + ") - " + std::to_string(loop.FrameCount()) + "] x");
  }
}

TEST_F(LoggerTest, LevelsReachTheMatchingConsoleLevel) {
  struct Case {
    LogLevelType level;
    const char* name;
    char console;
  };
  EngineLogger logger(log.Clock());
  for (auto c : {Case{LogLevelType::Trace, "TRACE", 'I'}, Case{LogLevelType::Log, "LOG", 'I'},
                 Case{LogLevelType::Warn, "WARN", 'W'}, Case{LogLevelType::Error, "ERROR", 'E'},
                 Case{LogLevelType::Exception, "EXCEPTION", 'E'}}) {
    logger.Log("m", c.level);
    EXPECT_EQ(console.lines.back().level, c.console) << c.name;
    EXPECT_EQ(console.lines.back().text.rfind(std::string("[") + c.name + " (", 0), 0u) << console.lines.back().text;
  }
}

TEST_F(LoggerTest, FilteredOrDisabledWritesNothingAndCallsNoListener) {
  EngineLogger logger(log.Clock());
  int heard = 0;
  auto sub = logger.ReceivedLog().Subscribe([&](LogLevelType, const std::string&) { ++heard; });
  logger.SetMinLogLevel(LogLevelType::Warn);
  logger.Log("quiet", LogLevelType::Log);
  // Opens the level filter again, so the disabled flag alone must stop the next line, even at the
  // highest level used here.
  logger.SetMinLogLevel(LogLevelType::Trace);
  logger.SetIsEnabled(false);
  logger.Log("quiet", LogLevelType::Exception);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(console.lines.empty());
  logger.SetIsEnabled(true);
  logger.SetMinLogLevel(LogLevelType::Warn);
  logger.Log("loud", LogLevelType::Warn);  // the bound itself passes
  EXPECT_EQ(heard, 1);
}

TEST_F(LoggerTest, FormatsOnlyWhenParametersAreGiven) {
  EngineLogger logger(log.Clock());
  // Without arguments the text is not read as a format, so stray and unmatched braces come out
  // unchanged.
  logger.Log("raw {0} {x} }{", LogLevelType::Log);
  // Placeholders pick arguments by position: {1} is 12.5 and {0} is Mira.
  logger.Log("{1} owes {0}", LogLevelType::Log, "Mira", 12.5);
  logger.Log("missing {3}", LogLevelType::Log, 1);  // does not fit: written unformatted, not thrown
  ASSERT_EQ(console.lines.size(), 3u);
  EXPECT_EQ(console.lines[0].text, "[LOG (03:07:09) - 0] raw {0} {x} }{");
  EXPECT_EQ(console.lines[1].text, "[LOG (03:07:09) - 0] 12.5 owes Mira");
  EXPECT_EQ(console.lines[2].text, "[LOG (03:07:09) - 0] missing {3}");
}

TEST_F(LoggerTest, LinesOfOneFrameShareTheTimeText) {
  EngineLogger a(log.Clock()), b(log.Clock());
  loop.Step(0.0);
  a.Log("one");
  // The clock moves on within frame 1, yet the second logger still prints second 09. The text
  // therefore belongs to the shared log clock and not to a single logger; second 10 appears in
  // frame 2.
  clock.Set(15, 7, 10);
  b.Log("two");  // another logger, same frame: same text
  loop.Step(0.0);
  a.Log("three");
  ASSERT_EQ(console.lines.size(), 3u);
  EXPECT_EQ(console.lines[0].text, "[LOG (03:07:09) - 1] one");
  EXPECT_EQ(console.lines[1].text, "[LOG (03:07:09) - 1] two");
  EXPECT_EQ(console.lines[2].text, "[LOG (03:07:10) - 2] three");
}

TEST_F(LoggerTest, FailingListenerDoesNotStopTheOthersOrTheConsoleWrite) {
  EngineLogger logger(log.Clock());
  std::vector<std::string> heard;
  // Subscribed first, so the good listener hears the line only if the raise goes on after this one
  // throws.
  auto bad = logger.ReceivedLog().Subscribe(
      [](LogLevelType, const std::string&) { throw std::runtime_error("listener broke"); }, "Overlay", "OnLog");
  auto good = logger.ReceivedLog().Subscribe([&](LogLevelType, const std::string& line) { heard.push_back(line); });
  logger.Log("still written", LogLevelType::Warn);
  ASSERT_EQ(console.lines.size(), 2u);
  // The failure report comes ahead of the line itself because listeners are called before the
  // console write.
  EXPECT_EQ(console.lines[0].level, 'E');
  EXPECT_EQ(console.lines[0].text, "SafeInvokeLogic encountered an exception at 'Overlay.OnLog:\n\nlistener broke");
  EXPECT_EQ(console.lines[1].text, "[WARN (03:07:09) - 0] still written");
  EXPECT_EQ(heard, std::vector<std::string>{"[WARN (03:07:09) - 0] still written"});
}

TEST_F(LoggerTest, UnsupportedLevelIsAnArgumentError) {
  EngineLogger logger(log.Clock());
  try {
    // A value with no named level. It must be refused before anything is written, which the empty
    // console at the end confirms.
    logger.Log("m", static_cast<LogLevelType>(7));
    FAIL() << "no error";
  } catch (const brindle::ArgumentOutOfRangeError& e) {
    EXPECT_EQ(e.ParamName(), "logLevel");
    EXPECT_STREQ(e.what(), "Log level 7 is unsupported");
  }
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(LoggerTest, FacadeForwardsAndRaisesOnlyTheInitialLoggersLines) {
  // Kept so that it can be put back after the replacement and the null logger have had their turn.
  auto initial = log.InitialLogger();
  ASSERT_EQ(log.InternalLogger(), initial.get());
  std::vector<std::string> heard;
  auto sub = log.ReceivedLog().Subscribe([&](LogLevelType, const std::string& line) { heard.push_back(line); });

  log.Log("Another instance of {0} already exist! Destroying self...", LogLevelType::Error, "SoundManager");
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "[ERROR (03:07:09) - 0] Another instance of SoundManager already exist! Destroying self...");
  EXPECT_EQ(heard.size(), 1u);

  // Set through the facade, the bound lands on the initial logger itself, and the warning that
  // follows falls below it.
  log.SetMinLogLevel(LogLevelType::Error);
  EXPECT_EQ(initial->MinLogLevel(), LogLevelType::Error);
  log.Log("dropped", LogLevelType::Warn);
  log.SetMinLogLevel(LogLevelType::Trace);

  auto replacement = std::make_shared<EngineLogger>(log.Clock(), "Alt");
  log.SetInternalLogger(replacement);
  log.Log("through the new logger");
  // With no logger set, a line is dropped quietly: the console stays at two lines and heard at
  // one.
  log.SetInternalLogger(nullptr);
  log.Log("nowhere");
  log.SetInternalLogger(initial);

  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_EQ(console.lines[1].text, "[Alt] [LOG (03:07:09) - 0] through the new logger");
  EXPECT_EQ(heard.size(), 1u);  // the new logger's line is not raised on the facade
}

TEST_F(LoggerTest, EachLoopsLinesCarryItsOwnFrameAndClock) {
  // Two loops with different times and frame counts write to the same captured console. If the
  // frame number or the kept time text were shared between loops, one of the two lines would show
  // the other's values.
  FakeClock otherClock;
  otherClock.Set(8, 0, 0);
  FrameLoop other{&otherClock};
  for (int i = 0; i < 3; ++i) loop.Step(0.0);
  other.Step(0.0);
  log.Log("here");
  other.Log().Log("there");
  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_EQ(console.lines[0].text, "[LOG (03:07:09) - 3] here");
  EXPECT_EQ(console.lines[1].text, "[LOG (08:00:00) - 1] there");
}

TEST_F(LoggerTest, SafeLogSkipsAnAbsentLogger) {
  EngineLogger logger(log.Clock());
  brindle::LoggerUtils::SafeLog(nullptr, "none");
  // The arguments after the level are passed on to the logger's formatting, so "{0}!" with 3
  // becomes "3!".
  brindle::LoggerUtils::SafeLog(&logger, "{0}!", LogLevelType::Log, 3);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "[LOG (03:07:09) - 0] 3!");
}

}  // namespace
