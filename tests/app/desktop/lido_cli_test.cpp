// The lido program end to end, without a display: options, errors, and the screenshot of a run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/platform/sqlite_preference_store.h"
#include "app/platform/temp_dir.h"

namespace lido::app {
namespace {

// An exitCode of -1 means the program was not started at all: RunLido otherwise stores 0 to 255
// for an exit, or 128 plus the signal number.
struct LidoRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs lido with no display and `dir` as HOME, so nothing lands outside the test's folder; by default
// SDL is told to do without one.
LidoRun RunLido(const std::vector<std::string>& args, const TempDir& dir,
                const std::vector<std::string>& video = {"SDL_VIDEODRIVER=dummy"}) {
  // The pointers in argv and envp point into these strings, so both stores must be complete before
  // their data() is taken; adding a string later could move the others and leave the pointers
  // dangling.
  std::vector<std::string> argStore{LIDO_PATH};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The child gets just this environment and inherits nothing, so a DISPLAY set on the developer's
  // machine cannot reach it and change the outcome.
  std::vector<std::string> envStore{"HOME=" + (dir / "home").string(), "PATH=/usr/bin:/bin", "SDL_AUDIODRIVER=dummy"};
  envStore.insert(envStore.end(), video.begin(), video.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  const auto outFile = dir / "stdout.txt";
  const auto errFile = dir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output goes to files instead of pipes, so a child that prints a lot cannot block on a full
  // pipe while the parent sits in waitpid.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  LidoRun run;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << LIDO_PATH;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A crash becomes a number of its own, as in a shell: SIGABRT (6) gives 134, which cannot be
  // mistaken for the 0, 1 or 2 the tests expect.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadAll(outFile);
  run.err = ReadAll(errFile);
  return run;
}

std::size_t Lines(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  // Text after the last newline counts as a line too: "a\nb" gives 1 + 1 = 2, "a\n" gives 1 and
  // empty text 0.
  return n + (!text.empty() && text.back() != '\n');
}

TEST(LidoCli, HelpListsTheOptionsAndVersionPrintsIt) {
  TempDir dir;
  const LidoRun help = RunLido({"--help"}, dir);
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--data-dir", "--config", "--seed", "--frames", "--screenshot", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;

  const LidoRun version = RunLido({"--version"}, dir);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("lido ") + LIDO_VERSION + "\n");
}

TEST(LidoCli, BadOptionsAreOneLineUsageErrors) {
  const struct {
    std::vector<std::string> args;
    std::string names;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"stray"}, "stray"},
      {{"--frames", "0"}, "0"},
      {{"--frames", "-3"}, "-3"},
      {{"--frames", "many"}, "many"},
      {{"--seed", "-1"}, "-1"},
      {{"--screenshot", ""}, "screenshot"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that a home made by one run cannot fail the check of the
    // next.
    TempDir dir;
    const LidoRun run = RunLido(c.args, dir);
    EXPECT_EQ(run.exitCode, 2) << c.args[0];
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(run.err.rfind("lido: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.names), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "home")) << "nothing is created on a usage error";
  }
}

TEST(LidoCli, ConfigurationFaultIsOneLineAndExitsOne) {
  TempDir dir;
  const LidoRun run = RunLido({"--config", (dir / "missing").string(), "--frames", "1", "--data-dir", (dir / "data").string()}, dir);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Lines(run.err), 1u) << run.err;
  EXPECT_EQ(run.err.rfind("lido: configuration: ", 0), 0u) << run.err;
}

TEST(LidoCli, WithoutADisplayTheGameSaysSoAndFails) {
  // Whatever SDL could fall back to, nobody would see the game.
  for (const std::vector<std::string>& video : {std::vector<std::string>{}, {"XDG_RUNTIME_DIR=/nonexistent"}}) {
    // Passing video replaces the default list, so SDL_VIDEODRIVER is unset in both rounds; the
    // second also points XDG_RUNTIME_DIR at a folder that does not exist.
    TempDir dir;
    const LidoRun run = RunLido({"--frames", "5", "--data-dir", (dir / "data").string()}, dir, video);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "lido: no display to open the window on (SDL_VIDEODRIVER=dummy runs the game without one)\n");
  }
}

TEST(LidoCli, ScreenshotOfAHeadlessRunIsAPicture) {
  TempDir dir;
  const auto png = dir / "out.png";
  const LidoRun run = RunLido({"--frames", "30", "--screenshot", png.string(), "--data-dir", (dir / "data").string()}, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(std::filesystem::exists(png));

  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image return four bytes per pixel whatever the file holds, which the
  // index i * 4 + c below relies on.
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 4);
  // This has to be an ASSERT, because the loop below would read through the null pointer.
  ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, 450);
  EXPECT_EQ(h, 800);
  // Counts channel values that differ from the first pixel, so one pixel can add up to four. At
  // 450 x 800 the threshold is 360000 / 20 = 18000.
  std::size_t differing = 0;
  for (int i = 1; i < w * h; ++i)
    for (int c = 0; c < 4; ++c) differing += pixels[i * 4 + c] != pixels[c] ? 1 : 0;
  stbi_image_free(pixels);
  EXPECT_GT(differing, static_cast<std::size_t>(w * h / 20)) << "the frame is one flat colour";

  // The store went where it was told and the default data folder was never made.
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "preferences.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(dir / "home"));
}

TEST(LidoCli, UnwritableScreenshotFailsButTheGameIsStillSaved) {
  TempDir dir;
  std::filesystem::create_directories(dir / "data");
  {
    // A returning player: the privacy popup was closed before, so the game scene comes up.
    SqlitePreferenceStore store(dir / "data" / "preferences.sqlite3");
    // The enclosing block closes the store before lido opens the same file.
    store.SetInt("FirstInit", 1);
  }
  // The parent folder is missing, so the picture cannot be written. The run's 200 frames are about
  // 3.3 seconds, well past the 120 frames that the start scene takes.
  const auto png = dir / "no-such-folder" / "out.png";
  // The start scene waits two seconds of play before it hands over; 60 frames a second here.
  const LidoRun run = RunLido({"--frames", "200", "--screenshot", png.string(), "--data-dir", (dir / "data").string()}, dir);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Lines(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find("cannot write the screenshot"), std::string::npos) << run.err;
  // RunLido has waited for the process to end, so what is read here is what the failed run left on
  // disk.
  SqlitePreferenceStore store(dir / "data" / "preferences.sqlite3");
  EXPECT_TRUE(store.HasKey("PlayerProgress3"));
  // Written only by the quit notice.
  EXPECT_TRUE(store.HasKey("LastDatetime"));
}

}  // namespace
}  // namespace lido::app
