// The event trace read live through a pipe, as a harness or the browser's console reads it: each
// line must arrive while the game is still running, not when its output buffer is flushed at
// exit. The game runs with no frame limit and is stopped by the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class LiveGame {
 public:
  explicit LiveGame(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), GAME_EXECUTABLE);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, GAME_EXECUTABLE, &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~LiveGame() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  bool started() const { return pid_ > 0; }
  bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

  // Reads until `line` (a whole line) has arrived or `seconds` have passed; false on a time-out
  // or the end of the output.
  bool WaitForLine(const std::string& line, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!Holds(line)) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd ready{out_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[4096];
      ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return false;
      text_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  bool Holds(const std::string& line) const {
    std::size_t at = text_.find(line + '\n');
    return at != std::string::npos && (at == 0 || text_[at - 1] == '\n');
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string text_;
};

// No event follows the start menu's line until the player taps, so that line shows whether the
// UI's trace lines are flushed on their own.
TEST(LiveTrace, EventAndUiLinesArriveWhileTheGameRuns) {
  fs::path data = fs::temp_directory_path() / ("live-trace-" + std::to_string(getpid()));
  fs::remove_all(data);
  {
    LiveGame game({"--headless", "--trace-events", "--data-dir", data.string()});
    ASSERT_TRUE(game.started());
    EXPECT_TRUE(game.WaitForLine("event Events.Core.Init", 60)) << game.text();
    EXPECT_TRUE(game.WaitForLine("ui show StartMenu", 60)) << game.text();
    EXPECT_TRUE(game.running()) << "the lines came only at the end of the run";
  }
  fs::remove_all(data);
}

}  // namespace
