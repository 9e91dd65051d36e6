/*
 * Checks the game's command line at two levels. The parser is called in-process with lists of
 * string views and must return either filled options with an empty error, or one exact error line.
 * The built executable is then started through a shell and judged by its exit status and, when a
 * display exists, by the pixels of a screenshot it saves. Tests touch process-wide environment
 * variables and temporary folders, so they put the former back and delete the latter at the end.
 */
#include "LaunchOptions.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

using game::ParseLaunchOptions;

namespace {

// The vector copies the views but not their characters, so the text behind each argument has to
// outlive the parse call. String literals do, and so does a path held in a local variable.
std::vector<std::string_view> Args(std::initializer_list<std::string_view> list) {
  return list;
}

TEST(AppLaunchOptions, ParsesEveryFlag) {
  auto r = ParseLaunchOptions(
      Args({"--headless",  "--frames", "120",        "--seconds", "2.5",
            "--dt",        "0.02",     "--data-dir", "/tmp/d",    "--trace-events",
            "--autoplay",  "--watch",  "--exec",     "level 7",   "--exec",
            "win",         "--demo",   "--notch",    "40",        "--safe-area",
            "12,0,12.5,34"}));
  ASSERT_EQ(r.error, "");
  const auto& o = r.options;
  EXPECT_TRUE(o.headless && o.traceEvents && o.autoplay && o.watch && o.demo);
  EXPECT_EQ(o.frames, 120);
  // 2.5 is exact in binary, so plain equality works; 0.02 is not, hence the float comparison with
  // a small tolerance on the next line.
  EXPECT_EQ(o.seconds, 2.5);
  EXPECT_FLOAT_EQ(o.dt, 0.02f);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  // A repeated --exec adds to the list instead of replacing it, and command line order is kept.
  EXPECT_EQ(o.exec, (std::vector<std::string>{"level 7", "win"}));
  EXPECT_EQ(o.notch, 40);
  EXPECT_EQ(std::vector<float>(o.safeArea, o.safeArea + 4), (std::vector<float>{12, 0, 12.5f, 34}));
  // Zero is a valid frame index here, while --frames, being a count, rejects 0 in the table below.
  auto shot = ParseLaunchOptions(Args({"--screenshot", "a.png", "--at-frame", "0"}));
  EXPECT_EQ(shot.error, "");
  EXPECT_EQ(shot.options.screenshotPath, "a.png");
  EXPECT_EQ(shot.options.atFrame, 0);
  auto timed = ParseLaunchOptions(Args({"--no-vsync", "--frame-log", "frames.txt"}));
  EXPECT_FALSE(timed.options.vsync);
  EXPECT_EQ(timed.options.frameLogPath, "frames.txt");
  EXPECT_TRUE(ParseLaunchOptions(Args({})).options.vsync);
  auto sized = ParseLaunchOptions(Args({"--window", "1080x1920"}));
  EXPECT_EQ(sized.error, "");
  EXPECT_EQ(sized.options.windowWidth, 1080);
  EXPECT_EQ(sized.options.windowHeight, 1920);
}

TEST(AppLaunchOptions, RejectsBadCommandLinesWithOneLine) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  };
  // Besides malformed text, the table covers numbers that parse but are unusable: 1e-300 is
  // positive as a double yet becomes zero as a float, and 1e999 exceeds a double's range. The
  // combination cases use well-formed values, so only the rule between options can fail, as with
  // frame 20 in a run of 10.
  const Case cases[] = {
      {{"--fly"}, "unknown option: --fly"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "bad value for --frames: 0"},
      {{"--frames", "12x"}, "bad value for --frames: 12x"},
      {{"--dt", "-1"}, "bad value for --dt: -1"},
      {{"--dt", "nan"}, "bad value for --dt: nan"},
      {{"--dt", "1e-300"}, "bad value for --dt: 1e-300"},
      {{"--seconds", "0"}, "bad value for --seconds: 0"},
      {{"--seconds", "inf"}, "bad value for --seconds: inf"},
      {{"--seconds", "-inf"}, "bad value for --seconds: -inf"},
      {{"--seconds", "nan"}, "bad value for --seconds: nan"},
      {{"--seconds", "1e999"}, "bad value for --seconds: 1e999"},
      {{"--notch", "inf"}, "bad value for --notch: inf"},
      {{"--assets-dir", "/nonexistent"},
       "bad value for --assets-dir: /nonexistent is not a folder"},
      {{"--assets-dir", "/etc/hostname"},
       "bad value for --assets-dir: /etc/hostname is not a folder"},
      {{"--data-dir", ""}, "bad value for --data-dir: "},
      {{"--safe-area", "1,2,3"}, "bad value for --safe-area: 1,2,3"},
      {{"--safe-area", "1,2,3,4,5"}, "bad value for --safe-area: 1,2,3,4,5"},
      {{"--safe-area", "1,-2,3,4"}, "bad value for --safe-area: 1,-2,3,4"},
      {{"--safe-area", "1,,3,4"}, "bad value for --safe-area: 1,,3,4"},
      {{"--screenshot", "a.png"}, "--screenshot and --at-frame go together"},
      {{"--at-frame", "3"}, "--screenshot and --at-frame go together"},
      {{"--headless", "--screenshot", "a.png", "--at-frame", "3"},
       "--screenshot needs a window; it cannot be used with --headless"},
      {{"--window", "1080"}, "bad value for --window: 1080"},
      {{"--window", "0x1920"}, "bad value for --window: 0x1920"},
      {{"--window", "1080x"}, "bad value for --window: 1080x"},
      {{"--headless", "--window", "1080x1920"}, "--window cannot be used with --headless"},
      {{"--frame-log"}, "--frame-log needs a value"},
      {{"--headless", "--frame-log", "f.txt"},
       "--frame-log needs a window; it cannot be used with --headless"},
      {{"--frames", "10", "--screenshot", "a.png", "--at-frame", "20"},
       "--at-frame is after the last frame (--frames)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLaunchOptions(c.args).error, c.error) << c.error;
}

TEST(AppLaunchOptions, DataDirDefaultsToTheUsersDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv. The pointer itself is
  // later tested only for null, to tell an unset variable from an empty one.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(ParseLaunchOptions({}).options.dataDir, "/tmp/xdg/StickmanArmy");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(game::DefaultDataDir(),
            std::string(std::getenv("HOME")) + "/.local/share/StickmanArmy");
  // If the variable was unset at the start, the unsetenv above has already restored that state.
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(AppLaunchOptions, AssetsAreFoundBesideTheExecutableElseInTheBuildsSourceTree) {
  namespace fs = std::filesystem;
  const fs::path install = fs::temp_directory_path() / ("install-" + std::to_string(::getpid()));
  fs::create_directories(install);
  // The folder exists but has no "assets" inside yet, so the compiled-in path is expected. This
  // check must run before that subfolder is created.
  EXPECT_EQ(game::DefaultAssetsDir(install.string()), GAME_ASSETS_DIR);
  EXPECT_EQ(game::DefaultAssetsDir(""), GAME_ASSETS_DIR);
  fs::create_directories(install / "assets");
  EXPECT_EQ(game::DefaultAssetsDir(install.string()), (install / "assets").string());
  EXPECT_EQ(ParseLaunchOptions({}).options.assetsDir,
            game::DefaultAssetsDir(game::ExecutableFolder()));
  // An explicit folder is taken as given: "assets" is not appended, although that subfolder exists
  // by now.
  EXPECT_EQ(ParseLaunchOptions(Args({"--assets-dir", install.c_str()})).options.assetsDir,
            install.string());
  fs::remove_all(install);
}

// The executable itself: exit statuses, and a screenshot when a display is there.
int Shell(const std::string& command) {
  int status = std::system((command + " 2>/dev/null").c_str());
  // system returns a wait status, not the exit code; on Linux an exit code of 2 arrives as 512.
  return WEXITSTATUS(status);
}
int RunGameBinary(const std::string& args) {
  return Shell(std::string(GAME_EXECUTABLE) + " " + args);
}

TEST(AppGameExecutable, ExitStatuses) {
  std::string data =
      (std::filesystem::temp_directory_path() / ("game_exec_test-" + std::to_string(::getpid())))
          .string();
  EXPECT_EQ(RunGameBinary("--bogus"), 2);
  EXPECT_EQ(RunGameBinary("--frames -3"), 2);
  EXPECT_EQ(RunGameBinary("--headless --demo --frames 30 --data-dir " + data), 0);
  EXPECT_TRUE(std::filesystem::is_directory(data));
  // Removing both display variables makes opening a window fail even on a desktop. The options are
  // valid, so the status is 1, distinct from 2 for a bad command line.
  EXPECT_EQ(Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(GAME_EXECUTABLE) +
                  " --frames 3 --data-dir " + data),
            1);
  std::filesystem::remove_all(data);
}

