// The game executable from the outside: a saved sequence on disk, the event trace and a console
// line, as a player's machine and the tools see them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Each int becomes four bytes, lowest byte first, the layout in which the tests plant and compare
// save files: 777 (0x309) gives 09 03 00 00.
Bytes Ints(std::initializer_list<int> values) {
  Bytes bytes;
  for (int v : values) {
    for (int shift = 0; shift < 32; shift += 8) {
      // The cast to unsigned makes the right shift bring in zeros for negative values too; the
      // outer cast then keeps only the low eight bits.
      bytes.push_back(static_cast<unsigned char>(static_cast<unsigned>(v) >> shift));
    }
  }
  return bytes;
}

// A file that cannot be opened reads as empty instead of throwing, so a missing save shows up as a
// failed comparison. The stream-buffer iterators copy raw bytes; formatted reading would skip
// those that look like white space.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

using testing_support::RunGame;

// The status is the exit code, or -1 when the pipe could not be opened or the shell did not exit
// normally.
struct GameExit {
  int status;
  std::string output;  // standard output and error
};

// The game with the arguments; the program is the game executable unless another is given
// (then args holds the whole command line after the environment).
GameExit RunGameWithStatus(const std::string& args, const std::string& program = GAME_EXECUTABLE) {
  // The line is run by a shell, so args may carry quoted parts such as --exec "addgems 3", and
  // 2>&1 puts error messages into the captured output. Leak detection is off because under
  // AddressSanitizer a leak report would change the exit code that the tests check.
  std::string command = "ASAN_OPTIONS=detect_leaks=0 " + program + " " + args + " 2>&1";
  GameExit run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  // Reads until the end of the pipe before pclose, so a game with much output neither blocks on a
  // full pipe nor loses its reader.
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  // pclose returns a wait status, not an exit code. A crash inside the shell's command can also
  // arrive as a non-zero exit code, so a test that expects failure checks the message as well as
  // the status.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Replaces the file's content; empty bytes leave a file of size zero, which the gems test relies
// on. The stream closes on return, so a game started afterwards sees the whole file.
void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Gives each test its own data folder, named after the process and the test, so that tests running
// in parallel do not share saves or the lock file.
class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = fs::temp_directory_path() /
           ("game-run-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an aborted run with the same process number would otherwise leak its saves
    // into this test.
    fs::remove_all(data);
    // Saves is created up front so that a test can plant files there before the game has run.
    fs::create_directories(data / "Saves");
  }
  void TearDown() override { fs::remove_all(data); }
  fs::path data;
};

