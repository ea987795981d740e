/*
 * Runs the simulator as a child process and returns its exit code and output. Its three standard
 * streams are files in the caller's folder, so the parent can simply wait, with no pipe to fill up
 * and block the child. Calls with the same folder reuse the same file names and overwrite them.
 */
#include "app/sim/sim_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace lido::app {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::size_t LineCount(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  // Text after the last newline counts as a line: "a\nb" gives 2, "a\n" gives 1 and empty text 0.
  return n + (!text.empty() && text.back() != '\n');
}

SimRun RunSim(const std::vector<std::string>& args, const TempDir& home, const std::string& input) {
  const auto outFile = home / "stdout.txt";
  const auto errFile = home / "stderr.txt";
  const auto inFile = home / "stdin.txt";
  {
    // The block closes the stream, so the input is written out before the child opens the file.
    std::ofstream in(inFile, std::ios::binary);
    in << input;
  }
  std::vector<std::string> argStore{LIDO_SIM_PATH};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers go into argStore's strings, so it must not grow from here on.
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore{"HOME=" + (home / "home").string(), "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  SimRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    ADD_FAILURE() << "cannot start " << LIDO_SIM_PATH;
    return run;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reports 128 plus the signal's number: 6 gives 134.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadAll(outFile);
  run.err = ReadAll(errFile);
  return run;
}

}  // namespace lido::app