TEST(AppGameExecutable, ScreenshotOfTheDemoScene) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  auto dir =
      std::filesystem::temp_directory_path() / ("game_shot_test-" + std::to_string(::getpid()));
  // The picture lies inside the data folder, so one remove_all clears both. Frame 10 comes before
  // the 12-frame limit, as the parser requires.
  std::string png = (dir / "shot.png").string();
  // The system's GL and D-Bus libraries keep allocations to the end of the process, which a
  // sanitizer build would report as leaks of ours.
  ASSERT_EQ(Shell("ASAN_OPTIONS=detect_leaks=0 " + std::string(GAME_EXECUTABLE) +
                  " --demo --frames 12 --screenshot " + png + " --at-frame 10 --data-dir " +
                  dir.string()),
            0);
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels gives RGBA bytes whatever the file stores; n receives the file's own
  // count.
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_GT(h, w);  // portrait
  // Top-left corner, above the UI bar: the demo camera's sky colour (0.55, 0.78, 0.95).
  EXPECT_NEAR(px[0], 140, 2);
  // Channels scale by 255: 0.78 gives 198.9, so 199, and likewise 140 for red and 242 for blue.
  // The margin of 2 absorbs rounding.
  EXPECT_NEAR(px[1], 199, 2);
  EXPECT_NEAR(px[2], 242, 2);
  EXPECT_EQ(px[3], 255);
  stbi_image_free(px);
  std::filesystem::remove_all(dir);
}

}  // namespace