TEST_F(GameRunTest, ASavedLevelLoadsAndAWinSavesTheNextOne) {
  // Version 0; common level 7, best progress 0, bonus level 1.
  const Bytes level7 = Ints({0, 7, 0, 1});
  {
    // The enclosing block closes the stream, which flushes the bytes to disk before the game
    // starts.
    std::ofstream out(data / "Saves" / "progress.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(level7.data()),
              static_cast<std::streamsize>(level7.size()));
  }
  std::string trace =
      RunGame("--headless --frames 300 --trace-events --exec win --data-dir " + data.string());
  // Searched as one string, so the three events must follow each other directly, with the saved
  // level loaded between PreInit and Init.
  EXPECT_NE(trace.find("event Events.Core.PreInit\n"
                       "event Events.Progression.LoadLevel levelType=COMMON levelNumber=7\n"
                       "event Events.Core.Init\n"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("event Events.Progression.Win reward=0 perfect=false perfectReward=0"),
            std::string::npos);
  EXPECT_EQ(ReadFile(data / "Saves" / "progress.bin"), Ints({0, 8, 0, 1}));
  // The win turns level 7 into 8, and the content it replaced is kept as the backup, byte for
  // byte.
  EXPECT_EQ(ReadFile(data / "Saves" / "progress.bin1"), level7);
}

TEST_F(GameRunTest, AFirstRunRaisesPreInitAndInitOnceAndWritesTheSaves) {
  std::string trace = RunGame("--headless --frames 200 --trace-events --data-dir " + data.string());
  auto count = [&](const std::string& line) {
    std::size_t n = 0;
    // Resumes one character after each hit, and stops when find returns npos.
    for (std::size_t at = trace.find(line); at != std::string::npos; at = trace.find(line, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("event Events.Core.PreInit\n"), 1u) << trace;
  EXPECT_EQ(count("event Events.Core.Init\n"), 1u);
  // The counts above have shown that both events are present, so this compares two real positions.
  EXPECT_LT(trace.find("PreInit"), trace.find("Core.Init"));
  for (const char* file : {"progress.bin", "score.bin", "gems.bin", "challenges.bin"}) {
    EXPECT_TRUE(fs::exists(data / "Saves" / file)) << file;
  }
}

// The screens of a common level as the trace shows them: the ready screen at Init, and the
// in-game controls half a second after the bot's first tap starts the level.
TEST_F(GameRunTest, TheReadyScreenGivesWayToTheInGameControlsOnTheFirstTap) {
  std::string trace =
      RunGame("--headless --frames 400 --trace-events --autoplay --data-dir " + data.string());
  std::size_t init = trace.find("event Events.Core.Init\n");
  std::size_t start = trace.find("event Events.Progression.Start\n");
  ASSERT_NE(init, std::string::npos) << trace;
  ASSERT_NE(start, std::string::npos) << trace;
  // A screen that never appears gives npos, the largest position, so the EXPECT_LT checks below
  // fail for a missing screen as well as for a late one.
  std::size_t startMenu = trace.find("ui show StartMenu\n", init);
  std::size_t levelNumber = trace.find("ui show LevelNumberIndicator\n", init);
  EXPECT_LT(startMenu, start);
  EXPECT_LT(levelNumber, start);
  EXPECT_NE(trace.find("ui hide StartMenu\n", start), std::string::npos);
  EXPECT_NE(trace.find("ui show InGameMenu\n", start), std::string::npos);
}

// A started challenge restarts into its own level with its own ready screen, which gives way to
// play on the first tap; the start is remembered.
TEST_F(GameRunTest, AStartedChallengeLoadsItsLevelBehindItsReadyScreenAndPlays) {
  std::string trace = RunGame(
      "--headless --frames 500 --trace-events --autoplay --exec \"challenge 3\" "
      "--data-dir " +
      data.string());
  // The console's challenge 3 loads level number 4. The searches below begin at this event, so the
  // screens of the level shown before the restart do not count.
  std::size_t level =
      trace.find("event Events.Progression.LoadLevel levelType=CHALLENGE levelNumber=4\n");
  ASSERT_NE(level, std::string::npos) << trace;
  std::size_t ready = trace.find("ui show ChallengeStartMenu\n", level);
  std::size_t start = trace.find("event Events.Progression.Start\n", level);
  ASSERT_NE(ready, std::string::npos) << trace;
  EXPECT_LT(ready, start);
  EXPECT_EQ(trace.find("ui show StartMenu\n", level), std::string::npos);
  EXPECT_NE(trace.find("ui hide ChallengeStartMenu\n", start), std::string::npos);
  const Bytes saved = ReadFile(data / "Saves" / "challenges.bin");
  // Must stop the test here, since back() on an empty vector is undefined.
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.back(), 1) << "a challenge has been played";
}

TEST_F(GameRunTest, AnEmptyGemsFileIsRecoveredFromItsBackupForGood) {
  WriteFile(data / "Saves" / "gems.bin", {});
  WriteFile(data / "Saves" / "gems.bin1", Ints({0, 777}));
  const std::string args = "--headless --frames 120 --data-dir " + data.string();
  // The first run finds gems.bin empty and must write the backup's 777 back into it; the second
  // run then starts from the repaired file, and 777 + 3 gives 780.
  GameExit first = RunGameWithStatus(args);
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(ReadFile(data / "Saves" / "gems.bin"), Ints({0, 777}));
  GameExit second = RunGameWithStatus(args + " --exec \"addgems 3\"");
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(ReadFile(data / "Saves" / "gems.bin"), Ints({0, 780}));
  EXPECT_EQ(ReadFile(data / "Saves" / "gems.bin1"), Ints({0, 777}));
}

TEST_F(GameRunTest, ASecondGameOnTheSameDataFolderSaysSoAndExits) {
  // The test plays the first game by holding the lock file itself. An flock belongs to the open
  // file, so the game's own open of the same path conflicts with it; O_CLOEXEC keeps this
  // descriptor out of the child.
  const int held = ::open((data / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  GameExit second = RunGameWithStatus("--headless --frames 30 --data-dir " + data.string());
  ::close(held);
  EXPECT_NE(second.status, 0);
  EXPECT_NE(second.output.find("another game is already running on the data folder"),
            std::string::npos)
      << second.output;
  EXPECT_FALSE(fs::exists(data / "Saves" / "progress.bin")) << "it touched nothing";
}

TEST_F(GameRunTest, AReadOnlyDataFolderSaysItCannotBeWritten) {
  // Root writes anywhere: the game then runs as an unprivileged user, for whom it is read-only.
  std::string runAs;
  if (::geteuid() == 0) {
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv";
    // Clearing the supplementary groups matters too: a group inherited from root could grant other
    // access than the folder's bits for others.
    runAs = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  // Read and execute for everyone, write for no one: the folder can still be entered and listed,
  // so only writing fails.
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  // The program is passed as empty because setpriv has to come before the executable on the
  // command line.
  GameExit run = RunGameWithStatus(
      runAs + GAME_EXECUTABLE + " --headless --frames 30 --data-dir " + data.string(), "");
  // Write access has to return before TearDown, which cannot delete the folder's entries without
  // it.
  fs::permissions(data, fs::perms::owner_all);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("cannot write the data folder " + data.string()), std::string::npos)
      << run.output;
  // Failing to write the folder must not be reported as a lock held by another game.
  EXPECT_EQ(run.output.find("another game"), std::string::npos) << run.output;
}

TEST_F(GameRunTest, TheExecutableRunsFromAnInstallFolderWithItsAssetsBeside) {
  const fs::path install = data / "install";
  fs::create_directories(install);
  fs::copy_file(GAME_EXECUTABLE, install / "game");
  fs::copy(GAME_ASSETS_DIR, install / "assets", fs::copy_options::recursive);
  // This folder does not exist yet, so the run also has to create it.
  const fs::path saves = data / "player";
  const std::string args = " --headless --frames 300 --data-dir " + saves.string();
  GameExit run = RunGameWithStatus((install / "game").string() + args, "");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(fs::exists(saves / "Saves" / "progress.bin"));
  // What it reads is the copy beside it, not the tree it was built from.
  const fs::path adConfig = install / "assets" / "configs" / "AdConfig.json";
  // The temporary stream closes at the end of the statement, so the next run reads the finished
  // file. With its fields gone the config is reported by its full path, which shows which copy was
  // read, yet the run still exits with 0.
  std::ofstream(adConfig, std::ios::trunc) << R"({ "type": "AdConfig", "fields": {} })";
  run = RunGameWithStatus((install / "game").string() + args, "");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("(" + adConfig.string() + ") has no field"), std::string::npos)
      << run.output;
}

TEST_F(GameRunTest, TexturesFontsAndVideosAreReadFromTheAssetsFolder) {
  const fs::path assets = data / "assets";
  fs::copy(GAME_ASSETS_DIR, assets, fs::copy_options::recursive);
  fs::remove(assets / "fonts" / "DejaVuSans.ttf");
  fs::remove(assets / "ui" / "art" / "banner.png");
  // The shipped promo videos are copied into the data folder at the first start.
  const Bytes video = {'t', 'h', 'i', 's', ' ', 'c', 'o', 'p', 'y'};
  // Content that no shipped video has, so finding it in the data folder proves that the copy came
  // from the folder given by --assets-dir.
  WriteFile(assets / "Tovren" / "sky-farm.mp4", video);
  GameExit run = RunGameWithStatus("--headless --frames 300 --assets-dir " + assets.string() +
                                   " --data-dir " + data.string());
  EXPECT_NE(run.output.find("cannot read font file " + (assets / "fonts").string()),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Texture \"ui/art/banner.png\" could not be read"), std::string::npos)
      << run.output;
  EXPECT_EQ(ReadFile(data / "Tovren" / "sky-farm.mp4"), video);
}

TEST_F(GameRunTest, AWindowCompilesItsShadersAndTheWarmUpCollectionFromTheAssetsFolder) {
  const char* display = std::getenv("DISPLAY");
  // Without --headless the game opens a window, which needs a display.
  if (!display || !*display) GTEST_SKIP() << "no display";
  const fs::path assets = data / "assets";
  fs::copy(GAME_ASSETS_DIR, assets, fs::copy_options::recursive);
  const fs::path shaders = assets / "shaders";
  // The vertex half is a working copy, so the only thing that can fail to compile is broken.frag.
  fs::copy_file(shaders / "sprite.vert", shaders / "broken.vert");
  std::ofstream(shaders / "broken.frag") << "not a shader";
  std::ofstream(shaders / "WarmUp.json")
      << R"({ "type": "ShaderVariantCollection", "fields": { "shaders": ["mesh", "broken"] } })";
  const fs::path appConfig = assets / "configs" / "AppConfig.json";
  std::string config;
  {
    std::ifstream in(appConfig);
    config.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string none = R"("additionalShaderVariantCollections": [])";
  // replace would throw on npos, so a reworded config ends the test here with a clear failure.
  ASSERT_NE(config.find(none), std::string::npos);
  config.replace(config.find(none), none.size(),
                 R"("additionalShaderVariantCollections": ["shaders/WarmUp"])");
  std::ofstream(appConfig, std::ios::trunc) << config;
  const std::string args =
      "--frames 120 --assets-dir " + assets.string() + " --data-dir " + data.string();
  GameExit run = RunGameWithStatus(args);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Shader collection \"shaders/WarmUp\": shader broken.frag does not "
                            "compile"),
            std::string::npos)
      << run.output;
  // A broken shader in the warm-up collection is only reported, but a missing sprite shader ends
  // the run with status 1.
  fs::remove(shaders / "sprite.frag");
  run = RunGameWithStatus(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("missing shader " + (shaders / "sprite").string()), std::string::npos)
      << run.output;
}

TEST_F(GameRunTest, ALevelOutsideTheSequenceIsRefusedAndNeverSaved) {
  GameExit run = RunGameWithStatus(
      "--headless --frames 300 --exec \"level -5\" --exec win --data-dir " + data.string());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("the level must be between 1 and 1000000"), std::string::npos)
      << run.output;
  // The refused command leaves the game on level 1, so the win that follows saves level 2.
  EXPECT_EQ(ReadFile(data / "Saves" / "progress.bin"), Ints({0, 2, 0, 1}));
}

TEST_F(GameRunTest, ABrokenConfigurationAssetEndsTheRunWithAnError) {
  // A copy of the shipped assets with one configuration value the parser cannot hold.
  const fs::path assets = data / "assets";
  fs::copy(GAME_ASSETS_DIR, assets, fs::copy_options::recursive);
  // 1e999 is valid JSON but lies beyond the largest double, about 1.8e308. The error must name
  // both the asset and the cause.
  std::ofstream(assets / "configs" / "ProgressionConfig.json")
      << R"({ "type": "ProgressionConfig", "fields": { "commonLevelCount": 1e999 } })";
  GameExit run = RunGameWithStatus("--headless --frames 600 --assets-dir " + assets.string() +
                                   " --data-dir " + data.string());
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("configs/ProgressionConfig"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("number overflow"), std::string::npos) << run.output;
}

}  // namespace
